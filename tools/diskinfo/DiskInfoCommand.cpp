// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/DiskInfoCommand.h"

#include "platform/PathCodec.h"
#include "results/WalkProgress.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/RunRecord.h"
#include "search/SearchHost.h"
#include "tools/diskinfo/ClusterScan.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/WasteAnalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsTerminal(QTextStream& stream) {
    const auto* file = qobject_cast<QFile*>(stream.device());
    return file && file->handle() >= 0 && ::isatty(file->handle());
}

// A host without a screen: messages go to err, nothing waits, and on a terminal the walk's
// folders are counted on one line that rewrites itself.
class DiskInfoHost : public SearchHost {
public:
    DiskInfoHost(QTextStream& err, bool progress) : m_err(err), m_progress(progress) {
        m_sinceShown.start();
    }
    ~DiskInfoHost() override { ClearProgress(); }

    void Sleep(int) override {}
    MsgResult MessageBox(const MessageRequest& request) override {
        ClearProgress();
        for (const QString& line : request.text.split(QLatin1Char('\n')))
            m_err << "tidymoor: " << line << '\n';
        m_err.flush();
        ++m_messages;
        return request.defaultButton;
    }
    void ShowWalkLine(const QString&) override {
        ++m_folders;
        // A few times a second is enough for the eye and costs the walk nothing.
        if (!m_progress || m_sinceShown.elapsed() < 200)
            return;
        m_sinceShown.restart();
        m_err << "\rFolders checked: " << m_folders;
        m_err.flush();
        m_shown = true;
    }
    void ClearProgress() {
        if (!m_shown)
            return;
        m_err << "\r\033[K";
        m_err.flush();
        m_shown = false;
    }
    int Messages() const { return m_messages; }

private:
    QTextStream& m_err;
    bool m_progress;
    QElapsedTimer m_sinceShown;
    qint64 m_folders = 0;
    bool m_shown = false;
    int m_messages = 0;
};

// Why a folder cannot be walked, as the system says it; empty when it can.
QString UnreadableReason(const QString& folder) {
    const int fd =
        ::open(PathCodec::Encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (!ThePlatform().OpenFolder(folder))
        return QStringLiteral("its entries cannot be read");
    return {};
}

QString Digits(qint64 n) {
    return QString::number(n);
}

} // namespace

bool MeasureDiskInfo(const QString& folder, QTextStream& err, DiskInfoReport& report) {
    const QString given = folder.isEmpty() ? QStringLiteral("/") : folder;
    // The folder named, relative to where the command was given; a link to a folder stands
    // for that folder, and inside it the walk follows no link.
    QString start = QFileInfo(QDir::current().absoluteFilePath(given)).canonicalFilePath();
    const QString reason =
        start.isEmpty() ? QString::fromLocal8Bit(std::strerror(ENOENT)) : UnreadableReason(start);
    if (!reason.isEmpty()) {
        err << "tidymoor: cannot read " << PathCodec::DisplayText(given) << ": " << reason << '\n';
        err.flush();
        return false;
    }
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');

    DiskInfoHost host(err, IsTerminal(err));
    SetHost(&host);
    TheDriveFacts() = DriveFacts();
    TheDriveFacts().HasFreeSpaceEx = ThePlatform().OsBuildNumber() > 1080;
    DiskInfoFields& d = DiskInfoPanel();
    const QString root = ThePlatform().MountRootOf(start);
    d.CODIR = root;
    d.ClusterSize = 0;

    // The drive's figures first: a drive that cannot be measured has said why on err.
    DriveStatistics();
    bool measured = host.Messages() == 0 && d.CODIR == root;
    // Without a cluster size every file would fail the waste rule.
    if (measured && (d.ClusterSize <= 0 || d.CODIR.isEmpty())) {
        TellTheDriveUnavailable(host);
        measured = false;
    }
    // A file that fails during the walk is reported and passed over, as in the panel.
    ClusterScanCounts counts;
    if (measured) {
        // The command's own run: its counts come back in the scan's result.
        RunRecord run;
        HostWalkObserver progress(run);
        counts = ClusterScan({start, d.ClusterSize}).Run(progress);
    }
    host.ClearProgress();
    SetHost(nullptr);
    if (!measured)
        return false;

    report.folder = start;
    report.drive = root;
    report.totalBytes = d.DriveTotal;
    report.usedBytes = d.UsedBytes;
    report.availableBytes = d.AvailableBytes;
    report.usedPercent = d.UsedPercent;
    report.clusterSize = d.ClusterSize;
    report.filesChecked = counts.filesChecked;
    report.wastedBytes = counts.wastedBytes;
    // The panel's bar says "Unavailable" above 100; a number is still a number here.
    const std::optional<qint64> percent = WastePercent(counts.scannedBytes, counts.wastedBytes);
    report.wastePercentKnown = percent.has_value();
    report.wastePercent = percent.value_or(0);
    report.averageKnown = report.filesChecked > 0;
    report.averageWaste = report.averageKnown ? report.wastedBytes / report.filesChecked : 0;
    const AccessTimes policy = ThePlatform().AccessTimesOf(start);
    report.accessTimes = AccessTimesName(policy);
    report.accessHint = AccessTimesHint(policy);
    return true;
}

int RunDiskInfo(const QString& folder, QTextStream& out, QTextStream& err) {
    DiskInfoReport r;
    if (!MeasureDiskInfo(folder, err, r))
        return 1;
    const QString unavailable = QStringLiteral("Unavailable");
    out << "Folder: " << PathCodec::DisplayText(r.folder) << '\n'
        << "Drive: " << PathCodec::DisplayText(r.drive) << '\n'
        << "Total bytes: " << Digits(r.totalBytes) << '\n'
        << "Used bytes: " << Digits(r.usedBytes) << '\n'
        << "Available bytes: " << Digits(r.availableBytes) << '\n'
        << "Used space: " << r.usedPercent << "%\n"
        << "Cluster size: " << Digits(r.clusterSize) << '\n'
        << "Files checked: " << Digits(r.filesChecked) << '\n'
        << "Wasted bytes: " << Digits(r.wastedBytes) << '\n'
        << "Wasted space: "
        << (r.wastePercentKnown ? Digits(r.wastePercent) + QLatin1Char('%') : unavailable) << '\n'
        << "Average waste per file: " << (r.averageKnown ? Digits(r.averageWaste) : unavailable)
        << '\n'
        << "Access times: " << r.accessTimes
        << (r.accessHint.isEmpty() ? QString() : QLatin1Char(' ') + r.accessHint) << '\n';
    out.flush();
    return 0;
}
