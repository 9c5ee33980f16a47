// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextStream;

// What --disk-info measured, for any form of output. Percentages are whole numbers; the waste
// percentage may pass 100 on a drive of small files with large clusters.
struct DiskInfoReport {
    QString folder; // "/"-ended
    QString drive;  // the mount root
    qint64 totalBytes = 0;
    qint64 usedBytes = 0;
    qint64 availableBytes = 0;
    int usedPercent = 0;
    qint64 clusterSize = 0;
    qint64 filesChecked = 0;
    qint64 wastedBytes = 0;
    bool wastePercentKnown = false; // false under 100 bytes of files: no hundredth to count by
    qint64 wastePercent = 0;
    bool averageKnown = false; // false without files
    qint64 averageWaste = 0;
    QString accessTimes; // noatime, relatime, strictatime or lazytime
    QString accessHint;  // what that means for a search by last access, or empty
};

// Measures as RunDiskInfo does; false when the folder or its drive cannot be read, the reason
// then on err with every other message of the run.
bool MeasureDiskInfo(const QString& folder, QTextStream& err, DiskInfoReport& report);

// tidymoor --disk-info [FOLDER]: measures the drive holding folder as the Disk Information
// panel does, runs the waste analysis over folder and everything below it on that drive, and
// prints the figures one per line on out, numbers as plain digits. Needs no display. Returns
// the exit code: 0 done, 1 when the folder or its drive cannot be read (the reason on err).
// On a terminal err shows how many folders have been checked while the walk runs.
int RunDiskInfo(const QString& folder, QTextStream& out, QTextStream& err);
