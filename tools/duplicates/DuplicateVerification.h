// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>
#include <vector>

class DuplicateVerificationLogic;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

// The Duplicate Verification dialog ("File Verification") over one set of duplicates. The rows,
// the selection and every button live in DuplicateVerificationLogic; this widget shows them and
// forwards clicks and keys.
class DuplicateVerification : public QDialog {
    Q_OBJECT
public:
    DuplicateVerification(DuplicateVerificationLogic& review, QWidget* parent);

    // Shows the set modally and returns when the dialog was hidden or closed.
    void Review();

    // The text that fits a width in pixels, measured with the dialog's font: the text itself
    // when it fits, else its beginning followed by "...".
    QString Shorten(const QString& text, int width) const;

    // Shows the logic's state again; the widget's buttons call it after every action.
    void Refresh();

    QFrame* MainFrame = nullptr;
    QFrame* ButtonsFrame = nullptr;
    std::array<QPushButton*, 8> GridButtons{};
    QFrame* GridFrame = nullptr;
    std::vector<QLabel*> IconImage;
    std::vector<QLabel*> NameLabel;
    std::vector<QLabel*> LocationLabel;
    std::vector<QLabel*> VersionLabel;
    std::vector<QLabel*> SizeLabel;
    std::vector<QLabel*> AccessLabel;
    std::vector<QLabel*> WriteLabel;   // last-write time
    std::vector<QLabel*> ContentLabel; // the content group's mark
    QLabel* DifferLabel = nullptr;     // says so when the members do not all agree
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* FileNameLabel = nullptr;
    QLabel* FoldersIcon = nullptr;
    std::array<QPushButton*, 7> FVButtons{}; // 6: Link, beyond the design's six

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void EnsureRows(int count);
    void PlaceGrid();
    void OnButton(int index);
    void AfterAction();
    int RowOf(QObject* watched) const;

    DuplicateVerificationLogic& m_review;
    QButtonGroup* m_buttons = nullptr;
    QPoint m_foldersIconHome;
};

// What the main window's ReviewDuplicateSet does: shows review in this dialog over parent.
void ShowDuplicateVerification(DuplicateVerificationLogic& review, QWidget* parent);
