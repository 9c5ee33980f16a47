// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/diskinfo/DiskInfoFields.h"

#include <QtGlobal>

// The used-space bar's inner width in twips when the drive is full.
constexpr qint64 FloodFullWidth = 4607;

// The used share of a drive as df gives it: used ÷ (used + available), where available is what
// the user may still fill, so a drive full for the user reads 100 and the blocks kept for the
// superuser count on neither side. Rounded up as df rounds: the panel and df never disagree,
// and a drive with anything on it never reads 0.
int UsedPercent(qint64 used, qint64 available);
// The used-space bar's width for the same share, rounded to the nearest twip.
int FloodWidth(qint64 used, qint64 available);

// The figures of the drive in DiskInfoPanel().CODIR: the used-space bar, its
// percentage, the usage sentence, DriveTotal and ClusterSize. Runs on every change of the drive
// list and when the panel is shown. A drive that cannot be measured brings up "The drive is
// unavailable."; a drive that is not ready at all sends the list back to the last good drive,
// whose figures are shown again.
void DriveStatistics();

// The drive list got the focus: the drive it shows becomes the last good drive.
void RememberDrive();
