// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the File Search tests share: a host that also records the window calls the tool makes,
// and the access day of a real file.

#include "EngineFixtures.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <sys/stat.h>

class FileSearchHost : public RecordingHost {
public:
    int beeps = 0;
    QList<int> sleeps;
    QStringList openWith;
    QStringList properties;
    QList<PanelId> hidden;
    QList<int> toolbarModes;
    QList<bool> busyCursor;
    int counterRefreshes = 0;
    int refills = 0;
    bool gridAvailable = false;

    void Beep() override { ++beeps; }
    void Sleep(int milliseconds) override { sleeps << milliseconds; }
    void ShowOpenWith(const QString& path) override { openWith << path; }
    void ShowProperties(const QString& path) override { properties << path; }
    void HidePanel(PanelId panel) override { hidden << panel; }
    void SetToolbarMode(ToolbarModeCode mode) override { toolbarModes << int(mode); }
    void SetBusyCursor(bool busy) override { busyCursor << busy; }
    void RefreshCounters() override { ++counterRefreshes; }
    void RefillFileTypes() override { ++refills; }
    bool ResultsGridAvailable() override { return gridAvailable; }
};

// The local calendar day of a file's last access, read without touching the file.
inline QDate AccessDay(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(st.st_atim.tv_sec).date();
}
