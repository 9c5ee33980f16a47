// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/filesearch/FileVerificationFields.h"

// Holds the one set of fields, built on the first call and shared by reference afterwards.
FileVerificationFields& FileVerificationPanel() {
    static FileVerificationFields fields;
    return fields;
}
