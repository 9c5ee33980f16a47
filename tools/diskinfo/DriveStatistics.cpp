// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/DriveStatistics.h"

#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "tools/diskinfo/DiskFigures.h"
#include "tools/diskinfo/DiskInfoFields.h"

#include <QVariant>
#include <cmath>
#include <optional>

namespace {

void DriveUnavailable() {
    TellTheDriveUnavailable(TheMessages());
}

// FileInfo has already told the user when it failed; here a failure only ends the figures.
std::optional<qint64> DriveFigure(const QString& root, FileInfoSelector selector) {
    const QVariant value = FileInfo(root, selector, FactsByPath());
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return n;
}

struct ByteCounts {
    qint64 free = 0;
    qint64 total = 0;
    qint64 used = 0;
};

// Blocks that a Linux file system keeps back for the superuser are free but not available to
// the user. Counted as used they would make an empty disk look five per cent full; left out,
// the figures agree with what df reports.
qint64 ReservedBytes(const QString& root) {
    const std::optional<FreeSpaceEx> ex = ThePlatform().FreeSpaceExtended(root);
    if (!ex || ex->totalFreeBytes <= ex->freeBytesAvailable)
        return 0;
    return qint64(ex->totalFreeBytes - ex->freeBytesAvailable);
}

std::optional<ByteCounts> MeasureDrive(const QString& root) {
    ByteCounts c;
    if (TheDriveFacts().HasFreeSpaceEx) {
        // The extended call hands back doubles; they hold byte counts exactly up to 2^53.
        c.free = qint64(DiskSizeEx(root, DiskSizeWhich::FreeToCaller));
        c.total = qint64(DiskSizeEx(root, DiskSizeWhich::Total));
        c.used = c.total - c.free - ReservedBytes(root);
        return c;
    }
    const auto free = DriveFigure(root, InfoDriveFree);
    const auto total = free ? DriveFigure(root, InfoDriveTotal) : std::nullopt;
    const auto used = total ? DriveFigure(root, InfoDriveUsed) : std::nullopt;
    if (!used)
        return std::nullopt;
    c.free = *free;
    c.total = *total;
    c.used = *used - ReservedBytes(root);
    return c;
}

} // namespace

int UsedPercent(qint64 used, qint64 available) {
    const __int128 part = used;
    const __int128 whole = __int128(used) + available;
    if (whole <= 0 || part <= 0)
        return 0;
    return int((part * 100 + whole - 1) / whole);
}

int FloodWidth(qint64 used, qint64 available) {
    const __int128 part = used;
    const __int128 whole = __int128(used) + available;
    if (whole <= 0 || part <= 0)
        return 0;
    return int(
        std::min<__int128>((part * FloodFullWidth * 2 + whole) / (whole * 2), FloodFullWidth));
}

void DriveStatistics() {
    DiskInfoFields& d = DiskInfoPanel();
    const QString root = d.CODIR;

    if (root.isEmpty() || !ThePlatform().DriveReady(root)) {
        DriveUnavailable();
        // Going back to the drive shown before recomputes its figures; when that one has
        // become unready too, the list stays where it is and the second message ends it.
        if (!d.LastGoodDrive.isEmpty() && d.LastGoodDrive != root) {
            d.CODIR = d.LastGoodDrive;
            DriveStatistics();
        }
        return;
    }
    d.LastGoodDrive = root;

    // From here on a failure leaves the list on this drive and the panel as far as it got.
    const std::optional<ByteCounts> counts = MeasureDrive(root);
    if (!counts) {
        DriveUnavailable();
        return;
    }
    const qint64 used = counts->used;
    const qint64 available = counts->free;
    const qint64 total = counts->total;
    d.DriveTotal = total;
    d.FloodVisible = used != 0;

    // Bytes per twip, rounded: a drive of less than half of 4607 bytes has no scale at all.
    const qint64 scale = total > 0 ? (total + FloodFullWidth / 2) / FloodFullWidth : 0;
    if (scale <= 0 || used < 0 || available < 0) {
        DriveUnavailable();
        return;
    }
    d.UsedBytes = used;
    d.AvailableBytes = available;
    d.UsedPercent = UsedPercent(used, available);
    d.Percentage = QString::number(d.UsedPercent) + QStringLiteral("% used space");

    d.COUsed = QStringLiteral("The total amount of space being used is ") + GroupedNumber(used) +
               QStringLiteral(" bytes. You have ") + GroupedNumber(counts->free) +
               QStringLiteral(" out of ") + GroupedNumber(total) +
               QStringLiteral(" bytes available.");

    // Linux reports every drive's cluster truly, however large the drive: the size reported
    // is both the one shown and the one the waste is counted in.
    const std::optional<qint64> reported = DriveFigure(d.LastGoodDrive, InfoClusterSize);
    d.ReportedClusterSize = reported && *reported > 0 ? *reported : 0;
    d.ClusterSize = d.ReportedClusterSize;
    if (d.ClusterSize <= 0)
        DriveUnavailable();
}

void RememberDrive() {
    DiskInfoFields& d = DiskInfoPanel();
    d.LastGoodDrive = d.CODIR;
}
