#pragma once

#include "search/SearchHost.h"
#include "ui/WorkPanel.h"

#include <QWidget>

// Stands in the work area for a panel whose tool is not built yet: the panel's background,
// its name, and for a tool panel a Cancel that returns the window to idle as the tool's own
// Cancel will.
class PlaceholderPanel : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    PlaceholderPanel(PanelId id, QWidget* parent);

    PanelId Id() const { return m_id; }

private:
    void Cancel();

    PanelId m_id;
    int m_toolPanel = 0; // ResetSearch's panel number, 0 for the panels no toolbar command opens
};
