// SPDX-License-Identifier: GPL-3.0-or-later
// Tools, Space Map... on the real main window.

#include "tools/spacemap/SpaceMapWindow.h"
#include "shell/MainWindow.h"
#include "ui/UiFixture.h"

#include <QAction>
#include <QtTest>

class TestSpaceMapMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_env.SetUp(); }
    void cleanup() { m_env.TearDown(); }

    // The map has a walk of its own, so a busy tool does not shut it out.
    void opensOneWindowInEveryMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("idle") << 1;
        QTest::newRow("busy") << 2;
        QTest::newRow("log view") << 3;
    }
    void opensOneWindowInEveryMode() {
        QFETCH(int, mode);
        MainWindow window(m_env.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SetToolbarMode(ToolbarModeCode(mode));
        QAction* option = window.Option("SpaceMapOption");
        QVERIFY(option);
        QVERIFY(option->isEnabled());
        option->trigger();
        auto* map = window.findChild<SpaceMapWindow*>();
        QVERIFY(map);
        QVERIFY(map->isVisible());
        QVERIFY(map->isWindow());
        option->trigger();
        QCOMPARE(window.findChildren<SpaceMapWindow*>().size(), 1);
    }

private:
    UiFixture::Environment m_env;
};

QTEST_MAIN(TestSpaceMapMenu)
#include "tst_spacemapmenu.moc"
