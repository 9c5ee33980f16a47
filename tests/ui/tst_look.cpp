// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Artwork.h"
#include "ui/Look.h"

#include <QtTest>

// The one look: texts sized in whole pixels like the places laid out for them, one rule from
// twips to pixels, and the folder picture every window shows.
class LookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textSizes_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("hint") << TextSize::Hint << 9;
        QTest::newRow("normal") << TextSize::Normal << 11;
        QTest::newRow("medium") << TextSize::Medium << 12;
        QTest::newRow("counter") << TextSize::Counter << 13;
        QTest::newRow("bar") << TextSize::Bar << 15;
        QTest::newRow("title") << TextSize::Title << 21;
    }
    // A font sized in points would grow with the screen's dpi while the layout stays put.
    void textSizes() {
        QFETCH(double, points);
        QFETCH(int, pixels);
        for (bool bold : {false, true}) {
            const QFont font = ArialFont(points, bold);
            QCOMPARE(font.pixelSize(), pixels);
            QCOMPARE(font.pointSizeF(), -1.0);
            QCOMPARE(font.bold(), bold);
            QCOMPARE(font.family(), QString("Liberation Sans"));
        }
    }

    void twips_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("whole") << 7200 << 480;
        QTest::newRow("less than a pixel") << 14 << 0;
        QTest::newRow("two thirds over") << 1375 << 91;
        QTest::newRow("a third over") << 1268 << 84;
        QTest::newRow("left of the edge") << -400 << -26;
    }
    void twips() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(Twips(twips), pixels);
        QCOMPARE(Twips(twips, 30, twips, 45), QRect(pixels, 2, pixels, 3));
    }

    void folderPicture_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("grid and File Verification") << QSize(32, 32);
        QTest::newRow("duplicate review") << QSize(32, 28);
        QTest::newRow("any other") << QSize(16, 16);
    }
    // Transparent round the folder, manila inside it: a picture missing from the resources
    // would leave the place empty.
    void folderPicture() {
        QFETCH(QSize, size);
        const QImage picture = Artwork::FolderPicture(size).toImage();
        QCOMPARE(picture.size(), size);
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        const QColor body = picture.pixelColor(size.width() / 8, size.height() * 3 / 4);
        QCOMPARE(body.alpha(), 255);
        QVERIFY2(body.red() > 200 && body.green() > 150 && body.blue() < 100,
                 qPrintable(body.name()));
    }
};

QTEST_MAIN(LookTest)
#include "tst_look.moc"
