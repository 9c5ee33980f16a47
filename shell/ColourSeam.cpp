// SPDX-License-Identifier: GPL-3.0-or-later
// Alone in its file: a test's own definition, linked in as an object, then leaves this one out.
#include "shell/ColourSeam.h"

std::optional<double> ColourDepthOverride() {
    return std::nullopt;
}
