// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A host for the File Type Groups editor tests: it counts the beeps and the refills of the
// type fields that follow an Apply.

#include "EngineFixtures.h"

class EditorHost : public RecordingHost {
public:
    int beeps = 0;
    int refills = 0;
    void Beep() override { ++beeps; }
    void RefillFileTypes() override { ++refills; }
};
