// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The Tools menu's "&Cache Directory...": the input box with the current cache directory as
// its default. A refused answer brings the box back with that answer, to be corrected.
void AskCacheDirectory(QWidget* parent);
