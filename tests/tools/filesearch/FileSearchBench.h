// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small stand-in for the main window: the File Search panel, the summary panel and the log
// viewer on one window, with a host that shows and hides them, reviews files in the real File
// Verification dialog and answers questions as the test scripts them.

#include "EngineFixtures.h"
#include "tools/filesearch/FileSearchFrame.h"
#include "tools/filesearch/FileVerification.h"
#include "results/LogFrame.h"
#include "results/ResultsFrame.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

class FileSearchBench : public RecordingHost {
public:
    std::unique_ptr<QWidget> window;
    FileSearchFrame* panel = nullptr;
    ResultsFrame* summary = nullptr;
    LogFrame* viewer = nullptr;

    // Message box answers in order; once they run out, the default button.
    std::deque<MsgResult> answers;
    // Called with the dialog each time a file is shown in File Verification.
    std::function<void(FileVerification&)> onFileShown;
    QPointer<FileVerification> dialog; // the dialog of the last review, until unloaded
    QList<int> toolbarModes;
    int openWith = 0;

    // run: the test's, which the panels start and show.
    void Build(RunRecord& run) {
        window = std::make_unique<QWidget>();
        window->resize(480, 287);
        panel = new FileSearchFrame(run, window.get());
        summary = new ResultsFrame(run, window.get());
        viewer = new LogFrame(window.get());
        summary->hide();
        viewer->hide();
        panel->FillCriterionList();
        window->show();
    }

    MsgResult MessageBox(const MessageRequest& request) override {
        messages << request.text;
        requests << request;
        if (answers.empty())
            return request.defaultButton;
        const MsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Yield() override {
        QApplication::processEvents();
        RecordingHost::Yield();
    }
    QWidget* Panel(PanelId id) const {
        switch (id) {
        case PanelId::FileSearchFrame:
            return panel;
        case PanelId::ResultsFrame:
            return summary;
        case PanelId::LogFrame:
            return viewer;
        default:
            return nullptr;
        }
    }
    void ShowPanel(PanelId id) override {
        RecordingHost::ShowPanel(id);
        if (QWidget* w = Panel(id)) {
            w->show();
            w->raise();
        }
    }
    void HidePanel(PanelId id) override {
        if (QWidget* w = Panel(id))
            w->hide();
    }
    void SetToolbarMode(ToolbarModeCode mode) override { toolbarModes << int(mode); }
    void RefreshCounters() override { summary->RefreshCounters(); }
    void PanelReset(PanelId p) override {
        panel->PanelReset(p);
        summary->PanelReset(p);
        viewer->PanelReset(p);
    }
    void ShowOpenWith(const QString&) override { ++openWith; }
    void ReviewFile(RunRecord& run) override {
        ++reviews;
        if (onFileShown)
            QTimer::singleShot(0, [this] {
                if (dialog)
                    onFileShown(*dialog);
            });
        ShowFileVerification(window.get(), run, dialog);
    }
};
