// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A host for the results grid and Move To tests: it records what the grid and the dialog
// show and ask, and answers from a script.

#include "EngineFixtures.h"

#include <QList>
#include <QStringList>
#include <functional>

class GridTestHost : public RecordingHost {
public:
    int beeps = 0;
    int sleptMs = 0;
    int counterRefreshes = 0;
    QList<bool> busy; // every change of the hourglass
    QList<PanelId> hidden;
    QList<int> toolbarModes;
    QStringList openWith;
    QStringList properties;
    QStringList replaceQuestions; // "existing <- source"
    bool replaceAnswer = false;
    std::function<void()> onRefresh;

    void Beep() override { ++beeps; }
    void Sleep(int milliseconds) override { sleptMs += milliseconds; }
    void RefreshCounters() override {
        ++counterRefreshes;
        if (onRefresh)
            onRefresh();
    }
    void SetBusyCursor(bool on) override { busy << on; }
    void HidePanel(PanelId panel) override { hidden << panel; }
    void SetToolbarMode(ToolbarModeCode mode) override { toolbarModes << int(mode); }
    void ShowOpenWith(const QString& path) override { openWith << path; }
    void ShowProperties(const QString& path) override { properties << path; }
    bool AskReplace(const QString& existingTarget, const QString& source) override {
        replaceQuestions << existingTarget + QStringLiteral(" <- ") + source;
        return replaceAnswer;
    }
    // The last non-empty status text.
    QString LastStatus() const {
        for (qsizetype i = statusLines.size() - 1; i >= 0; --i)
            if (!statusLines.at(i).isEmpty())
                return statusLines.at(i);
        return {};
    }
};
