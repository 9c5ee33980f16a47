// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QLatin1StringView>
#include <QString>

// What a script reads: JSON members and NUL-ended paths, appended to a byte buffer so that a
// long listing is built and written in large pieces.
namespace ScriptOutput {

// A JSON string literal, quotes included. A byte of a file name that is no UTF-8 shows as
// U+FFFD; JsonPath keeps the exact bytes beside it.
QByteArray JsonString(const QString& text);

// The members "key":"text" and, only when the path holds bytes that are no UTF-8,
// ,"key_bytes":[47,...] with every byte of the path as a number, so that the file can be
// reached exactly. No comma before or after.
void AppendJsonPath(QByteArray& out, QLatin1StringView key, const QString& path);

// The path's exact bytes and a NUL, as xargs -0 and find -print0 take them.
void AppendNulPath(QByteArray& out, const QString& path);

} // namespace ScriptOutput

// Standard output as the command line writes it: straight to the descriptor, and the first
// failure kept, so that a full disk or a closed pipe ends as an error and not as success.
// Every later write after a failure is dropped.
class StandardOutput : public QIODevice {
public:
    // closed: the descriptor was not open when the program started (only a stand-in holds its
    // number), so every write fails as it would have.
    explicit StandardOutput(int fd, bool closed = false);
    bool isSequential() const override { return true; }
    // 0 while every write succeeded, else the errno of the first that failed.
    int Failure() const { return m_errno; }
    // Closes the descriptor; false, with the reason in Failure(), when a write failed or the
    // close did. Closing a descriptor that was never open is no failure when nothing was
    // written to it.
    bool Finish();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int m_fd;
    bool m_closed;
    int m_errno = 0;
    bool m_wrote = false;
};

// Which of the standard descriptors 0, 1 and 2 were closed at the start, as bits 1 << fd. Each
// closed one is given /dev/null, so that no file the program opens later takes its number and
// receives what was meant for standard output or error.
int ReserveStandardDescriptors();

// "tidymoor: write error: <reason>", the line every request ends with when its output was lost.
QString WriteErrorText(int error);
