// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/DiskInfoFields.h"

// Holds the panel's single set of values; a reset replaces only its WasteRunFields base.
DiskInfoFields& DiskInfoPanel() {
    static DiskInfoFields fields;
    return fields;
}

void ResetDiskInfoFields() {
    static_cast<WasteRunFields&>(DiskInfoPanel()) = WasteRunFields();
}
