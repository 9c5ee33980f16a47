// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share. The
// trash, the program folder and the walk's trash-can test all ask here, so that they can
// never disagree about where the home trash is. No trailing "/".
QString DataHome();

// The other XDG homes, decided the same way ($XDG_CONFIG_HOME or ~/.config, $XDG_CACHE_HOME or
// ~/.cache, $XDG_STATE_HOME or ~/.local/state), and the home folder itself ($HOME, else the
// password entry's). No trailing "/".
QString ConfigHome();
QString CacheHome();
QString StateHome();
QString UserHome();
