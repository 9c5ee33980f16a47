#pragma once

#include <QtGlobal>

// The used-space bar's inner width in twips when the drive is full.
constexpr qint64 FloodFullWidth = 4607;
// Above this total a drive's clusters are taken as 4096 bytes, whatever the platform reports.
constexpr qint64 LargeDriveBytes = 2000000000;
constexpr qint64 LargeDriveClusterSize = 4096;

// The figures of the drive in TheSearch().Panels.diskInfo.CODIR: the used-space bar, its
// percentage, the usage sentence, DriveTotal and ClusterSize. Runs on every change of the drive
// list and when the panel is shown. A drive that cannot be measured brings up "The drive is
// unavailable."; a drive that is not ready at all sends the list back to the last good drive,
// whose figures are shown again.
void DriveStatistics();

// The drive list got the focus: the drive it shows becomes the last good drive.
void RememberDrive();
