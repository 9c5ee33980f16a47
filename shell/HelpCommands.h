// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ProductInfo.h"

class QWidget;

// The Help menu's commands. The documents and links go to the desktop, which opens them with
// whatever it associates with them; nothing comes back.
void HelpContents();
void ReadmeFile();
void TechOption(QWidget* owner);
void AboutOption(QWidget* owner);
