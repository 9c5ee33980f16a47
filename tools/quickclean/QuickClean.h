// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/quickclean/QuickCleanFields.h"
#include "tools/quickclean/QuickCleanMatcher.h"

#include <QString>
#include <QStringList>
#include <functional>

struct QuickCleanFields;
struct RunRecord;

// The text a command-line run puts into the type field, so that the run keeps the patterns
// the command line gave.
inline constexpr char QuickCleanMarker[] = "ZEPHYRQUILL";

enum class QuickCleanOutcome {
    NotStarted, // the default-path question was answered No, or no group was given
    GridShown,  // review with matches: the grid is up and the log stays open for its actions
    Finished,   // the summary is written and the log closed
    LogFailed   // the search log could not be created: nothing was searched or removed
};

// Quick Clean's run: the pattern pass, the cache and zero-length pass, the log, and the ending
// handed to the host. Every match is first checked against the files the user's programs hold
// open and the browsers that are running. Counted, listed and stopped as run.
QuickCleanOutcome RunQuickClean(RunRecord& run, const QuickCleanRunRequest& request);

// The panel's Search / Remove button over QuickCleanPanel(): its two checks, then
// the run. olderThanDays is the panel's age limit (0 for none).
QuickCleanOutcome RunQuickClean(RunRecord& run, int olderThanDays = 0);

// The patterns of Quick Clean's own kinds of temporary files, each ended by ";": "*.tmp;",
// "*.$$$;", "*.bak;", "*.old;", "*.fts;" for options 0 to 4.
QString QuickCleanBuiltInPattern(int option);

// The criteria text of the summary panel, CR LF between the lines.
QString QuickCleanCriteriaText(const QuickCleanFields& q, const QString& patternText);
QStringList QuickCleanRunCriteria(const QuickCleanRunRequest& request);

// The walk's start folder for the folder the list shows: a "/"-ended path as it is, any other
// with "/" added.
QString QuickCleanStartFolder(const QString& quickDir);

// The notices of a run, written here once (and, in QuickCleanMatcher.h, those of its files).
inline constexpr char KeptEmptyFilesText[] = "Empty files that programs rely on are kept.";
QString AgeLimitText(int days);
