// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/UsageCommand.h"

#include "platform/PathCodec.h"
#include "tools/spacemap/SpaceMeasure.h"

#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Paths as du prints them: the folder as it was given, and below it joined with one "/".
QString Joined(const QString& given, const QString& relative) {
    QString base = given;
    // Stops at one character, so "/" and "//" both end as "/", which is then joined without a
    // second slash: "/" and "etc" give "/etc", while "docs//" and "a/b" give "docs/a/b".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base == QLatin1String("/"))
        return base + relative;
    return base + QLatin1Char('/') + relative;
}

// What the system says of a folder that could not be measured; the measurement only knows
// that it failed.
QString CannotRead(const QString& folder) {
    const QByteArray bytes = PathCodec::Encode(folder);
    QString reason;
    struct stat st;
    // Repeats the access step by step to find a reason: stat for a missing path, the type check
    // for a non-folder, open for a lack of permission. Each errno is read before another call can
    // replace it, so close comes last.
    if (::stat(bytes.constData(), &st) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISDIR(st.st_mode)) {
        reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    } else {
        const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        reason = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                        : QStringLiteral("its entries cannot be read");
        if (fd >= 0)
            ::close(fd);
    }
    return QStringLiteral("cannot read '") + PathCodec::DisplayText(folder) +
           QStringLiteral("': ") + reason;
}

} // namespace

UsageReport CollectUsage(const QString& folder, int depth, bool apparent) {
    UsageReport report;
    // Depth 0 is valid and lists the folder alone.
    if (folder.isEmpty() || depth < 0) {
        report.status = 2;
        return report;
    }
    const MeasureResult result = MeasureSpace(folder);
    if (result.status != MeasureResult::Done) {
        // The report's status is still its initial 1 here, which means unreadable.
        report.problem = result.refusal.isEmpty() ? CannotRead(folder) : result.refusal;
        return report;
    }
    report.status = 0;
    const SpaceTree& tree = *result.tree;
    const int rootLength = int(tree.RootPath().size());
    // The folder's own row must stay first; the sort below starts after it.
    report.rows.push_back({tree.Node(0).bytes(apparent), folder});

    std::vector<UsageReport::Row>& rows = report.rows;
    // Node depths grow by one per level, and a folder is only listed down to depth levels.
    std::vector<std::pair<quint32, int>> pending{{0, 0}};
    while (!pending.empty()) {
        const auto [index, level] = pending.back();
        pending.pop_back();
        const SpaceNode& n = tree.Node(index);
        if (index != 0) {
            // Folder paths end in "/", and so does the root's: with root "/data/" of length 6,
            // "/data/a/b/" leaves "a/b/", and the chop makes it "a/b".
            QString relative = tree.Path(index).mid(rootLength);
            relative.chop(1);
            rows.push_back({n.bytes(apparent), Joined(folder, relative)});
        }
        // Comes before the depth test, so an unreadable folder on the last listed level is still
        // reported; deeper ones are not visited.
        if (n.flags & SpaceNode::Unreadable)
            report.unreadable << CannotRead(tree.Path(index));
        if (level == depth)
            continue;
        for (const quint32 c : tree.Children(index)) {
            if (tree.Node(c).folder())
                pending.push_back({c, level + 1});
        }
    }
    // The stack visits folders in no useful order, so the rows are sorted here. Equal sizes go by
    // path, which keeps the output the same from run to run.
    std::sort(rows.begin() + 1, rows.end(),
              [](const UsageReport::Row& a, const UsageReport::Row& b) {
                  return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path;
              });
    return report;
}

int RunUsage(const QString& folder, int depth, bool apparent, QTextStream& out, QTextStream& err) {
    const UsageReport report = CollectUsage(folder, depth, apparent);
    if (report.status == 2) {
        err << UsageSyntax << '\n';
        err.flush();
        return 2;
    }
    if (report.status != 0) {
        err << "tidymoor: " << report.problem << '\n';
        err.flush();
        return 1;
    }
    // Unreadable subfolders go to err and leave the exit code at 0, so out carries nothing but
    // rows.
    for (const QString& line : report.unreadable)
        err << "tidymoor: " << line << '\n';
    for (const UsageReport::Row& row : report.rows)
        out << row.bytes << '\t' << PathCodec::DisplayText(row.path) << '\n';
    out.flush();
    err.flush();
    return 0;
}
