// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHeaderView>

// Column headings drawn as the raised buttons the tables' headings always were, standing on the
// light grey ground their rounded corners show. A heading does nothing when pressed. The section
// `bare`, if any, has no button: the ground shows there (the grid's box column, where the
// check-all picture stands).
class ButtonHeader : public QHeaderView {
public:
    explicit ButtonHeader(QWidget* parent = nullptr, int bare = -1);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;

private:
    int m_bare;
};
