/*
 * Builds a simple panel from a set of fixed facts looked up by its id: object name, caption,
 * colours and tool number. The tool number decides the rest: when it is not 0, the constructor
 * adds a note and a Cancel button, whose click resets that tool's search, puts the toolbar in mode
 * 1 and hides the panel. The looked-up facts are used once; only the id and the tool number are
 * kept.
 */
#include "ui/PlaceholderPanel.h"

#include "search/SearchState.h"
#include "ui/Fonts.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

// What sets one panel apart from another. The strings are literals, so the bare pointers stay
// valid; a toolPanel of 0 means no note and no Cancel.
struct PanelLook {
    const char* name;
    const char* caption;
    QColor background;
    QColor text;
    int toolPanel;
};

PanelLook LookOf(PanelId id) {
    const QColor white(255, 255, 255), grey(0xC0, 0xC0, 0xC0), darkBlue(0, 0, 0x80);
    const QColor black(0, 0, 0);
    switch (id) {
    case PanelId::Results2Frame:
        return {"Results2Frame", "Results", white, black, 0};
    case PanelId::QuickFrame:
        return {"QuickFrame", "Quick Clean", white, black, QuickCleanPanel};
    case PanelId::StatsFrame:
        return {"StatsFrame", "Disk Information", white, black, DiskInfoPanel};
    case PanelId::DuplicateSearchFrame:
        return {"DuplicateSearchFrame", "Duplicate Search", white, black, DuplicateSearchPanel};
    case PanelId::LogFrame:
        return {"LogFrame", "Search Log", grey, black, 0};
    case PanelId::ResultsFrame:
        return {"ResultsFrame", "Search Summary", darkBlue, white, 0};
    case PanelId::FileSearchFrame:
        return {"FileSearchFrame", "File Search", white, black, FileSearchPanel};
    case PanelId::MainFrame:
        // Leaves the switch for the return below it, which also serves an id that matches no case.
        break;
    }
    return {"MainFrame", "", grey, black, 0};
}

} // namespace

PlaceholderPanel::PlaceholderPanel(PanelId id, QWidget* parent) : QWidget(parent), m_id(id) {
    const PanelLook look = LookOf(id);
    m_toolPanel = look.toolPanel;
    setObjectName(QLatin1String(look.name));
    setFixedSize(Twips(7200), Twips(4305));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look.background);
    // The child labels inherit this palette, so the caption takes the text colour as well: white
    // on dark blue for ResultsFrame.
    palette.setColor(QPalette::WindowText, look.text);
    setPalette(palette);

    auto* caption = new QLabel(QLatin1String(look.caption), this);
    caption->setFont(ArialFont(12, true));
    caption->setGeometry(Twips(300), Twips(240), Twips(6600), Twips(400));

    // Cancel is reachable only through this button, so ResetSearch is not called from here with 0.
    if (m_toolPanel != 0) {
        auto* note = new QLabel(QStringLiteral("This tool is not available in this build."), this);
        note->setGeometry(Twips(300), Twips(720), Twips(6600), Twips(300));
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
        cancel->setObjectName(QStringLiteral("Cancel"));
        cancel->setGeometry(Twips(5880), Twips(3780), Twips(1095), Twips(375));
        connect(cancel, &QPushButton::clicked, this, &PlaceholderPanel::Cancel);
    }
}

void PlaceholderPanel::Cancel() {
    ResetSearch(m_toolPanel);
    TheHost().SetToolbarMode(1);
    // Hides without deleting, so the panel can be shown again.
    hide();
}
