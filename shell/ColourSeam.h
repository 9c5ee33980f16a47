// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The colour depth a test wants the display to have; the program's definition
// (ColourSeam.cpp) has none and the screen is asked. The tests link a definition of their own
// in its place, so the program carries no switch for them.
std::optional<double> ColourDepthOverride();
