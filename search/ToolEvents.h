// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/PanelId.h"

// What a tool did that the window follows. The engine only says what happened; which panel
// comes to the front, the toolbar's mode and the grid are the window shell's to decide.
enum class ToolStep {
    SearchStarted, // the tool's search runs: its summary replaces the tool's panel
    MatchesListed, // the search ended with matches in ResultTable for the grid to list
    ToolClosed,    // the tool's panel was closed and its fields reset
    SummaryClosed, // Done on the summary: every search tool's fields are reset next
    LogOpened,     // the search log's text is ready for the viewer
    LogClosed,
    GridClosed,     // the grid's Close: the grid's tools are reset next
    RemovalStarted, // the grid's Recycle All or Delete All works through the checked files
};

struct ToolEvent {
    ToolStep step;
    // The tool's own panel, for the steps of one tool; MainFrame for the shared panels.
    PanelId tool = PanelId::MainFrame;
};

class ToolEvents {
public:
    virtual ~ToolEvents() = default;

    virtual void Happened(const ToolEvent& event) { (void)event; }
    // Whether a search's matches can be listed in a grid; without one a grid search ends on
    // the summary like a one-at-a-time search.
    virtual bool CanListMatches() { return false; }
    // A tool's fields were reset to their defaults; what shows them should follow.
    virtual void FieldsReset(PanelId tool) { (void)tool; }
    // The groups file has changed: the three file-type fields' lists are filled again from it.
    // Their texts and tags have already been emptied in the panels' fields.
    virtual void FileTypesChanged() {}
};

ToolEvents& TheToolEvents();
void SetToolEvents(ToolEvents* events); // nullptr restores the silent default
