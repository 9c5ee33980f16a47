// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

// What a move's copy has done so far, written by the copying thread and read by the window.
struct CopyState {
    std::atomic<quint64> copied{0};
    std::atomic<quint64> total{0};
    std::atomic<bool> cancel{false};
};

// The progress window of a long move to another file system: the file's name, the bytes
// copied so far and Cancel. It only reads the state; the caller closes it when the copy ends.
class MoveProgress : public QDialog {
    Q_OBJECT
public:
    MoveProgress(const QString& path, CopyState& state, QWidget* parent);

    QLabel* FileLabel = nullptr;
    QLabel* BytesLabel = nullptr;
    QProgressBar* Bar = nullptr;
    QPushButton* CancelButton = nullptr;

    // The bytes line for the state as it stands.
    static QString BytesText(quint64 copied, quint64 total);

protected:
    void reject() override;

private:
    void Follow();

    CopyState& m_state;
};
