// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ColourDepthHooks.h"

#include "shell/ColourSeam.h"

namespace {
// Calling an empty std::function throws, so emptiness is tested before each call and reported as
// nullopt, distinct from any depth, 0 included.
std::function<double()> g_colourDepthSource;
} // namespace

void SetColourDepthSource(std::function<double()> source) {
    g_colourDepthSource = std::move(source);
}

std::optional<double> ColourDepthOverride() {
    if (g_colourDepthSource)
        return g_colourDepthSource();
    return std::nullopt;
}
