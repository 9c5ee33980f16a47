// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

// The one folder walk every tool runs. The caller sets SearchMode, PatternText, the two
// filters, FoldersPerBlock = 0 and SearchIdle = false first; start ends with "/".
void RunWalk(const QString& start);

// One block of the progress strip at ProgressX, which then moves on by one block.
void AddProgressBlock();

// Tests watch what the walk hands over; nullptr hands files to MatchFile again.
using MatchFileHook = std::function<void(const QString& path)>;
void SetMatchFileHook(MatchFileHook hook);
