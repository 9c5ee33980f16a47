// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>

class DuplicateMembersModel;
class DuplicateVerificationLogic;
class QButtonGroup;
class QFrame;
class QHeaderView;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableView;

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

    // The members' columns, in the views' order.
    enum Column {
        IconColumn = 0,
        NameColumn,
        LocationColumn,
        VersionColumn,
        SizeColumn,
        AccessColumn,
        WriteColumn,   // last-write time
        ContentColumn, // the content group's mark
        ColumnCount
    };

    QFrame* MainFrame = nullptr;
    // The headings, which move sideways with the members but stay when they scroll down.
    QHeaderView* Headings = nullptr;
    // One row per member of the set; the view is moved by the two scroll bars.
    QTableView* Members = nullptr;
    QLabel* DifferLabel = nullptr; // says so when the members do not all agree
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* FileNameLabel = nullptr;
    QLabel* FoldersIcon = nullptr;
    std::array<QPushButton*, 7> FVButtons{}; // 6: Link, beyond the first six

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void PlaceGrid();
    void OnButton(int index);
    void AfterAction();
    void MemberPressed(int row);

protected:
    bool event(QEvent* event) override;

private:
    DuplicateVerificationLogic& m_review;
    DuplicateMembersModel* m_model = nullptr;
    QButtonGroup* m_buttons = nullptr;
    QPoint m_foldersIconHome;
};

// What the main window's ReviewDuplicateSet does: shows review in this dialog over parent.
void ShowDuplicateVerification(DuplicateVerificationLogic& review, QWidget* parent);
