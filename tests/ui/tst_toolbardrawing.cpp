// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Artwork.h"
#include "ui/ToolbarDrawing.h"

#include <QtTest>

namespace {

// Pixel tables: each character is one pixel. K black, G grey, W white, R red, '.' the
// background grey of the pictures, 'o' the target's own colour.
constexpr QRgb Red = 0xFFFF0000;
// Differs from every other colour in the tables, so a pixel that still reads 'o' was not painted.
constexpr QRgb Own = 0xFF123456;

// Every character without a case of its own gives the target's colour, a mistyped one included.
QRgb ColourOf(char c) {
    switch (c) {
    case 'K':
        return Colour::Black;
    case 'G':
        return Colour::Grey;
    case 'W':
        return Colour::White;
    case 'R':
        return Red;
    case '.':
        return Colour::LightGrey;
    default:
        return Own;
    }
}

// Needs at least one row, and no row may be shorter than the first, which sets the width.
QImage FromTable(const QStringList& rows) {
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ColourOf(rows[y].at(x).toLatin1()));
    return image;
}

QStringList ToTable(const QImage& image) {
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A colour outside the table stays '?', so an unexpected blend shows up in the failed
            // comparison.
            char c = '?';
            for (char k : {'K', 'G', 'W', 'R', '.', 'o'})
                if (ColourOf(k) == p)
                    c = k;
            row += QLatin1Char(c);
        }
        rows << row;
    }
    return rows;
}

// Entries that are not given stay 0, which clears no pixel. The length is not checked, so the list
// must not be longer than the table.
RevealOrderTable Order(const QList<int>& first) {
    RevealOrderTable order{};
    for (int i = 0; i < first.size(); ++i)
        order[size_t(i)] = first[i];
    return order;
}

} // namespace

class ToolbarDrawingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paintIcon_data() {
        QTest::addColumn<int>("look");
        QTest::addColumn<QStringList>("expected");
        // The picture below, painted at (1, 1) on a 5 x 4 target of its own colour.
        QTest::newRow("normal: only the black pixels")
            << 1 << QStringList{"ooooo", "oKooo", "ooKoo", "ooooo"};
        // Column by column: the second black pixel's grey wins over the white the first one
        // put beside it, and the whites of the second one land right of it.
        QTest::newRow("disabled: engraved") << 3 << QStringList{"ooooo", "oGWoo", "ooGWo", "oooWo"};
        QTest::newRow("highlighted: every colour but the ground")
            << 4 << QStringList{"ooooo", "oKoRo", "ooKoo", "ooooo"};
        // The looks are plain numbers in these rows so that a value other than the three tested
        // above can be cast to IconLook.
        QTest::newRow("another look paints nothing")
            << 2 << QStringList{"ooooo", "ooooo", "ooooo", "ooooo"};
    }
    void paintIcon() {
        QFETCH(int, look);
        QFETCH(QStringList, expected);
        // Painted at (1, 1), the black pixels land on (1, 1) and (2, 2) and the red one on (3, 1).
        // Disabled, each black pixel turns grey, with white to its right and diagonally below: the
        // first puts white on (2, 1) and (2, 2), then the second makes (2, 2) grey and puts white
        // on (3, 2) and (3, 3).
        const QImage picture = FromTable({"K.R", ".K.", "..."});
        QImage target = FromTable({"ooooo", "ooooo", "ooooo", "ooooo"});
        PaintIcon(IconLook(look), target, picture, 1, 1, Colour::LightGrey);
        QCOMPARE(ToTable(target), expected);
    }

    void paintIconIgnoresPixelsThatAreNearlyBlack() {
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, Colour::Black);
        picture.setPixel(1, 0, 0xFF010101);
        QImage target = FromTable({"oooo", "oooo"});
        PaintIcon(IconLook::Normal, target, picture, 0, 0, Colour::LightGrey);
        QCOMPARE(ToTable(target), (QStringList{"Kooo", "oooo"}));
    }

    // The end point is left out: the first line covers x 0 to 2 and the second y 0 and 1. The
    // corner (3, 0) is therefore painted by the second line alone.
    void linesStopShortOfTheirEnd() {
        QImage target = FromTable({"oooo", "oooo", "oooo"});
        DrawLine(target, 0, 0, 3, 0, Colour::White);
        DrawLine(target, 3, 0, 3, 2, Colour::Grey);
        QCOMPARE(ToTable(target), (QStringList{"WWWG", "oooG", "oooo"}));
    }

    void copyBlockIsClippedToBothImages() {
        const QImage source = FromTable({"KR", "GW"});
        QImage target = FromTable({"ooo", "ooo"});
        // Of the 3 x 3 block at (2, 1) only one pixel lies within the target, and it takes the
        // source's (0, 0).
        CopyBlock(target, 2, 1, 3, 3, source, 0, 0);
        QCOMPARE(ToTable(target), (QStringList{"ooo", "ooK"}));
        // Starting from (1, 1) the source has a single pixel left, the white one. The rest of the
        // block must leave the target as it was.
        CopyBlock(target, 0, 0, 3, 3, source, 1, 1);
        QCOMPARE(ToTable(target), (QStringList{"Woo", "ooK"}));
    }

    void revealBrushBits_data() {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("rowBytes"); // the first byte of each of the 8 rows
        QTest::newRow("step 1 of 1 to 8: the first row black")
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 1
            << QList<int>{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // Entry n belongs to row (n - 1) / 8 and bit (n - 1) % 8, and a black pixel is a cleared
        // bit. So 10 clears bit value 2 of row 1, which turns 0xFF into 0xFD.
        QTest::newRow("pixel 1 is bit 1 of row 0, pixel 64 bit 128 of row 7")
            << QList<int>{1, 64, 10, 0, 0, 0, 0, 0} << 1
            << QList<int>{0xFE, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
        QTest::newRow("an entry of 0 clears no pixel")
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << 1
            << QList<int>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // Only the 9 at the end counts: it is the lowest bit of row 1 and gives 0xFE there.
        QTest::newRow("entries past 64 clear no pixel either")
            << QList<int>{65, 99, -3, 0, 0, 0, 0, 9} << 1
            << QList<int>{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        QTest::newRow("step 1 reads only its eight entries")
            << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 2} << 1
            << QList<int>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // Repeated entries clear the same bit again without effect. The 1s and 2s leave 0xFC in
        // row 0, and 17, the sixteenth entry, clears the lowest bit of row 2.
        QTest::newRow("step 2 reads sixteen")
            << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 17} << 2
            << QList<int>{0xFC, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    }
    void revealBrushBits() {
        QFETCH(QList<int>, order);
        QFETCH(int, step);
        QFETCH(QList<int>, rowBytes);
        const RevealBrushBits bits = MakeRevealBrush(Order(order), step);
        // Each row takes four bytes; the first holds the eight pixels and the other three must be
        // zero.
        for (int row = 0; row < 8; ++row) {
            QCOMPARE(int(bits[size_t(row * 4)]), rowBytes[row]);
            for (int pad = 1; pad < 4; ++pad)
                QCOMPARE(int(bits[size_t(row * 4 + pad)]), 0);
        }
    }

    void everyStepOfAPermutationAddsEightPixels() {
        RevealOrderTable order{};
        // 37 is odd and so shares no factor with 64, which makes the products hit each number from
        // 1 to 64 once: 1, 38, 11 and so on.
        for (int n = 0; n < 64; ++n)
            order[size_t(n)] = (n * 37) % 64 + 1;
        RevealPattern previous{};
        for (int step = 1; step <= 8; ++step) {
            const RevealPattern pattern = PatternOf(MakeRevealBrush(order, step));
            int black = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    black += pattern[size_t(y)][size_t(x)];
                    // A pixel revealed in one step must stay revealed in the next.
                    if (previous[size_t(y)][size_t(x)])
                        QVERIFY(pattern[size_t(y)][size_t(x)]);
                }
            QCOMPARE(black, 8 * step);
            previous = pattern;
        }
    }

    void patternRowsRunBottomUpAndBitsFromTheRight() {
        // Pixel 1 is the lowest bit of the first stored row: the bottom right of the brush.
        const RevealPattern pattern = PatternOf(MakeRevealBrush(Order({1, 16, 57}), 1));
        // Rows and bits are both mirrored: stored row r and bit b become pattern[7 - r][7 - b].
        // Entry 16 is row 1, bit 7, and so lands at pattern[6][0].
        QVERIFY(pattern[7][7]);
        QVERIFY(pattern[6][0]); // 16: row 1, bit 128
        QVERIFY(pattern[0][7]); // 57: row 7, bit 1
        int black = 0;
        for (const auto& row : pattern)
            for (bool b : row)
                black += b;
        // The entries that Order filled with 0 must not add pixels.
        QCOMPARE(black, 3);
    }

    // The normal and disabled looks show only an icon's pure black pixels, and the
    // highlighted look every pixel that is not the toolbar grey: an icon drawn with smoothed
    // outlines, or on another ground, would vanish or show a box.
    void theIconsAreOutlinedInBlackOnTheToolbarGrey() {
        for (int i = 0; i < 6; ++i) {
            const QImage icon = Artwork::ToolbarIcon(i);
            QCOMPARE(icon.size(), QSize(30, 30));
            int black = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x)
                    black += (icon.pixel(x, y) | 0xFF000000) == Colour::Black;
            // On failure the message gives the icon's index and its count of black pixels. The
            // alpha bits are set before comparing, so only the colour itself decides.
            QVERIFY2(black >= 60, qPrintable(QString("icon %1: %2").arg(i).arg(black)));
            QCOMPARE(icon.pixel(0, 29) | 0xFF000000, Colour::LightGrey);
        }
        QCOMPARE(Artwork::Logo().size(), QSize(338, 86));
        QCOMPARE(Artwork::Tile().size(), QSize(19, 18));
        QCOMPARE(Artwork::Background().size(), QSize(500, 105));
    }

    void revealCopiesTheSourceWhereTheBrushIsBlack() {
        RevealPattern pattern{};
        pattern[1][2] = true; // target pixel (2, 1), and (10, 1), (2, 9), ... repeating
        pattern[0][0] = true;
        QImage target(12, 3, QImage::Format_RGB32);
        target.fill(Own);
        QImage source(12, 3, QImage::Format_RGB32);
        source.fill(Red);
        // The copy starts at column 1 and its width runs one past the target's right edge, so it
        // also tests the clipping.
        RevealCopy(target, 1, 0, 12, 3, source, 0, 0, pattern);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) {
                // The pattern is aligned to the target's origin, not to the start of the copy: (2,
                // 1), (10, 1) and (8, 0) turn red. (0, 0) is black in the pattern too but lies
                // left of the copied area.
                const bool black = (x % 8 == 2 && y == 1) || (x % 8 == 0 && y == 0 && x > 0);
                QCOMPARE(target.pixel(x, y), black ? Red : Own);
            }
    }
};

QTEST_MAIN(ToolbarDrawingTest)
#include "tst_toolbardrawing.moc"
