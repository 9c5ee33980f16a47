// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/ReviewHost.h"

// A host that is all three parts at once, for a run without the window (the command line's
// requests, the benches) and for the tests' scripted hosts. The engine asks for the part it
// needs (TheProgress, TheMessages, TheReviews), never for the whole.
class SearchHost : public ProgressHost, public MessageHost, public ReviewHost {};

// Installs host as all three parts; nullptr restores the silent defaults.
void SetHost(SearchHost* host);
