// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SpaceTree;

struct SpaceRecycleResult {
    // Gone: nothing is at the entry's path any more; the map has taken it out.
    enum Code { Done, Changed, Gone, Failed };
    Code code = Failed;
    QString message; // what to tell the user; empty when Done
};

// Sends one entry of the map to the trash, but only when the entry at its path is still the one
// that was measured (device, inode, type, size, last write and last change), and for a folder
// when every entry measured below it still is; then takes it off the map.
SpaceRecycleResult RecycleFromMap(SpaceTree& tree, quint32 node);
