#pragma once

#include <QString>

// Decides, by SearchMode, what happens to the file the walk is looking at.
void MatchFile(const QString& path);
