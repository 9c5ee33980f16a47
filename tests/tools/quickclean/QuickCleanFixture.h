// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EngineFixtures.h"
#include "search/RunRecord.h"

#include <QProcess>
#include <QProcessEnvironment>

// A host that also records what the panels and the toolbar were told, and the removal
// counters at every refresh of the summary panel's numbers.
class QuickCleanHost : public RecordingHost {
public:
    QList<PanelId> hidden;
    QList<int> toolbarModes;
    ToolbarModeCode toolbarMode = ToolbarModeCode::Idle; // the mode last applied
    QList<qint64> removedAtRefresh;
    // The run whose RemovedCount each refresh records.
    const RunRecord* run = nullptr;

    void HidePanel(PanelId panel) override { hidden << panel; }
    void SetToolbarMode(ToolbarModeCode mode) override {
        toolbarModes << int(mode);
        toolbarMode = mode;
    }
    ToolbarModeCode ToolbarMode() const override { return toolbarMode; }
    void RefreshCounters() override {
        if (run)
            removedAtRefresh << run->Counters.RemovedCount;
    }
};

namespace QuickCleanFixture {

// What a real trash client lists in the trash of this environment under folder, sorted. The
// client lists every trash can of every mount, where tests running beside this one trash too.
inline QStringList Trashed(const QString& folder) {
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QStringLiteral("trash-list"), {});
    if (!p.waitForFinished(30000))
        return {QStringLiteral("trash-list did not finish")};
    QStringList paths;
    // "2024-03-05 14:07:00 /the/path"
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const QString path = line.section(QLatin1Char(' '), 2, -1); path.startsWith(folder))
            paths << path;
    paths.sort();
    return paths;
}

} // namespace QuickCleanFixture
