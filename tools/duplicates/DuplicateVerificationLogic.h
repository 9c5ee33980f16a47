// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "search/FileInfo.h"
#include "search/RemoveFile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QObject;

// One file of the set under review: what its grid row shows and keeps in its tags.
struct DuplicateRow {
    QString name;     // the whole name (the name label's tag)
    QString location; // the whole folder, "/"-ended (the location label's tag)
    QString version;
    QString size; // bare decimal digits
    QString date; // the last-access cell as shown
    QDate day;    // the day in the last-access cell; invalid when it holds none
    FileIdentity identity; // what the walk saw of the file; every action compares with it
    QString lastWrite;     // the last-write time as shown
    // Members with equal numbers hold equal contents; -1 when the file could not be read.
    int contentGroup = -1;
    QString contentText; // the group's mark: "A", "B", ...; "?" unread; ", linked" added
    bool linked = false; // another member is a name of the same file (a hard link)

    QString FullPath() const { return location + name; }
};

// The Duplicate Verification dialog without its widgets: the rows of one set of duplicates,
// the selection and every button. The widget forwards clicks and keys here and shows the
// result, so tests press buttons by calling these functions.
//
// One object serves a whole run: the file opened by Explore is remembered across sets, as
// the dialog itself is only hidden between them.
struct RunRecord;

class DuplicateVerificationLogic {
public:
    static constexpr int NoRow = 4444;

    // run: the run whose sets are reviewed, which counts what the user does with them.
    explicit DuplicateVerificationLogic(RunRecord& run) : m_run(&run) {}
    RunRecord& Run() const { return *m_run; }

    // Filling a set
    void AddInformation(const QString& aName, const QString& aLocation, const QString& aVersion,
                        qint64 aSize, const QVariant& aDate,
                        const FileIdentity& identity = FileIdentity(),
                        const QString& lastWrite = QString());
    // The content group of each row, in order, once the set is filled.
    void SetContentGroups(const std::vector<int>& groups);
    // Whether the members do not all hold the same contents (or some could not be read), and
    // what the dialog says about it before any removal; empty when they all agree.
    bool MembersDiffer() const;
    QString DifferenceWarning() const;
    void ShadeAll();
    void ClearGrid();

    // The buttons, by their index: 0 Next, 1 Explore, 2 Move, 3 Recycle, 4 Delete, 5 Cancel,
    // 6 Link.
    void Next();
    void Explore();
    // Through the Move To dialog of the reviews (ReviewHost::MoveDuplicate); without one it does
    // nothing.
    void Move();
    void Recycle();
    void Delete();
    void Cancel();
    // Replaces the selected file by a link to a member that stays and holds the same bytes,
    // under the file's own name; refused as a removal is when no such member exists.
    void ReplaceByLink();
    void PressButton(int index);
    // The close box.
    void Unload();
    // The folder picture.
    void OpenFolder();
    // A double click on a row shows the Properties of the selected file.
    void ShowProperties();

    void SelectRow(int k);
    // With no row selected, Down selects the first row and Up the last.
    void KeyUp() { SelectRow(RowSelected() ? m_selectedRow - 1 : LastRow()); }
    void KeyDown() { SelectRow(RowSelected() ? m_selectedRow + 1 : 0); }
    void ClearSelection();

    // The Move To dialog calls this after it moved the file of row to folder ("/"-ended).
    void RelocateRow(int row, const QString& folder);

    // The folders the run's walks started from ("/"-ended): the tree a set's copies live in.
    void SetSearchedTrees(const QStringList& roots);
    const QStringList& SearchedTrees() const { return m_trees; }
    // Whether folder ("/"-ended) lies in one of the searched trees, links resolved.
    bool InsideSearchedTrees(const QString& folder) const;
    // Asked by the Move To dialog before it moves row's file into folder ("/"-ended). A move
    // that keeps the file in the tree is always allowed; one out of it only while a member in
    // the tree keeps the same bytes. A refusal is logged and told; false leaves the file alone.
    bool MayMoveTo(int row, const QString& folder);

    // Called when a run's review is over: a file opened in the last set gets its date back.
    void Release();

    // Shown: between the host's show and Next, Cancel, the close box or an emptied set.
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    const std::vector<DuplicateRow>& Rows() const { return m_rows; }
    // The type name and small icon of row's file, looked up when first shown: a run that
    // shows no window (the command line) never pays for it.
    const TypeAndIcon& IconOf(int row) const;
    int RowCount() const { return int(m_rows.size()); }
    int LastRow() const { return int(m_rows.size()) - 1; }
    int SelectedRow() const { return m_selectedRow; }
    bool Shaded() const { return m_shaded; }
    // Light grey on odd rows after shading; the selection is drawn over it.
    bool RowShaded(int row) const { return m_shaded && row % 2 == 1; }

    const QString& FileNameLabel() const { return m_fileNameLabel; }
    bool FileNameLabelVisible() const { return m_fileNameVisible; }
    bool FoldersIconVisible() const { return m_foldersIconVisible; }

    // The file opened by Explore whose last-access day is put back later.
    const QString& RememberedPath() const { return m_rememberedPath; }
    const QDate& RememberedDay() const { return m_rememberedDay; }

    // The window that owns questions and progress of RemoveFile.
    void SetOwner(QObject* owner) { m_owner = owner; }

    // Why removing row would lose contents or free nothing, or an empty text when another
    // member that stays holds the same bytes now (compared byte for byte).
    QString WhyKeep(int row) const;
    // The member that stays in row's place: same group, another file, the same bytes now; -1
    // with the reason in why when there is none.
    int StayingCopy(int row, QString& why) const;
    // The same for a move of row's file out of the searched trees to folder: the member that
    // stays must be in the tree, and another name of the same file there keeps the contents.
    int StayingCopyInTree(int row, const QString& folder, QString& why) const;

private:
    RunRecord* m_run;
    bool RowSelected() const { return m_selectedRow >= 0 && m_selectedRow < RowCount(); }
    // A press that needs a selected row: with none, a beep and a word on the status line.
    bool NeedSelection();
    void RemoveSelectedRow();
    void Remove(RemoveOperation operation);
    void Remember(const DuplicateRow& row);
    void PutBack();
    int FindStayingCopy(int row, const QString& moveTarget, QString& why) const;

    std::vector<DuplicateRow> m_rows;
    mutable std::vector<std::optional<TypeAndIcon>> m_icons; // beside m_rows
    int m_selectedRow = NoRow;
    bool m_shaded = false;
    bool m_visible = false;
    QString m_fileNameLabel;
    bool m_fileNameVisible = false;
    bool m_foldersIconVisible = false;
    QString m_rememberedPath;
    QDate m_rememberedDay;
    QObject* m_owner = nullptr;
    QStringList m_trees;
    QStringList m_realTrees; // beside m_trees; empty where a root could not be resolved
};
