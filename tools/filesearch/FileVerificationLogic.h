// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/RemoveFile.h"

#include <QString>

class QObject;
struct RunRecord;

// The File Verification dialog without its widgets: what each of its buttons, its pictures
// and its close box do to the file under review, the counters and the log. The widget
// forwards its clicks here and closes itself as the outcome says, so tests press the
// buttons by calling these functions.
//
// The dialog shows FileVerificationPanel(), which the matcher filled for the
// file; every action works on its Path, the file's real path, because the log shows the path
// in lower case and names here are case-sensitive.
class FileVerificationLogic {
public:
    enum class Outcome {
        Stay,  // the dialog stays on the same file
        Hide,  // the dialog is hidden and kept for the next file; the walk goes on
        Unload // the dialog was unloaded (the file counted as ignored); the walk goes on
    };

    // run: the run whose match is under review, which counts what the user does with it.
    explicit FileVerificationLogic(RunRecord& run, QObject* owner = nullptr)
        : m_run(run), m_owner(owner) {}

    RunRecord& Run() const { return m_run; }

    // VWButtons(0) to (5), by index.
    Outcome PressButton(int index);
    Outcome Ignore();
    // Also a click on the file name.
    Outcome Explore();
    // The host's Move To dialog for the file under review; when its Apply ran this dialog is
    // unloaded.
    Outcome Move();
    Outcome Recycle();
    Outcome Delete();
    Outcome Cancel();

    // The close box, and every other way the dialog is unloaded: the file counts as ignored
    // and an opened file gets its last-access day back. Nothing is logged.
    void Unload();

    // The folder picture: the file's folder in the file manager.
    void OpenFolder();
    // The icon and the value labels: the file's Properties.
    void ShowProperties();

    // The status-line hints of the buttons, by index.
    static QString ButtonHint(int index);

private:
    void RestorePendingAccessDate();
    void Removed();
    Outcome Remove(RemoveOperation operation);

    RunRecord& m_run;
    QObject* m_owner = nullptr;
};
