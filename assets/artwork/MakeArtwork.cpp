// SPDX-License-Identifier: GPL-3.0-or-later
// Draws Tidymoor's artwork: the six toolbar icons, the logo, the main panel's texture tile,
// the window background, the window icon, the folder picture and the pictures of the small
// windows. The PNGs it writes are committed next to it, so a build never needs this program;
// run it again (cmake --build build --target artwork) after changing a drawing.
//
// The toolbar icons are pixel drawings on the toolbar grey: the main window shows only their
// pure black pixels in the normal and disabled looks and every other colour only while the
// mouse is over an icon. So outlines are pure black, nothing else is, and the ground is
// exactly the toolbar grey.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor Ground(0xC0, 0xC0, 0xC0);
const QColor Black(0, 0, 0);
// Colours inside the icons; none of them is pure black.
const QColor Ink(0x20, 0x20, 0x28);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor PaperShade(0xE4, 0xE4, 0xE8);
const QColor PageTint(0xFF, 0xF0, 0xB8);
const QColor Glass(0x7C, 0xC4, 0xF4);
const QColor GlassDeep(0x2E, 0x78, 0xC8);
const QColor Blue(0x18, 0x48, 0xD8);
const QColor BlueLight(0x58, 0x88, 0xF8);
const QColor Red(0xE0, 0x18, 0x18);
const QColor Steel(0x78, 0x80, 0x88);
const QColor SteelLight(0xA8, 0xB0, 0xB8);
const QColor Leather(0x8C, 0x50, 0x28);
const QColor LeatherLight(0xB0, 0x70, 0x40);
const QColor Gold(0xE8, 0xB8, 0x30);
const QColor Green(0x20, 0xC0, 0x40);

QImage NewIcon() {
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Ground);
    return img;
}

// Pixel-exact painting: no antialiasing, so every outline pixel is exactly black.
struct Pixels {
    QImage& img;
    explicit Pixels(QImage& i) : img(i) {}
    void Set(int x, int y, const QColor& c) {
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
            img.setPixelColor(x, y, c);
    }
    QColor At(int x, int y) const { return img.pixelColor(x, y); }
    void HLine(int x0, int x1, int y, const QColor& c) {
        for (int x = x0; x <= x1; ++x)
            Set(x, y, c);
    }
    void VLine(int x, int y0, int y1, const QColor& c) {
        for (int y = y0; y <= y1; ++y)
            Set(x, y, c);
    }
    void Fill(int x0, int y0, int x1, int y1, const QColor& c) {
        for (int y = y0; y <= y1; ++y)
            HLine(x0, x1, y, c);
    }
    // A filled box with a one-pixel black border, corners included.
    void Box(int x0, int y0, int x1, int y1, const QColor& fill) {
        Fill(x0, y0, x1, y1, fill);
        HLine(x0, x1, y0, Black);
        HLine(x0, x1, y1, Black);
        VLine(x0, y0, y1, Black);
        VLine(x1, y0, y1, Black);
    }
    // The same with the four corner pixels left to the ground: a softer box.
    void RoundBox(int x0, int y0, int x1, int y1, const QColor& fill, const QColor& ground) {
        Box(x0, y0, x1, y1, fill);
        Set(x0, y0, ground);
        Set(x1, y0, ground);
        Set(x0, y1, ground);
        Set(x1, y1, ground);
        Set(x0 + 1, y0 + 1, Black);
        Set(x1 - 1, y0 + 1, Black);
        Set(x0 + 1, y1 - 1, Black);
        Set(x1 - 1, y1 - 1, Black);
    }
    void Line(int x0, int y0, int x1, int y1, const QColor& c) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Set(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // A disc of centre (cx, cy) and radius r in half pixels, filled, with a black rim: the
    // pixel centres inside r form the disc, those inside r + 1 but outside it the rim.
    void Disc(double cx, double cy, double r, const QColor& fill) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r - 1.0)
                    Set(x, y, fill);
                else if (d <= r)
                    Set(x, y, Black);
            }
    }
    // Pixels inside the region get the colour; a black outline goes round every pixel of the
    // region that touches the outside (four-neighbourhood), drawn outside the region.
    void Region(const std::function<bool(int, int)>& inside, const QColor& fill) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (inside(x, y))
                    Set(x, y, fill);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (inside(x, y))
                    continue;
                const bool touches =
                    inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1);
                if (touches)
                    Set(x, y, Black);
            }
    }
};

// 0: binoculars.
QImage Binoculars() {
    QImage img = NewIcon();
    Pixels p(img);
    // The hinge bar between the barrels and the focus wheel on it.
    p.Box(12, 6, 17, 12, Steel);
    p.Box(13, 3, 16, 6, SteelLight);
    // Eyepieces.
    p.Box(5, 2, 10, 7, Steel);
    p.Box(19, 2, 24, 7, Steel);
    p.HLine(6, 9, 3, SteelLight);
    p.HLine(20, 23, 3, SteelLight);
    // Barrels widening towards the objectives.
    p.Box(3, 7, 12, 19, Ink);
    p.Box(17, 7, 26, 19, Ink);
    p.VLine(5, 9, 17, Steel);
    p.VLine(19, 9, 17, Steel);
    // Objective lenses.
    p.Disc(8.0, 22.5, 7.0, GlassDeep);
    p.Disc(22.0, 22.5, 7.0, GlassDeep);
    p.Disc(8.0, 22.5, 4.0, Glass);
    p.Disc(22.0, 22.5, 4.0, Glass);
    // Rims of the inner glass are not outlines: tint them back to the deep glass.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const double d1 = std::hypot(x + 0.5 - 8.0, y + 0.5 - 22.5);
            const double d2 = std::hypot(x + 0.5 - 22.0, y + 0.5 - 22.5);
            if ((d1 > 3.0 && d1 <= 4.0) || (d2 > 3.0 && d2 <= 4.0))
                p.Set(x, y, GlassDeep);
        }
    // Glints.
    p.Set(6, 20, Paper);
    p.Set(7, 20, Paper);
    p.Set(6, 21, Paper);
    p.Set(20, 20, Paper);
    p.Set(21, 20, Paper);
    p.Set(20, 21, Paper);
    return img;
}

void Page(Pixels& p, int x0, int y0, int x1, int y1, int fold, bool lines) {
    p.Box(x0, y0, x1, y1, Paper);
    // Dog-ear at the top right.
    for (int i = 0; i < fold; ++i)
        p.HLine(x1 - fold + 1 + i, x1, y0 + i, Ground);
    p.Line(x1 - fold, y0, x1, y0 + fold, Black);
    p.VLine(x1 - fold, y0, y0 + fold, Black);
    p.HLine(x1 - fold, x1, y0 + fold, Black);
    for (int i = 1; i < fold; ++i)
        p.HLine(x1 - fold + 1, x1 - fold + i - 1, y0 + i, PaperShade);
    if (lines)
        for (int y = y0 + fold + 3; y < y1 - 2; y += 3)
            p.HLine(x0 + 3, (y % 2) ? x1 - 3 : x1 - 6, y, Black);
}

// 1: two overlapping pages.
QImage TwoPages() {
    QImage img = NewIcon();
    Pixels p(img);
    // The copy behind is tinted, so the two read as two documents and not one.
    Page(p, 3, 2, 18, 22, 5, false);
    p.Fill(4, 8, 17, 21, PageTint);
    for (int x = 4; x <= 12; ++x)
        for (int y = 3; y < 8; ++y)
            if (p.At(x, y) == Paper)
                p.Set(x, y, PageTint);
    for (int y = 10; y < 21; y += 3)
        p.HLine(6, 15, y, Steel);
    Page(p, 11, 7, 26, 27, 5, true);
    return img;
}

// 2: a page with a round lens and a blue bar.
QImage PageLensBar() {
    QImage img = NewIcon();
    Pixels p(img);
    Page(p, 4, 2, 22, 27, 5, false);
    // The blue bar across the foot of the page: how full the drive is.
    p.Box(7, 20, 19, 24, Paper);
    p.Fill(8, 21, 15, 23, Blue);
    p.HLine(8, 15, 21, BlueLight);
    // The lens over the top of the page, with its handle to the lower right.
    p.Disc(11.5, 11.5, 6.0, Glass);
    p.Set(9, 9, Paper);
    p.Set(10, 9, Paper);
    p.Set(9, 10, Paper);
    for (int i = 0; i < 8; ++i) {
        p.Set(16 + i, 16 + i, Black);
        p.Set(17 + i, 16 + i, Leather);
        p.Set(18 + i, 16 + i, Black);
        p.Set(16 + i, 17 + i, Black);
    }
    p.Set(25, 24, Black);
    p.Set(25, 25, Black);
    p.Set(24, 25, Black);
    return img;
}

// 3: a wristwatch with a red hand.
QImage Wristwatch() {
    QImage img = NewIcon();
    Pixels p(img);
    // Strap above and below the case.
    p.Box(10, 0, 19, 8, Leather);
    p.Box(10, 21, 19, 29, Leather);
    for (int y = 2; y <= 27; y += 3)
        if (y < 8 || y > 21)
            p.HLine(11, 18, y, LeatherLight);
    // Crown on the right.
    p.Box(25, 13, 27, 16, Gold);
    // Case and face.
    p.Disc(15.0, 15.0, 11.0, Gold);
    p.Disc(15.0, 15.0, 9.0, Paper);
    // Hour marks.
    p.VLine(15, 7, 8, Black);
    p.VLine(14, 21, 22, Black);
    p.HLine(7, 8, 15, Black);
    p.HLine(21, 22, 14, Black);
    p.Set(19, 9, Black);
    p.Set(10, 20, Black);
    p.Set(9, 10, Black);
    p.Set(20, 19, Black);
    // The hour hand, and the red minute hand sweeping to the lower right.
    p.Line(15, 15, 11, 11, Black);
    p.Line(14, 15, 11, 12, Black);
    p.Line(15, 15, 19, 19, Red);
    p.Line(16, 15, 20, 19, Red);
    p.Set(15, 15, Black);
    p.Set(14, 14, Black);
    return img;
}

// 4: a printer.
QImage Printer() {
    QImage img = NewIcon();
    Pixels p(img);
    // Paper going in at the back.
    p.Box(8, 2, 21, 11, Paper);
    p.HLine(10, 19, 5, Black);
    p.HLine(10, 17, 8, Black);
    // The body.
    p.RoundBox(2, 10, 27, 22, SteelLight, Ground);
    p.HLine(3, 26, 11, Paper);
    p.Fill(3, 18, 26, 21, Steel);
    p.HLine(3, 26, 17, Black);
    // Status light and buttons.
    p.Box(21, 13, 23, 15, Green);
    p.Box(17, 13, 19, 15, Steel);
    // The printed sheet coming out at the front.
    p.Box(7, 19, 22, 28, Paper);
    p.HLine(9, 20, 22, Black);
    p.HLine(9, 17, 25, Black);
    return img;
}

// 5: a blue question mark.
QImage QuestionMark() {
    QImage img = NewIcon();
    Pixels p(img);
    // The hook: a thick ring open at the lower left, then the stem and the dot.
    auto hook = [](int x, int y) {
        const double cx = 15.0, cy = 10.0;
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const double a = std::atan2(y + 0.5 - cy, x + 0.5 - cx); // 0 right, +pi/2 down
        const bool ring = d >= 3.6 && d <= 7.6 && !(a > 1.75 && a < 3.2);
        const bool neck = x >= 13 && x <= 16 && y >= 14 && y <= 19;
        return ring || neck;
    };
    auto dot = [](int x, int y) { return x >= 13 && x <= 16 && y >= 23 && y <= 26; };
    p.Region([&](int x, int y) { return hook(x, y) || dot(x, y); }, Blue);
    // Light along the upper edge of the hook.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const double d = std::hypot(x + 0.5 - 15.0, y + 0.5 - 10.0);
            const double a = std::atan2(y + 0.5 - 10.0, x + 0.5 - 15.0);
            if (d > 5.6 && d <= 6.6 && a < -0.3 && a > -2.6)
                p.Set(x, y, BlueLight);
        }
    p.Set(13, 23, BlueLight);
    p.Set(14, 23, BlueLight);
    return img;
}

// The emblem: a sun over rolling moorland, one gust of tidied air over it. Used in the logo,
// the window icon and the small windows.
void DrawEmblem(QPainter& g, const QRectF& r) {
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(r, r.width() * 0.18, r.height() * 0.18);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(0x2A, 0x5C, 0xB8));
    sky.setColorAt(0.55, QColor(0x8E, 0xC2, 0xF0));
    sky.setColorAt(1.0, QColor(0xE8, 0xF2, 0xFA));
    g.fillPath(clip, sky);
    g.setClipPath(clip);

    const double w = r.width(), h = r.height();
    auto at = [&](double fx, double fy) { return QPointF(r.left() + fx * w, r.top() + fy * h); };

    QRadialGradient sun(at(0.66, 0.36), w * 0.16);
    sun.setColorAt(0.0, QColor(0xFF, 0xF4, 0xC0));
    sun.setColorAt(0.7, QColor(0xFF, 0xC8, 0x40));
    sun.setColorAt(1.0, QColor(0xFF, 0xC8, 0x40, 0));
    g.setPen(Qt::NoPen);
    g.setBrush(sun);
    g.drawEllipse(at(0.66, 0.36), w * 0.16, w * 0.16);

    QPainterPath far;
    far.moveTo(at(0.0, 0.62));
    far.cubicTo(at(0.22, 0.48), at(0.42, 0.50), at(0.6, 0.60));
    far.cubicTo(at(0.75, 0.66), at(0.9, 0.52), at(1.0, 0.55));
    far.lineTo(at(1.0, 1.0));
    far.lineTo(at(0.0, 1.0));
    g.fillPath(far, QColor(0x7A, 0x5C, 0x9A)); // heather

    QPainterPath near;
    near.moveTo(at(0.0, 0.80));
    near.cubicTo(at(0.25, 0.66), at(0.55, 0.70), at(0.72, 0.78));
    near.cubicTo(at(0.85, 0.84), at(0.95, 0.74), at(1.0, 0.74));
    near.lineTo(at(1.0, 1.0));
    near.lineTo(at(0.0, 1.0));
    QLinearGradient grass(at(0, 0.7), at(0, 1.0));
    grass.setColorAt(0.0, QColor(0x5A, 0x9A, 0x3C));
    grass.setColorAt(1.0, QColor(0x2E, 0x60, 0x24));
    g.fillPath(near, grass);

    QPen gust(QColor(255, 255, 255, 230), std::max(1.5, w * 0.045), Qt::SolidLine, Qt::RoundCap);
    g.setPen(gust);
    g.setBrush(Qt::NoBrush);
    QPainterPath wind;
    wind.moveTo(at(0.14, 0.30));
    wind.cubicTo(at(0.32, 0.22), at(0.44, 0.36), at(0.58, 0.26));
    wind.cubicTo(at(0.64, 0.22), at(0.62, 0.14), at(0.56, 0.16));
    g.drawPath(wind);
    QPainterPath wind2;
    wind2.moveTo(at(0.22, 0.42));
    wind2.cubicTo(at(0.34, 0.38), at(0.42, 0.46), at(0.50, 0.42));
    g.setPen(
        QPen(QColor(255, 255, 255, 190), std::max(1.2, w * 0.032), Qt::SolidLine, Qt::RoundCap));
    g.drawPath(wind2);

    g.setClipping(false);
    g.setPen(QPen(QColor(0x1C, 0x2C, 0x48), std::max(1.0, w * 0.025)));
    g.setBrush(Qt::NoBrush);
    g.drawPath(clip);
    g.restore();
}

QFont Face(double pixelSize, int weight, bool italic = false) {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont Sans(double pixelSize, int weight) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A plaque with a soft bevel, the ground of the logo and the headings.
void Plaque(QPainter& g, const QRect& r, const QColor& top, const QColor& bottom) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    g.fillRect(r, fill);
    g.setPen(QColor(255, 255, 255, 200));
    g.drawLine(r.topLeft(), r.topRight());
    g.drawLine(r.topLeft(), r.bottomLeft());
    g.setPen(QColor(0x50, 0x50, 0x58));
    g.drawLine(r.bottomLeft(), r.bottomRight());
    g.drawLine(r.topRight(), r.bottomRight());
}

// The word "Tidymoor" with a darker shadow line under it.
void Wordmark(QPainter& g, const QPointF& baseline, double size, const QColor& colour) {
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath word;
    word.addText(baseline, Face(size, QFont::Bold), QStringLiteral("Tidymoor"));
    g.translate(1.2, 1.6);
    g.fillPath(word, QColor(0, 0, 0, 70));
    g.translate(-1.2, -1.6);
    QLinearGradient ink(QPointF(0, baseline.y() - size * 0.75), QPointF(0, baseline.y()));
    ink.setColorAt(0.0, colour.lighter(135));
    ink.setColorAt(1.0, colour);
    g.fillPath(word, ink);
    g.restore();
}

// The logo on the main panel: 338 x 86.
QImage Logo() {
    QImage img(338, 86, QImage::Format_RGB32);
    img.fill(QColor(0xE6, 0xE6, 0xE2));
    QPainter g(&img);
    Plaque(g, img.rect(), QColor(0xF4, 0xF4, 0xF0), QColor(0xD8, 0xD8, 0xD4));
    g.setPen(QColor(0xA0, 0xA0, 0xA8));
    g.drawRect(QRect(3, 3, 331, 79));
    DrawEmblem(g, QRectF(10, 10, 66, 66));
    Wordmark(g, QPointF(88, 48), 44, QColor(0x1E, 0x3A, 0x6E));
    g.setRenderHint(QPainter::TextAntialiasing);
    const QString tagline = QStringLiteral("CLEARS THE CLUTTER FROM YOUR DISKS");
    QFont small = Sans(12, QFont::Bold);
    while (small.pixelSize() > 8 && QFontMetricsF(small).horizontalAdvance(tagline) > 232)
        small.setPixelSize(small.pixelSize() - 1);
    g.setFont(small);
    g.setPen(QColor(0x4A, 0x5A, 0x48));
    g.drawText(QRectF(90, 58, 236, 16), Qt::AlignLeft | Qt::AlignVCenter, tagline);
    g.setPen(QPen(QColor(0x7A, 0x5C, 0x9A), 2));
    g.drawLine(QPointF(90, 57), QPointF(324, 57));
    return img;
}

// A seeded hash, so the textures are the same on every run.
quint32 Hash(quint32 x, quint32 y, quint32 seed) {
    quint32 h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// The main panel's texture tile: 19 x 18, a fine linen weave in the window grey.
QImage Tile() {
    QImage img(19, 18, QImage::Format_RGB32);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 19; ++x) {
            int v = 0xC0;
            if ((x + y) % 4 == 0)
                v += 5;
            if ((x - y + 36) % 6 == 0)
                v -= 5;
            v += int(Hash(quint32(x), quint32(y), 7) % 7) - 3;
            img.setPixelColor(x, y, QColor(v, v, v + 2));
        }
    return img;
}

// The window's background picture: 500 x 105, brushed grey, quiet enough for the icons.
QImage Background() {
    QImage img(500, 105, QImage::Format_RGB32);
    for (int y = 0; y < 105; ++y) {
        const int band = int(Hash(0, quint32(y), 11) % 5) - 2;
        for (int x = 0; x < 500; ++x) {
            int v = 0xC0 + band + int(Hash(quint32(x / 7), quint32(y), 3) % 3) - 1;
            // Fade to the plain window grey at the left, where the picture meets the bare
            // window at the foot of the window.
            if (x < 24)
                v = 0xC0 + (v - 0xC0) * x / 24;
            img.setPixelColor(x, y, QColor(v, v, v + 1));
        }
    }
    return img;
}

QImage WindowIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    const double m = size * 0.04;
    DrawEmblem(g, QRectF(m, m, size - 2 * m, size - 2 * m));
    return img;
}

// The message form's picture: a round blue sign with a white question mark, 32 x 32.
QImage QuestionSign() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(12, 10), 22);
    fill.setColorAt(0.0, QColor(0x70, 0xA0, 0xF8));
    fill.setColorAt(1.0, QColor(0x14, 0x3C, 0xB0));
    g.setBrush(fill);
    g.setPen(QPen(QColor(0x0C, 0x24, 0x70), 1.2));
    g.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    g.setFont(Face(24, QFont::Bold));
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

// A heading picture: light lettering on the black of the small windows, with an optional
// line of small print under its rule.
QImage Heading(int w, int h, const QString& text, double size, const QString& smallPrint = {}) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    const int ruleY = smallPrint.isEmpty() ? h - 2 : h - 17;
    QPainterPath path;
    const QFont f = Face(size, QFont::Bold, true);
    const QFontMetricsF fm(f);
    path.addText(QPointF(2, (ruleY + fm.ascent() - fm.descent()) / 2.0), f, text);
    QLinearGradient ink(QPointF(0, 0), QPointF(0, ruleY));
    ink.setColorAt(0.0, QColor(0xFF, 0xE8, 0x90));
    ink.setColorAt(1.0, QColor(0xE0, 0x90, 0x20));
    g.fillPath(path, ink);
    g.setPen(QPen(QColor(0x9A, 0x7C, 0xBA), 1.5));
    g.drawLine(QPointF(2, ruleY), QPointF(w - 2, ruleY));
    if (!smallPrint.isEmpty()) {
        g.setFont(Sans(11, QFont::Bold));
        g.setPen(QColor(0xC8, 0xC8, 0xD0));
        g.drawText(QRectF(2, ruleY + 2, w - 4, h - ruleY - 2), Qt::AlignLeft | Qt::AlignVCenter,
                   smallPrint);
    }
    return img;
}

// The About window's product picture: the emblem on black, 64 x 64.
QImage ProductPicture() {
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter g(&img);
    DrawEmblem(g, QRectF(3, 3, 58, 58));
    return img;
}

// The support window's picture at the top of its grey band: an envelope, 40 x 30.
QImage Envelope() {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(0x80, 0x80, 0x80));
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF body(4.5, 5.5, 31, 20);
    g.setPen(QPen(QColor(0x20, 0x20, 0x28), 1));
    g.setBrush(QColor(0xF8, 0xF8, 0xF4));
    g.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center() + QPointF(0, 2));
    flap.lineTo(body.topRight());
    g.setBrush(QColor(0xE4, 0xE4, 0xE0));
    g.drawPath(flap);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xD0, 0x30, 0x30));
    g.drawEllipse(body.center() + QPointF(0, 2), 3, 3);
    return img;
}

// The folder picture that opens a file's folder, the same in every window: a manila folder
// with a sheet showing under its lid. Drawn on a 32 x 32 grid and scaled to the place it fills,
// so each size the windows show is drawn rather than resampled.
QImage FolderPicture(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(w / 32.0, h / 32.0);
    const QColor outline(0x8a, 0x64, 0x12);
    g.setPen(QPen(outline, 1));
    g.setBrush(QColor(0xe0, 0xb0, 0x3c));
    QPainterPath back;
    back.moveTo(2.5, 27.5);
    back.lineTo(2.5, 6.5);
    back.lineTo(11.5, 6.5);
    back.lineTo(14.5, 9.5);
    back.lineTo(27.5, 9.5);
    back.lineTo(27.5, 27.5);
    back.closeSubpath();
    g.drawPath(back);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(5.5, 11.5, 19, 8));
    QLinearGradient front(0, 14, 0, 28);
    front.setColorAt(0, QColor(0xff, 0xdc, 0x70));
    front.setColorAt(1, QColor(0xf0, 0xbc, 0x40));
    g.setPen(QPen(outline, 1));
    g.setBrush(front);
    QPainterPath lid;
    lid.moveTo(2.5, 27.5);
    lid.lineTo(7.5, 15.5);
    lid.lineTo(31.0, 15.5);
    lid.lineTo(27.5, 27.5);
    lid.closeSubpath();
    g.drawPath(lid);
    return img;
}

bool Save(const QImage& img, const QString& dir, const char* name) {
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    bool ok = true;
    ok &= Save(Binoculars(), dir, "IB0.png");
    ok &= Save(TwoPages(), dir, "IB1.png");
    ok &= Save(PageLensBar(), dir, "IB2.png");
    ok &= Save(Wristwatch(), dir, "IB3.png");
    ok &= Save(Printer(), dir, "IB4.png");
    ok &= Save(QuestionMark(), dir, "IB5.png");
    ok &= Save(Logo(), dir, "logo.png");
    ok &= Save(Tile(), dir, "tile.png");
    ok &= Save(Background(), dir, "background.png");
    ok &= Save(WindowIcon(48), dir, "tidymoor-48.png");
    ok &= Save(WindowIcon(128), dir, "tidymoor-128.png");
    ok &= Save(WindowIcon(256), dir, "tidymoor-256.png");
    ok &= Save(QuestionSign(), dir, "question.png");
    ok &= Save(Heading(150, 30, QStringLiteral("Support"), 22), dir, "support-heading.png");
    ok &= Save(Heading(226, 60, QStringLiteral("Tidymoor"), 34,
                       QStringLiteral("Clears the clutter from your disks")),
               dir, "about-heading.png");
    ok &= Save(ProductPicture(), dir, "product.png");
    ok &= Save(Envelope(), dir, "envelope.png");
    // The grid's and File Verification's folder picture, and the shorter one of the duplicate
    // review, whose band is lower.
    ok &= Save(FolderPicture(32, 32), dir, "folder.png");
    ok &= Save(FolderPicture(32, 28), dir, "folder-32x28.png");
    return ok ? 0 : 1;
}
