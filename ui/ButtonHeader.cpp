// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ButtonHeader.h"

#include "ui/Look.h"

#include <QPainter>
#include <QStyleOptionButton>

// Paints a table's headings as push buttons in the current style, over a plain ground that stays
// uncovered in section m_bare.
ButtonHeader::ButtonHeader(QWidget* parent, int bare)
    : QHeaderView(Qt::Horizontal, parent), m_bare(bare) {}

void ButtonHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
    painter->fillRect(rect, QColor(Colour::LightGrey));
    if (section == m_bare)
        return;
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = rect;
    // Replaces the state that initFrom took from the widget, so its focus or hover does not alter
    // a heading.
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.text = model()->headerData(section, orientation()).toString();
    style()->drawControl(QStyle::CE_PushButton, &button, painter, this);
}
