#pragma once

#include <QString>

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share. The
// trash, the program folder and the walk's trash-can test all ask here, so that they can
// never disagree about where the home trash is. No trailing "/".
QString DataHome();
