// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "platform/FakePlatform.h"
#include "ui/TypeIcon.h"

#include <QFile>
#include <QLabel>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The extent of the pixels that are not fully transparent.
QRect DrawnArea(const QImage& image) {
    // QRect starts out null, and uniting a null rectangle with another gives the other, so the
    // first drawn pixel sets the area. A fully transparent image returns an empty rectangle, which
    // iconSize checks for.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

// Both tests call ShowTypeAndIcon on the one text file written in initTestCase. iconSize reads the
// picture label's pixmap, survivesRepaint what the label paints in a shown window.
class TypeIconTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePlatform m_platform;
    QString m_text;

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_fresh.UsePlatform(m_platform);
        // Mime type comments are translated by the default locale; fixing it keeps the compared
        // text the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_text = m_dir.filePath("notes.txt");
        QFile f(m_text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text reaches the disk when f is destroyed at the end of this function, before the
        // first test reads the file.
        f.write("hello\n");
    }
    void cleanupTestCase() { m_fresh.EndTest(); }

    void iconSize_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("side");
        QTest::newRow("File Search") << 1 << 32;
        QTest::newRow("Duplicate Search") << 6 << 16;
    }
    // Drawn at the top-left corner at the mode's size, whatever the picture's own size.
    void iconSize() {
        QFETCH(int, mode);
        QFETCH(int, side);
        m_fresh.Run().Mode = SearchModeCode(mode);
        QLabel picture;
        // Larger than either icon size, so a picture drawn too large or centred would show up
        // outside the expected corner.
        picture.resize(48, 48);
        QLabel label;
        ShowTypeAndIcon(m_text, m_fresh.Run().SmallTypeIcons(), &picture, &label);

        QCOMPARE(label.text(), " " + QMimeDatabase().mimeTypeForName("text/plain").comment());
        const QImage image = picture.pixmap().toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        const QRect drawn = DrawnArea(image);
        QVERIFY(!drawn.isEmpty());
        // For side 16 a drawn area of 16x16 at 0,0 passes, while one 17 wide or starting at x 1
        // and 16 wide fails; the message gives the area found.
        QVERIFY2(QRect(0, 0, side, side).contains(drawn), qPrintable(QString("%1,%2 %3x%4")
                                                                         .arg(drawn.x())
                                                                         .arg(drawn.y())
                                                                         .arg(drawn.width())
                                                                         .arg(drawn.height())));
        // Guards against a speck passing as an icon: side 32 needs at least 17 drawn columns, side
        // 16 at least 9.
        QVERIFY(drawn.width() > side / 2);
    }

    // The drawing is the label's own picture: painting the label again shows the icon again,
    // in the corner and nowhere else.
    void survivesRepaint() {
        m_fresh.Run().Mode = SearchModeCode::NotUsedSince;
        QWidget window;
        window.resize(200, 60);
        auto* picture = new QLabel(&window);
        picture->setGeometry(4, 4, 40, 40);
        auto* label = new QLabel(&window);
        label->setGeometry(50, 14, 150, 20);
        ShowTypeAndIcon(m_text, m_fresh.Run().SmallTypeIcons(), picture, label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        picture->repaint();
        const QImage shown = picture->grab().toImage();
        // At pixel ratio 1 this is the last pixel of the 40x40 label, outside the 32x32 corner, so
        // it gives the plain background.
        const QRgb background = shown.pixel(39, 39);
        int inCorner = 0;
        int elsewhere = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != background)
                    ++(x < 32 && y < 32 ? inCorner : elsewhere);
        // The corner holds 32 * 32 = 1024 pixels; more than 50 must differ from the background to
        // count as an icon.
        QVERIFY(inCorner > 50);
        QCOMPARE(elsewhere, 0);
    }
};

QTEST_MAIN(TypeIconTest)
#include "tst_typeicon.moc"
