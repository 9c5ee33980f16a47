// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tests' side of shell/ColourSeam.h: a test executable of the window links this definition
// in place of the program's, and a test puts a display of its choice in place.

#include <functional>

// An empty function restores the real display.
void SetColourDepthSource(std::function<double()> source);
