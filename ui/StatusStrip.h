// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/PictureBox.h"

#include <QString>

// The status line at the foot of the main window (Picture1). ShowMessage remembers what it
// printed and does not print the same text again; the two direct writers (opening a tool
// clears the line, the walk prints its folder) bypass that memory.
class StatusLine : public PictureBox {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);

    void ShowMessage(const QString& text);
    void WriteDirect(const QString& text);
    void ClearDirect();

    const QString& LastMessage() const { return m_lastMessage; }
    // What the line shows now, whoever wrote it.
    const QString& Shown() const { return m_shown; }

private:
    void Print(const QString& text);

    QString m_lastMessage;
    QString m_shown;
};

// The progress strip beside it (FloodFrame): blocks 150 twips apart, ten to the full strip;
// blocks past its right edge are clipped away.
class ProgressStrip : public PictureBox {
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget* parent);

    void AddBlock(int xTwips);
    void Clear();
};
