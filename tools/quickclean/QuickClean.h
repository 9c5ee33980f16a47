#pragma once

#include <QString>

struct QuickCleanFields;

// The text a command-line run puts into the type field, so that the run keeps the patterns
// the command line gave.
inline constexpr char QuickCleanMarker[] = "ZEPHYRQUILL";

enum class QuickCleanOutcome {
    NotStarted, // the default-path question was answered No, or no group was given
    GridShown,  // review with matches: the grid is up and the log stays open for its actions
    Finished,   // the summary is written and the log closed
    LogFailed   // the search log could not be created: nothing was searched or removed
};

// Quick Clean's main action (the panel's Search / Remove button) over
// TheSearch().Panels.quickClean: the pattern pass, the cache and zero-length pass, the log,
// and the ending handed to the host.
QuickCleanOutcome RunQuickClean();

// The criteria text of the summary panel, CR LF between the lines.
QString QuickCleanCriteriaText(const QuickCleanFields& q, const QString& patternText);

// The walk's start folder for the folder the list shows: a "/"-ended path as it is, any other
// with "/" added.
QString QuickCleanStartFolder(const QString& quickDir);
