// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the product picture (the web-page link), the heading, the version text and
// a hint strip at its foot.
class AboutForm : public QDialog {
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QLabel* Image1() const { return m_image1; }
    QLabel* AboutFrame() const { return m_aboutframe; }
    QLabel* Label2() const { return m_label2; }
    QPushButton* Command1() const { return m_command1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_image1 = nullptr;
    QLabel* m_aboutframe = nullptr;
    QLabel* m_label2 = nullptr;
    QPushButton* m_command1 = nullptr;
};
