// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/SummaryFields.h"
#include "ui/WorkPanel.h"

#include <QImage>
#include <QWidget>
#include <array>

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;

// The log viewer: the search log as read-only text (SummaryPanel().LogText), with
// Save, Print and Close.
class LogFrame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    explicit LogFrame(QWidget* parent);

    void PanelReset(PanelId panel) override;

    // The Save button: asks for a file name, then copies the log there.
    void SaveLog();
    // Where the save dialog starts and what it offers; the tests answer it.
    static QString SaveDialogTitle() { return QStringLiteral("Save log as..."); }

    QPlainTextEdit* LogText = nullptr;
    std::array<QPushButton*, 3> LFButton{};

Q_SIGNALS:
    // The Print button: the window that holds the panel prints, as its toolbar's Print does.
    void PrintRequested();
    // The pointer moved over the log text: the window clears its highlight and hint.
    void PointerOverText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnButton(int index);
    void ShowLogText();

    QButtonGroup* m_buttons = nullptr;
    QImage m_background;
};
