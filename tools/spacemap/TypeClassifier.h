// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "groups/Groups.h"

#include <QHash>
#include <QString>
#include <vector>

// Tells which file type group a name belongs to: the first group, in the groups file's
// order, with a pattern that matches it. Runs for every file of a measurement, so the common
// "*.ext" patterns are looked up by extension and only the rest are matched one by one.
class TypeClassifier {
public:
    TypeClassifier() = default;
    explicit TypeClassifier(const std::vector<FileTypeGroup>& groups);

    // The group's index, or 0xFF (SpaceNode::NoGroup) when none matches.
    quint8 GroupOf(const QString& name) const;
    int GroupCount() const { return int(m_names.size()); }
    const QString& GroupName(int i) const { return m_names[size_t(i)]; }

private:
    struct Pattern {
        QString text;
        quint8 group;
    };
    std::vector<QString> m_names;
    QHash<QString, quint8> m_byExtension; // lower-case extension: the first group that has it
    std::vector<Pattern> m_others;        // in file order
};
