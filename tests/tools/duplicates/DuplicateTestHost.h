// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PathCodec.h"
#include "search/SearchHost.h"
#include "shell/WindowPanels.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include <QList>
#include <QStringList>
#include <functional>

// A host that records what the duplicate tool shows and answers from a script.
class DuplicateTestHost : public SearchHost, public WindowPanels {
public:
    // One set as it stood when the review began: "location+name|version|size|date" per row.
    QList<QStringList> sets;
    // Presses buttons on the set under review; without one every set is left by Next.
    std::function<void(DuplicateVerificationLogic&)> review;
    // A scripted Move To dialog; without one Move does nothing.
    std::function<void(DuplicateVerificationLogic& review, int row, const QString& path)>
        moveDuplicate;
    bool HasMoveTo() override { return bool(moveDuplicate); }
    void MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) override {
        moveDuplicate(review, row, path);
    }
    std::function<void()> onYield;

    QList<MessageRequest> messages;
    QList<MsgResult> answers; // taken in order; the default button once they run out
    QList<int> formAnswers;   // message form answers (1 Yes, 2 No)
    QStringList formTexts;
    QStringList status;
    QStringList openWith;
    QStringList properties;
    QList<PanelId> panels; // shown
    QList<PanelId> hidden;
    QList<int> toolbarModes;
    int beeps = 0;
    int sleptMs = 0;

    void Yield() override {
        if (onYield)
            onYield();
    }
    void Sleep(int milliseconds) override { sleptMs += milliseconds; }
    void Beep() override { ++beeps; }
    void ShowMessage(const QString& text) override { status << text; }
    MsgResult MessageBox(const MessageRequest& request) override {
        messages << request;
        return answers.isEmpty() ? request.defaultButton : answers.takeFirst();
    }
    int AskMessageForm(const QString& text, const QString& tag) override {
        formTexts << tag + QLatin1Char(':') + text;
        const int answer = formAnswers.isEmpty() ? 1 : formAnswers.takeFirst();
        return answer;
    }
    void ShowPanel(PanelId panel) override { panels << panel; }
    void HidePanel(PanelId panel) override { hidden << panel; }
    void SetToolbarMode(ToolbarModeCode mode) override { toolbarModes << int(mode); }
    void ShowOpenWith(const QString& path) override { openWith << path; }
    void ShowProperties(const QString& path) override { properties << path; }
    void ReviewDuplicateSet(DuplicateVerificationLogic& logic) override {
        QStringList rows;
        for (const DuplicateRow& r : logic.Rows())
            rows << r.FullPath() + QLatin1Char('|') + r.version + QLatin1Char('|') + r.size +
                        QLatin1Char('|') + r.date;
        sets << rows;
        if (review)
            review(logic);
        else
            logic.Next();
    }

    QStringList MessageTexts() const {
        QStringList out;
        for (const MessageRequest& m : messages)
            out << m.text;
        return out;
    }
};
