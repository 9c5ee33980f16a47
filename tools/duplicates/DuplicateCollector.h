// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/PlatformTypes.h"
#include "search/FileInfo.h"
#include "tools/duplicates/DuplicateStore.h"

#include <QString>

// What, besides the name, two files must share to be duplicates by name.
struct DuplicateKeyParts {
    bool size = false;
    bool version = false;
};

// Takes the files a Duplicate Search walk hands over into the run's store, each with its key.
class DuplicateCollector {
public:
    DuplicateCollector(DuplicateStore& store, DuplicateKeyParts parts)
        : m_store(store), m_parts(parts) {}

    // One found file: its path (folder + name), what the walk saw of it and what FileInfo is
    // to know of it. A fact the key needs that cannot be read (the version) is reported as for
    // any match of the walk, and the file is left out.
    void Take(const QString& path, const QString& name, const QString& folder,
              const FileIdentity& identity, const FileFacts& facts);

    // The file the walk is at, as the search state describes it.
    void TakeCurrentFile(const QString& path);

private:
    DuplicateStore& m_store;
    DuplicateKeyParts m_parts;
    QString m_tail; // reused, so a search by size or version builds no new text per file
};

// While it lives, the walk hands its files to the collector instead of the shared matcher;
// a watcher that was there before (a test's) comes back afterwards.
class CollectorInstalled {
public:
    explicit CollectorInstalled(DuplicateCollector& collector);
    ~CollectorInstalled();
    CollectorInstalled(const CollectorInstalled&) = delete;
    CollectorInstalled& operator=(const CollectorInstalled&) = delete;

private:
    std::function<void(const QString&)> m_previous;
};
