// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Message box answers, numbered as the program has always numbered them.
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };

struct MessageRequest {
    QString text;
    QString title = "Tidymoor";
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    MsgResult defaultButton = MsgResult::Ok;
};

// What the engine tells the user or asks of them: the status line, the beep, message boxes and
// the Yes/No message form. Without a screen every question takes its default answer.
class MessageHost {
public:
    virtual ~MessageHost() = default;

    // The status line, through its remembered-text procedure.
    virtual void ShowMessage(const QString& text) { (void)text; }
    virtual void Beep() {}

    virtual MsgResult MessageBox(const MessageRequest& request) { return request.defaultButton; }
    // The Yes/No message form with its "Always display this message" box; tag "1" to "4".
    // Returns the answer (1 Yes, 2 No). Without a screen the answer is Yes.
    virtual int AskMessageForm(const QString& text, const QString& tag);

    // A move found a file of the same name in its target folder: true replaces it. The
    // default keeps the existing file. May be asked from a move's worker thread.
    virtual bool AskReplace(const QString& existingTarget, const QString& source) {
        (void)existingTarget;
        (void)source;
        return false;
    }
};

MessageHost& TheMessages();
void SetMessageHost(MessageHost* host); // nullptr restores the silent default
