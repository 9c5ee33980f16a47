#include "tools/spacemap/UsageCommand.h"

#include "platform/PathCodec.h"
#include "tools/spacemap/SpaceMeasure.h"

#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

struct Row {
    quint64 bytes;
    QString path;
};

// Paths as du prints them: the folder as it was given, and below it joined with one "/".
QString Joined(const QString& given, const QString& relative) {
    QString base = given;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base == QLatin1String("/"))
        return base + relative;
    return base + QLatin1Char('/') + relative;
}

} // namespace

int RunUsage(const QString& folder, int depth, bool apparent, QTextStream& out, QTextStream& err) {
    if (folder.isEmpty() || depth < 0) {
        err << UsageSyntax << '\n';
        err.flush();
        return 2;
    }
    const MeasureResult result = MeasureSpace(folder);
    if (result.status != MeasureResult::Done) {
        if (!result.refusal.isEmpty())
            err << result.refusal << '\n';
        else
            err << "Cannot read '" << PathCodec::DisplayText(folder) << "'.\n";
        err.flush();
        return 1;
    }
    const SpaceTree& tree = *result.tree;
    const int rootLength = int(tree.RootPath().size());

    std::vector<Row> rows;
    // Node depths grow by one per level, and a folder is only listed down to depth levels.
    std::vector<std::pair<quint32, int>> pending{{0, 0}};
    while (!pending.empty()) {
        const auto [index, level] = pending.back();
        pending.pop_back();
        const SpaceNode& n = tree.Node(index);
        if (index != 0) {
            QString relative = tree.Path(index).mid(rootLength);
            relative.chop(1);
            rows.push_back({n.bytes(apparent), PathCodec::DisplayText(Joined(folder, relative))});
        }
        if (n.flags & SpaceNode::Unreadable)
            err << "Cannot read '" << PathCodec::DisplayText(tree.Path(index)) << "'.\n";
        if (level == depth)
            continue;
        for (quint32 c = n.firstChild; c < n.firstChild + n.childCount; ++c) {
            if (tree.Node(c).folder())
                pending.push_back({c, level + 1});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path;
    });
    out << tree.Node(0).bytes(apparent) << '\t' << PathCodec::DisplayText(folder) << '\n';
    for (const Row& row : rows)
        out << row.bytes << '\t' << row.path << '\n';
    out.flush();
    err.flush();
    return 0;
}

std::optional<int> RunUsageArguments(const QStringList& arguments, QTextStream& out,
                                     QTextStream& err) {
    if (!arguments.contains(QLatin1String("--usage")))
        return std::nullopt;
    QString folder;
    int depth = 1;
    bool apparent = false;
    bool haveFolder = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        bool ok = true;
        if (a == QLatin1String("--usage")) {
            if (haveFolder || i + 1 >= arguments.size() ||
                arguments[i + 1].startsWith(QLatin1String("--")))
                ok = false;
            else
                folder = arguments[++i];
            haveFolder = ok;
        } else if (a == QLatin1String("--depth") || a.startsWith(QLatin1String("--depth="))) {
            const QString value = a.contains(QLatin1Char('='))
                                      ? a.mid(a.indexOf(QLatin1Char('=')) + 1)
                                      : (i + 1 < arguments.size() ? arguments[++i] : QString());
            depth = value.toInt(&ok);
            ok = ok && depth >= 0;
        } else if (a == QLatin1String("--apparent")) {
            apparent = true;
        } else {
            ok = false;
        }
        if (!ok) {
            err << UsageSyntax << '\n';
            err.flush();
            return 2;
        }
    }
    return RunUsage(folder, depth, apparent, out, err);
}
