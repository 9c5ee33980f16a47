// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DuplicateVerificationLogic;
class QObject;
struct RunRecord;

// The Move To dialog for the File Verification and Duplicate Verification dialogs' Move
// buttons, as the main window's host answers them. The review dialogs know only their host,
// Move To knows neither dialog: the shell, which knows both, joins them.

// The file under review in File Verification; true when Move To's Apply ran.
bool MoveReviewedFileWithDialog(RunRecord& run, const QString& path, QObject* owner);
// The file of row in a set of duplicates; the row takes the new folder after a move.
void MoveDuplicateWithDialog(DuplicateVerificationLogic& review, int row, const QString& path);
