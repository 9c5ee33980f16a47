// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/ToolEvents.h"

class WindowPanels;

// Decides what the window shows after each step a tool reports: which panel comes to the
// front, which makes way, and the toolbar's mode. The one place that knows both the tools'
// steps and the window's panels.
class PanelDirector : public ToolEvents {
public:
    explicit PanelDirector(WindowPanels& window) : m_window(window) {}

    void Happened(const ToolEvent& event) override;
    bool CanListMatches() override;
    void FieldsReset(PanelId tool) override;
    void FileTypesChanged() override;

private:
    WindowPanels& m_window;
};
