// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FolderList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtMath>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// The folder lists offer hidden folders too, so that one can be chosen as a start folder, but
// after the others.
class FolderOrderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;

    // The subfolders listed under the open folder, top to bottom.
    static QStringList Listed(FolderList& list) {
        QStringList names;
        for (QTreeWidgetItemIterator it(&list); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->data(0, Qt::UserRole).toString() != list.Path())
                names << (*it)->text(0);
        return names;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + "/";
        for (const char* name : {"b", "A", ".config", ".Cache", "c", ".local/share"})
            QVERIFY(QDir().mkpath(m_root + "top/" + name));
        QFile file(m_root + "top/.profile");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(m_root + "top/A", m_root + "top/.linked"));
    }

    void hiddenFoldersComeLast() {
        FolderList list(nullptr);
        QVERIFY(list.SetPath(m_root, m_root + "top/"));
        QCOMPARE(Listed(list),
                 QStringList({"A", "b", "c", ".Cache", ".config", ".linked", ".local"}));
    }

    // A hidden folder opens like any other and shows its own subfolders.
    void hiddenFolderCanBeOpened() {
        FolderList list(nullptr);
        list.resize(200, 300);
        QVERIFY(list.SetPath(m_root, m_root + "top/"));
        QSignalSpy clicked(&list, &FolderList::FolderClicked);
        QTreeWidgetItem* item = list.ItemFor(m_root + "top/.local/");
        QVERIFY(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
        QCOMPARE(list.Path(), m_root + "top/.local/");
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(Listed(list), QStringList({"share"}));
    }

    // Every side of the list's frame is drawn, also at a fractional scale where the list sits
    // on half device pixels and its scroll bar and viewport are rounded over the frame (the
    // scaled CTest entries run this at 1.25 and 1.5).
    void frameWholeAtTheScale() {
        QWidget top;
        top.resize(220, 360);
        auto* list = new FolderList(&top);
        list->setGeometry(12, 135, 180, 199);
        for (int i = 0; i < 40; ++i)
            list->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::number(i))));
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        const QImage image = top.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int left = qCeil(12 * ratio);
        const int up = qCeil(135 * ratio);
        const int right = qFloor(192 * ratio) - 1;
        const int down = qFloor(334 * ratio) - 1;
        const int midX = (left + right) / 2;
        const int midY = (up + down) / 2;
        // The left side has always been whole: the others must match it.
        const QColor frame = image.pixelColor(left, midY);
        QVERIFY(frame != image.pixelColor(left - 1, midY));
        QCOMPARE(image.pixelColor(midX, up), frame);
        QCOMPARE(image.pixelColor(right, midY), frame);
        QCOMPARE(image.pixelColor(midX, down), frame);
        QCOMPARE(image.pixelColor(right, down), frame);
    }
};

QTEST_MAIN(FolderOrderTest)
#include "tst_folderorder.moc"
