// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PanelArt.h"

#include "ui/ShortcutFocus.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace PanelArt {

// Leaves the painter's font and pen changed, so a caller that goes on drawing sets its own again.
void DrawCaption(QPainter& p, const QPoint& at, const QString& text, const QFont& font,
                 const QColor& colour) {
    p.setFont(font);
    // Text is placed by its baseline, so the font's ascent is added to the top: with an ascent of
    // 12, a caption at (0, 0) has its baseline at y 12.
    const QPoint base = at + QPoint(0, QFontMetrics(font).ascent());
    // The shadow goes first, so the text covers it where the two overlap.
    p.setPen(Colour::CaptionShadow);
    p.drawText(base + QPoint(1, 1), text);
    p.setPen(colour);
    p.drawText(base, text);
}

QPixmap Canvas(const QWidget* widget, const QSize& size) {
    // Without a widget there is no screen to ask, and one device pixel per unit is used.
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    // A 100 x 20 picture at ratio 1.5 holds 150 x 30 pixels. Once the ratio is set on it, a
    // painter still works in the 100 x 20 units.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until it is filled.
    picture.fill(Qt::transparent);
    return picture;
}

namespace {

// A label showing a picture of its size, drawn once by paint; clicks pass through it.
template <typename Paint> QLabel* DrawnLabel(QWidget* parent, const QRect& place, Paint paint) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    QPixmap picture = Canvas(parent, place.size());
    {
        // The inner block ends the painter before the label is given the picture.
        QPainter p(&picture);
        paint(p);
    }
    label->setPixmap(picture);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

QLabel* CaptionLabel(QWidget* parent, const QRect& place, const QString& text, const QFont& font) {
    // Capturing by reference is sound here, since DrawnLabel runs the painting before it returns.
    QLabel* label = DrawnLabel(parent, place, [&](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawCaption(p, QPoint(0, 0), text, font);
    });
    // The picture holds the words; a screen reader gets them as text.
    label->setAccessibleName(text);
    return label;
}

// The box's object name and accessible description are read here, so both are set before this
// call. A second call renames the box but adds no second label.
void NameComboBox(QComboBox* box, const QString& name) {
    box->setAccessibleName(name);
    if (QLineEdit* edit = box->lineEdit()) {
        edit->setAccessibleName(name);
        edit->setAccessibleDescription(box->accessibleDescription());
    }
    QWidget* parent = box->parentWidget();
    if (!parent)
        return;
    // Only labels beside the box, in the same parent, count as its caption.
    const QList<QLabel*> labels = parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (std::any_of(labels.begin(), labels.end(), [box](QLabel* l) { return l->buddy() == box; }))
        return;
    auto* label = new QLabel(name, parent);
    label->setObjectName(box->objectName() + QStringLiteral("Name"));
    label->setBuddy(box);
    label->hide();
}

QLabel* TitleLabel(QWidget* parent, const QRect& place, const QString& text, QFont font) {
    return DrawnLabel(parent, place, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        font.setItalic(true);
        p.setFont(font);
        const QFontMetrics metrics(font);
        const QPoint base(2, metrics.ascent() + 1);
        p.setPen(Colour::CaptionShadow);
        p.drawText(base + QPoint(2, 2), text);
        // The gradient runs down the height of one text line, and a pen made from its brush
        // carries the shading into the letters.
        QLinearGradient fill(0, 0, 0, metrics.height());
        fill.setColorAt(0, Colour::Steel);
        fill.setColorAt(1, Colour::Navy);
        p.setPen(QPen(QBrush(fill), 1));
        p.drawText(base, text);
        QLinearGradient rule(0, 0, place.width(), 0);
        rule.setColorAt(0, Colour::Navy);
        rule.setColorAt(1, Qt::transparent);
        // With a line height of 30 in a label 200 wide, the rule is 196 wide and covers y 33 and
        // 34; a label under 35 high would cut it.
        p.fillRect(QRect(2, metrics.height() + 3, place.width() - 4, 2), rule);
    });
}

QLabel* FilledBox(QWidget* parent, const QRect& place, const QColor& colour, BoxMouse mouse) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    // The palette's window colour is painted only with this switched on.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    if (mouse == BoxMouse::PassThrough)
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    else
        label->setMouseTracking(true);
    return label;
}

void PaintPanel(QWidget* panel) {
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setMouseTracking(true);
}

QPushButton* ArrayButton(QWidget* parent, QButtonGroup* group, int id, const char* caption,
                         const QRect& place) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    // "&Cancel" is named "Cancel"; every "&" in the caption is dropped.
    button->setObjectName(QString::fromLatin1(caption).remove(QLatin1Char('&')));
    button->setGeometry(place);
    group->addButton(button, id);
    ShortcutFocus::Install(button);
    return button;
}

} // namespace PanelArt
