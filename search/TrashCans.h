// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QString>
#include <vector>

// The folders a walk must never enter, known by device and inode so that no spelling of a
// path (a link in the data home, a relative XDG_DATA_HOME, a bind mount) can hide one: the
// whole home trash, every .Trash-<uid> and .Trash/<uid> at the top of a mount, and the
// program's own folder, whose settings, groups, log and undo record are no user's waste.
class TrashCans {
public:
    // Gathers the cans that a walk starting on startDevice can meet: the home trash, the
    // top-directory cans of every mount of that device, and the program folder. Asked once
    // per walk.
    static TrashCans ForWalk(quint64 startDevice);

    bool Contains(quint64 device, quint64 inode) const;
    // True when folder, or a folder above it, is a trash can; path is how the user named it.
    bool HoldsFolder(const QString& path, const FolderIdentity& folder) const;

    void Add(quint64 device, quint64 inode);

private:
    struct Key {
        quint64 device;
        quint64 inode;
    };
    std::vector<Key> m_cans;
};
