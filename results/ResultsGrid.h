// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/GridFill.h"
#include "search/RemoveFile.h"

#include <QString>
#include <Qt>
#include <array>
#include <functional>

struct RunRecord;

// The results grid without its widgets: eight visible rows over the table of the run it shows,
// the selection, the check marks and every action of the grid panel. Results2Frame forwards its
// clicks and keys here and shows what this holds, so tests press buttons by calling functions.
//
// The grid shows names and folders in lower case, as it always has; every action works on the
// path as it is on disk, taken from the table row behind the selection.
class ResultsGrid {
public:
    static constexpr int VisibleRows = 8;
    static constexpr int NoSelection = 9999;
    // SelectGridRow's argument that only takes the highlight off the current row.
    static constexpr int HighlightOff = 9998;

    enum class DetailsMode : quint8 { FileDetails = 0, SearchSummary = 1 };
    // The two shortened columns and their widths in twips.
    enum ColumnKind { FileNameColumn = 1, LocationColumn = 2 };
    static constexpr int FileNameLimitTwips = 2040;
    static constexpr int LocationLimitTwips = 2820;

    struct VisibleRow {
        bool checkEnabled = false;
        bool checked = false;
        QString fileNameTag; // the whole name, lower case
        QString locationTag; // the whole folder, lower case, "/"-ended
        QString fileName;    // the captions, shortened to their columns
        QString location;
        QString date;
        QString size;
    };

    // Shortens a caption to its column: the widget measures texts with the panel's font.
    using Shortener = std::function<QString(const QString& text, ColumnKind kind)>;

    // The grid shows run, which its owner keeps for as long as the grid lives.
    explicit ResultsGrid(RunRecord& run);

    void SetShortener(Shortener shortener) { m_shorten = std::move(shortener); }

    // The grid
    void FillResultsGrid(GridFill mode);
    void SelectGridRow(int row);
    // Up and Down move the selection, scrolling at the first and last visible row; other
    // keys do nothing.
    void ArrowWizard(Qt::Key key);
    // SearchScroll's change: the position is set and the visible rows follow.
    void SetScrollValue(int value);
    void ScrollChange();
    // A click on any of the four text cells of visible row i.
    void ClickRow(int i);
    // A click on the box of visible row i, which now shows `checked`.
    void CheckRow(int i, bool checked);
    // A click on CheckButton.
    void CheckAll();

    // The six buttons
    void Close();
    void Explore();
    void Properties();
    // Whether Move can go ahead; beeps when no file is selected. The Move To dialog does the
    // rest, on the table row MoveRow().
    bool BeginMove();
    void RecycleAll();
    void DeleteAll();

    void RemoveCheckedFiles(RemoveOperation how);
    // False when the selected file is no longer there: the user has been told, and the box
    // keeps the search summary.
    bool ShowFileDetails(DetailsMode mode);
    // The folder image.
    void OpenFolder();

    // What the panel shows
    const VisibleRow& Row(int i) const { return m_rows[size_t(i)]; }
    int GridSelection() const { return m_gridSelection; }
    // The row drawn in the selection colours, or NoSelection.
    int HighlightedRow() const { return m_highlightedRow; }
    int ScrollValue() const { return m_scrollValue; }
    int ScrollMax() const { return m_scrollMax; }
    bool ScrollEnabled() const { return m_scrollEnabled; }
    // The date column's header: "Access", "Modified" or "Created".
    const QString& DateHeader() const { return m_dateHeader; }
    const QString& FullPath() const { return m_fullPath; }
    const QString& ResultsInfo() const { return m_resultsInfo; }
    bool FoldersIconVisible() const { return m_foldersIconVisible; }
    bool IconPictureVisible() const;
    // Counts the selections that moved the focus to the grid area, so the widget can follow.
    int FocusRequests() const { return m_focusRequests; }
    // Whether CheckButton's next click removes the checks (it last placed them all).
    bool CheckAllToggle() const { return m_checkAllPlaced; }
    // A reset of the search: the next click places the checks again.
    void ClearCheckAllToggle() { m_checkAllPlaced = false; }
    // Status-line text while the mouse is over CheckButton.
    QString CheckButtonHint() const;

    // The selected file as it is on disk, and its ResultTable row; empty and -1 when no file
    // is selected.
    QString SelectedPath() const;
    int MoveRow() const;

    // The file the grid last opened for the user, put back to its day later.
    const QString& RememberedPath() const { return m_rememberedPath; }
    const QString& RememberedDay() const { return m_rememberedDay; }

private:
    void FillRow(int visible, int tableRow);
    void EmptyRow(int visible);
    void SetFullPath(const QString& text);
    void CarryOutPendingRestore();
    QString TableRowPath(int tableRow) const;
    QString Shorten(const QString& text, ColumnKind kind) const;

    RunRecord& m_run;
    Shortener m_shorten;
    std::array<VisibleRow, VisibleRows> m_rows;
    int m_gridSelection = NoSelection;
    int m_highlightedRow = NoSelection;
    int m_lastGridRow = HighlightOff;
    int m_scrollValue = 0;
    int m_scrollMax = 0;
    bool m_scrollEnabled = true;
    QString m_dateHeader = QStringLiteral("Access");
    QString m_fullPath;
    QString m_resultsInfo;
    bool m_foldersIconVisible = false;
    int m_focusRequests = 0;
    bool m_checkAllPlaced = false;
    QString m_rememberedPath;
    QString m_rememberedDay;
};

// FitToWidth's rule: a text within the limit is kept; otherwise characters come off its end,
// at least one, until the rest followed by "..." is within the limit.
QString FitTextToWidth(const QString& text, int limit,
                       const std::function<int(const QString&)>& widthOf);
