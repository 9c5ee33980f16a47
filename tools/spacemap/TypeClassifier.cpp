// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/TypeClassifier.h"

#include "platform/WildcardMatch.h"
#include "tools/spacemap/SpaceTree.h"

namespace {

// "*.ext" with nothing wild in ext: such a pattern matches exactly the names ending in ".ext".
bool IsPlainExtension(const QString& pattern) {
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
        return false;
    for (qsizetype i = 2; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

TypeClassifier::TypeClassifier(const std::vector<FileTypeGroup>& groups) {
    // Group numbers past 254 would collide with NoGroup; such files simply stay grey.
    const size_t count = std::min<size_t>(groups.size(), SpaceNode::NoGroup);
    for (size_t g = 0; g < count; ++g) {
        m_names.push_back(groups[g].name);
        for (const QString& raw : groups[g].patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = raw.trimmed();
            if (pattern.isEmpty())
                continue;
            if (IsPlainExtension(pattern)) {
                const QString ext = pattern.mid(2).toLower();
                if (!m_byExtension.contains(ext))
                    m_byExtension.insert(ext, quint8(g));
            } else {
                m_others.push_back({pattern, quint8(g)});
            }
        }
    }
}

quint8 TypeClassifier::GroupOf(const QString& name) const {
    quint8 best = SpaceNode::NoGroup;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && !m_byExtension.isEmpty()) {
        const auto it = m_byExtension.constFind(name.mid(dot + 1).toLower());
        if (it != m_byExtension.constEnd())
            best = it.value();
    }
    // An earlier group's wildcard pattern still wins over a later group's extension.
    for (const Pattern& p : m_others) {
        if (p.group >= best)
            break;
        if (WildcardMatch(p.text, name))
            return p.group;
    }
    return best;
}
