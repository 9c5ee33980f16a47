// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "groups/TypeGroupsLogic.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <array>

class QPushButton;

// One box of the editor's grid: a borderless line whose keys and pasted text go through the
// column's filter before they reach it.
class GroupBox : public QLineEdit {
    Q_OBJECT
public:
    GroupBox(TypeGroupsLogic::Column column, QWidget* parent);

Q_SIGNALS:
    void Focused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Edited(const QString& text);

    TypeGroupsLogic::Column m_column;
    QString m_before;      // the text before the last edit, to find what an edit put in
    bool m_typing = false; // a key the filter has passed is going in
};

// The File Type Groups editor: twelve rows of a group name and its file patterns. Apply
// writes them to the groups file and refills the three tools' type fields.
class TypeGroups : public QDialog {
    Q_OBJECT
public:
    explicit TypeGroups(QWidget* parent);

    const TypeGroupsLogic& Logic() const { return m_logic; }

    std::array<QPushButton*, 2> Command1{};
    std::array<GroupBox*, TypeGroupsLogic::RowCount> GroupNames{};
    std::array<GroupBox*, TypeGroupsLogic::RowCount> GroupPatterns{};
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr; // Apply
    QPushButton* Command3 = nullptr; // Clear
    QPushButton* Command4 = nullptr; // Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void StoreRows();
    void Clear();
    void Apply();

    TypeGroupsLogic m_logic;
    QImage m_background;
};

// The tools' "&Edit" buttons: the editor, modally over parent.
void ShowTypeGroups(QWidget* parent);
