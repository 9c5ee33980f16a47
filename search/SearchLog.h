// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/RunCounters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class MessageHost;
struct RunRecord;

// The search log temp.doc in the program folder: one log, the one of the last search. Each
// search creates it afresh and appends line by line (CR LF, UTF-8); nothing is ever
// rewritten in place. Every writer returns false when the line could not be written, so
// the caller can take its own failure path.

QString SearchLogPath();

enum class ResultsHeading { WithColon, WithoutColon }; // the span-drives search has none

QString LogHeaderLine(const QDateTime& launch);

// Creates the log afresh and writes the header, the criteria block and the results heading.
// Only one run at a time writes the log of a program folder: while another holds it, nothing
// is created or removed and this returns false with SearchLogLocked() true.
bool OpenSearchLog(const QStringList& criteria, ResultsHeading heading = ResultsHeading::WithColon,
                   const QDateTime& launch = QDateTime::currentDateTime());
// The run the open log records: the first write that fails stops it. Until CloseSearchLog.
void LogRun(RunRecord& run);
bool SearchLogIsOpen();
// Lines go through a buffer whose room on the disk is reserved ahead, so a line taken is a
// line that will be written. Control characters are written escaped (\n, \r, \t, \xNN):
// no name can make a line of its own. The first write that fails stops the run LogRun named
// (CancelRequested) with one message naming the cause; every later write returns false.
bool WriteLogLine(const QString& line);
// Writes out the buffer: before a question to the user, and at the end.
bool FlushSearchLog();
// A write to this search's log has failed; nothing more may be removed.
bool SearchLogFailed();
// Asked before every removal: the lines written so far are in the file, and what the caller
// writes after the removal (its action line, the summary) has its room. False when the log
// cannot promise that: the run is then stopped, told once, and the file must stay. True when
// no log is open.
bool SearchLogReadyForRemoval();
// The last OpenSearchLog found another run writing the log.
bool SearchLogLocked();
// "Another Tidymoor search is writing its log in <folder>."
QString SearchLogLockedText();
// What a failed OpenSearchLog tells the user.
QString SearchLogOpenFailureText();
// That text in a critical box: the one message of every launch whose log could not be made.
void TellSearchLogOpenFailure(MessageHost& host);
// The log line form of a text: control characters escaped.
QString EscapedLogText(const QString& text);
// A run's five counters as the summary block gives them.
QStringList LogSummaryLines(const RunCounters& counters);
// An empty line and the summary lines.
bool WriteLogSummary(const RunCounters& counters);
void CloseSearchLog();
// At a normal exit; false when a log was there and could not be removed. The log of a run
// that another Tidymoor is writing is left alone.
bool DeleteSearchLog();

// Action codes of LogVerifiedFile.
enum VerifiedAction : quint8 {
    ActionIgnored = 0,
    ActionMoved = 1,
    ActionRecycled = 2,
    ActionDeleted = 3,
    ActionCancelSearch = 4,
    // Left alone when the user chose to remove or move it, each with its own reason, so that
    // the log does not pass them off as files the user skipped.
    ActionChangedSinceSearch = 5,
    ActionAlreadyGone = 6
};

// What LogVerifiedFile writes before its action line; the numbers are the program's own forms.
enum class VerifiedEntry : quint8 {
    Whole = 0,      // the whole entry from the labels given
    ActionOnly = 1, // nothing: the entry's first lines are written already (a grid row, a set)
};

// What the one-file review showed of its file, label by label: the whole entry is these, so
// the log holds exactly what the user saw.
struct VerifiedFileLabels {
    QString FileNameLabel;
    QString FileTypeLabel; // a blank and the type name
    QString AccessLabel;
    QString ModifiedLabel;
    QString CreatedLabel;
    QString SizeLabel;
    QString ActualLabel;
    QString AttributesLabel;
    QString EXETypeLabel;
    QString VersionLabel;
};

// The entry as its form says, then the action line and two empty lines. Any other form writes
// nothing; an action outside the codes above writes no action line. A whole entry is numbered
// after the run's matches.
bool LogVerifiedFile(VerifiedEntry form, VerifiedAction action, const RunCounters& counters,
                     const VerifiedFileLabels& labels = {});

// The first four lines of a grid row's entry (row counted from 0); the action follows through
// LogVerifiedFile(VerifiedEntry::ActionOnly, action).
bool LogGridRow(qint64 row, const QString& path, const QString& sizeText, qint64 actualSpace);

// A Quick Clean removal, numbered CriteriaMatchCount + 1; the outcome line follows.
bool LogQuickCleanRemoval(qint64 number, const QString& path, qint64 size, qint64 actualSpace);
// What became of the file, each in the ACTION field's own words.
enum class QuickCleanAction : quint8 {
    Removed,
    AccessDenied, // the removal failed
    Changed,      // not the file the search found: left alone
    Gone          // nothing was there any more
};
bool LogQuickCleanOutcome(QuickCleanAction action);

// Duplicate sets: the set's number line, then one block per member.
bool LogDuplicateGroup(qint64 number);
bool LogDuplicateMember(const QString& path, const QString& version, qint64 size,
                        const QVariant& lastAccessDay);
bool LogDuplicateAction(bool recycled, const QString& path);

bool LogMoveRecord(const QString& file, const QString& destinationFolder);
// A move that was not made because the file was not the one found (reason ActionChanged...
// or ActionAlreadyGone): the action line with that reason, then the file, as a move's record.
bool LogMoveRefused(const QString& file, VerifiedAction reason);
bool LogCancelSearch();
