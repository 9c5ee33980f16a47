// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ColourCheck.h"

class QApplication;

// The windowed start, once the settings have been read: the colour question, then the main
// window shown until it closes. Returns the program's exit code.
int RunWindowed(QApplication& app);
