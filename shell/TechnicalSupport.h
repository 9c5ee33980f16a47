// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The support window: a mail link on black, with a hint strip at its foot.
class TechnicalSupport : public QDialog {
    Q_OBJECT
public:
    explicit TechnicalSupport(QWidget* parent = nullptr);

    QLabel* SendEmail() const { return m_sendEmail; }
    QLabel* Label2() const { return m_label2; }
    QPushButton* Command1() const { return m_command1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetMailColour(QRgb colour);

    QLabel* m_sendEmail = nullptr;
    QLabel* m_label2 = nullptr;
    QPushButton* m_command1 = nullptr;
};
