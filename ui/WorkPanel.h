// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/GridFill.h"
#include "search/PanelId.h"

#include <QStringList>

// What the main window asks of the panels of its work area. A panel is a QWidget built with
// its parent widget; it derives from this as well for the calls it takes part in, and the
// others do nothing. The load steps run in the window's load order, and a failed step stops
// the steps after it.
class WorkPanel {
public:
    virtual ~WorkPanel() = default;

    // Load step 2: the grid's selected-row marker and the pictures it shares.
    virtual void PrepareAtLoad() {}
    // Load step 8: the File Search criterion list.
    virtual void FillCriterionList() {}
    // Load step 9, and again whenever the groups change: the names for the file-type fields.
    virtual void FillFileTypes(const QStringList& groupNames) { (void)groupNames; }
    // Load step 10: the File Search folder list's first folder.
    virtual void ShowFirstFolder() {}
    // Load step 13: the Duplicate Search drive rows.
    virtual void FillDriveRows() {}

    // A toolbar command has just made the panel visible.
    virtual void Shown() {}
    // The walk has finished a folder, or a bulk action a file: live counters follow.
    virtual void RefreshCounters() {}
    // ResetSearch has reset the fields of that tool panel.
    virtual void PanelReset(PanelId panel) { (void)panel; }
    // The results grid: filled from ResultTable.
    virtual void FillResultsGrid(GridFill fillMode) { (void)fillMode; }
};
