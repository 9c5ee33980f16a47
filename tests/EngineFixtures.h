// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the engine tests: a host that records what the engine shows and
// answers as scripted (and, through the shell's own PanelDirector, what the window would show),
// fixture files, and file times built from days relative to today.

#include "platform/Platform.h"
#include "search/SearchHost.h"
#include "shell/WindowPanels.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <functional>

struct RunRecord;

class RecordingHost : public SearchHost, public WindowPanels {
public:
    QStringList messages; // the texts of every message box, in order
    QList<MessageRequest> requests;
    QStringList questions; // message-form questions, as "tag: text"
    int formAnswer = 1;    // 1 Yes, 2 No
    MsgResult boxAnswer = MsgResult::Yes;
    bool answerBoxesWithDefault = true;
    int reviews = 0;
    std::function<void()> onReview;
    std::function<void()> onYield;
    QList<int> gridFills;
    QList<PanelId> panels;
    QStringList statusLines;
    QList<int> rowsAdded;
    QList<QDate> rowDays;
    // A scripted Move To dialog for the review dialogs; without one their Move does nothing.
    std::function<bool(RunRecord& run, const QString& path, QObject* owner)> moveReviewed;
    std::function<void(DuplicateVerificationLogic& review, int row, const QString& path)>
        moveDuplicate;

    void Sleep(int) override {}
    void Yield() override {
        if (onYield)
            onYield();
    }
    void ShowMessage(const QString& text) override { statusLines << text; }
    MsgResult MessageBox(const MessageRequest& request) override {
        messages << request.text;
        requests << request;
        return answerBoxesWithDefault ? request.defaultButton : boxAnswer;
    }
    int AskMessageForm(const QString& text, const QString& tag) override;
    void ShowPanel(PanelId panel) override { panels << panel; }
    void ShowResultsGrid(GridFill fillMode) override { gridFills << int(fillMode); }
    void ReviewFile(RunRecord& run) override {
        (void)run;
        ++reviews;
        if (onReview)
            onReview();
    }
    bool HasMoveTo() override { return moveReviewed || moveDuplicate; }
    bool MoveReviewedFile(RunRecord& run, const QString& path, QObject* owner) override {
        return moveReviewed(run, path, owner);
    }
    void MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) override {
        moveDuplicate(review, row, path);
    }
    void ResultRowAdded(int row, const QDate& day) override {
        rowsAdded << row;
        rowDays << day;
    }
};

void WriteFixture(const QString& path, const QByteArray& content = "x");
// A moment at local noon, `days` from today: the same calendar day in every time zone.
RawTime DaysFromToday(int days);
RawTime AtLocalNoon(const QDate& day);
// Sets a real file's last-access and last-write times.
bool SetFileTimes(const QString& path, const RawTime& access, const QDateTime& write);
QByteArray ReadAll(const QString& path);
// Joins lines with CR LF after each, as the program's text files are written.
QByteArray CrLfLines(const QStringList& lines);

// The search log's lines as written so far, split at CR LF (one empty line when there is none).
QStringList SearchLogLines();
// The search log as it stands, closed first so that all that was written is on disk.
QByteArray ClosedSearchLog();
// The lines a search log opened at launch starts with: the header, the criteria lines, and the
// results heading with its colon.
QStringList SearchLogHead(const QDateTime& launch, const QStringList& criteria);
// The search log as written, its first line checked against a moment from started to now and
// replaced by "HEADER" so the rest compares whole; "bad header: ..." when it names another.
QByteArray SearchLogAfterHeader(const QDateTime& started);
