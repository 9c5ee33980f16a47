// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/spacemap/SpaceTree.h"

#include <QString>
#include <atomic>
#include <memory>

class TypeClassifier;

// Counters a measurement keeps up to date while it runs, for a window to show from another
// thread.
struct MeasureProgress {
    std::atomic<quint64> folders{0};
    std::atomic<quint64> bytes{0}; // allocated bytes counted so far
};

struct MeasureResult {
    enum Status { Done, Cancelled, CannotOpen };
    Status status = CannotOpen;
    std::unique_ptr<SpaceTree> tree; // set when Done
    quint64 unreadableFolders = 0;
    QString refusal; // with CannotOpen: why the folder is not measured (a link of another user)
};

struct MeasureOptions {
    const TypeClassifier* classifier = nullptr; // nullptr leaves every file without a group
    MeasureProgress* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr; // tested for every entry
};

// Measures folder and everything below it as du -x counts it: hidden entries too, each inode
// once, folders' own blocks included, links never followed, and neither mount points (bind
// mounts too) nor trash cans entered. Safe to run on a worker thread.
MeasureResult MeasureSpace(const QString& folder, const MeasureOptions& options = {});
