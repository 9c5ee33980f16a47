#pragma once

#include <QString>

class SpaceTree;

struct SpaceRecycleResult {
    enum Code { Done, Changed, Failed };
    Code code = Failed;
    QString message; // what to tell the user; empty when Done
};

// Sends one entry of the map to the trash, but only when the file at its path is still the one
// that was measured (device, inode, type, size, last
// write and last change); then takes it off the map.
SpaceRecycleResult RecycleFromMap(SpaceTree& tree, quint32 node);
