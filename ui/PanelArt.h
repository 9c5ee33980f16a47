// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Look.h"

#include <QColor>
#include <QFont>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPainter;
class QPixmap;
class QPoint;
class QPushButton;
class QRect;
class QSize;
class QString;
class QWidget;

// The drawn look the tool panels share: navy captions over a pale offset shadow, an italic
// title with a fading rule under it, and plain coloured boxes as frames and their shadows.
// Also the set-up they share: the white ground and the buttons of a control array.
namespace PanelArt {

// A caption with its top left at `at`: the text in `colour` over its shadow one pixel down
// and right.
void DrawCaption(QPainter& p, const QPoint& at, const QString& text, const QFont& font,
                 const QColor& colour = Colour::Navy);

// An empty, transparent picture of `size` at the pixel density of the screen `widget` shows
// on, so what is drawn into it stays sharp on a scaled screen.
QPixmap Canvas(const QWidget* widget, const QSize& size);

// A label showing a caption drawn once into a picture of the label's size; clicks pass
// through it to what lies below.
QLabel* CaptionLabel(QWidget* parent, const QRect& place, const QString& text, const QFont& font);

// Names a drop-down box for a screen reader. On this platform the reader hears a box's current
// text as its name and takes the field's name from the label the box is labelled by, so a box
// with no caption of its own gets an unseen one; a box the user types into hands the focus to
// its edit line, which is named too and given the box's description.
void NameComboBox(QComboBox* box, const QString& name);

// The panel's title in `font` made italic, shaded from steel to navy, over a rule that fades
// out to the right.
QLabel* TitleLabel(QWidget* parent, const QRect& place, const QString& text, QFont font);

// A box filled with one colour. PassThrough lets the mouse reach what lies below; Tracked keeps
// the mouse events for the panel that watches them.
enum class BoxMouse { PassThrough, Tracked };
QLabel* FilledBox(QWidget* parent, const QRect& place, const QColor& colour, BoxMouse mouse);

// A panel's white ground, which follows the mouse for its hints.
void PaintPanel(QWidget* panel);

// One button of a panel's control array: captioned (with its "&" key), placed, added to group
// as number id, and named by its caption without the "&", as every panel names its buttons, so
// that "Cancel" is found on each.
QPushButton* ArrayButton(QWidget* parent, QButtonGroup* group, int id, const char* caption,
                         const QRect& place);

} // namespace PanelArt
