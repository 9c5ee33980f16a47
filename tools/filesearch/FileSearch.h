// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/SearchModes.h"
#include "search/Walker.h"
#include "tools/filesearch/FileSearchFields.h"

#include <QChar>
#include <QString>
#include <QStringList>

struct FileSearchFields;
struct RunRecord;

// The File Search tool without its panel: the checks of the panel's fields and the launch of
// a search from FileSearchPanel(). The panel widget edits those fields and calls
// these when its controls lose the focus or its buttons are clicked.

// The criterion list, in order; the criterion number is a text's position counted from 1.
// Each text ends in three characters that are cut off wherever a criterion is shown.
const QStringList& CriterionList();
// The criterion of the list text that text equals, ignoring case, as its search mode (the
// mode's number is the text's position); None for none.
SearchModeCode CriterionMode(const QString& text);

// FSCriterion lost the focus. Sets the run's mode from the text, and for "never used" disables
// and empties FSDate (enables it again for the others). False, after the message, when the
// text is none of the list's: the field then gets its whole text selected and the focus.
bool CheckCriterion(RunRecord& run);
// FSDate lost the focus. False, after the message, when its text is neither blank nor a
// date: the field then gets its whole text selected and the focus.
bool CheckDate();
// FSFileSize takes only the digits and Backspace.
bool SizeKeyAllowed(QChar key);

// The folder as the folder list shows it: "/" for the root, else without its final "/".
QString FolderShown(const QString& folder);
// The start folder of the walk: the chosen folder with its final "/".
QString StartFolder(const QString& folder);

// The criteria as the summary panel shows them, CR LF after every line but a final
// "Ignore hidden directories".
QString CriteriaText(const FileSearchFields& f);

enum class BeginResult {
    MissingInformation, // a required field is empty; nothing else happened
    PathDeclined,       // no folder chosen and the default refused; the panel stays
    LogFailed,          // the search log could not be created; the panel stays
    Finished,           // the search ran and ended on the summary panel, log closed
    GridShown           // the search ran and its matches are in the results grid, log open
};
// Whether the criterion rests on last-access dates: "that haven't been used since...", "that
// have been used since..." and "that have never been used.  ".
bool IsLastAccessCriterion(SearchModeCode criterion);
// The sentence the panel shows under its criteria about the access dates of the chosen
// folder's drive; empty unless the criterion typed is one by last access and the drive's
// policy calls for a word.
QString AccessHintFor(const FileSearchFields& f);

// The walk the fields ask for: the chosen folder, the types and the two hidden boxes.
WalkRequest FileSearchWalk(const FileSearchFields& f);

// FSButton(1): checks the fields, starts the log, shows the summary panel, runs the walk and
// shows what the search found, all as run, which the caller keeps for the grid and the
// summary. Returns when the walk is over.
BeginResult BeginFileSearch(RunRecord& run);

// FSButton(2): the tool is reset and closed, the window idle again.
void CancelFileSearch(RunRecord& run);
