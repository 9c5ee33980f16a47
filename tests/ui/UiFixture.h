// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every main-window test starts from: a program folder of its own with a settings file
// and a groups file, a fresh search state, a fake platform that records shell calls, and a
// display of 24 bits, on which the logo is revealed step by step.

#include "search/ProgramFolder.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "shell/ColourDepthHooks.h"
#include "shell/Startup.h"
#include "ui/ToolbarDrawing.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

namespace UiFixture {

// Any order of 1 to 64 reveals evenly; this one is scrambled so that a test that reads the
// numbers wrongly cannot pass by luck.
inline RevealOrderTable ScrambledOrder() {
    RevealOrderTable order{};
    for (int n = 0; n < 64; ++n)
        order[size_t(n)] = (n * 37) % 64 + 1;
    return order;
}

inline QByteArray SettingsText(bool withNumbers, const RevealOrderTable& order = ScrambledOrder()) {
    QByteArray text = "Do not remove this file. TM will not function properly without it.\r\n"
                      " 1 \r\n 1 \r\n 1 \r\n 1 \r\n\r\n";
    if (withNumbers)
        for (int n : order)
            text += " " + QByteArray::number(n) + " \r\n";
    return text;
}

inline void WriteFile(const QString& path, const QByteArray& content) {
    TestTree(QFileInfo(path).path()).File(path, content);
}

class Environment {
public:
    FakePlatform platform;
    std::unique_ptr<FreshProgram> fresh; // after the platform, so it ends first
    std::unique_ptr<QTemporaryDir> work;

    QString Home() const { return fresh->Home(); }
    // The run the test's window shows.
    RunRecord& Run() { return fresh->Run(); }
    // A folder for the files a test searches: the program folder is never searched.
    QString Work() const { return work->path() + QLatin1Char('/'); }

    // A fresh program folder for every test.
    void SetUp(bool withNumbers = true, bool withGroups = true) {
        fresh = std::make_unique<FreshProgram>();
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        QVERIFY(fresh->UseTempHome());
        QVERIFY(fresh->PrepareHome());
        WriteFile(Home() + "TM.ini", SettingsText(withNumbers));
        // The documents an installed program folder holds; a missing one is told to the user.
        WriteFile(Home() + "tm.html", "<html><body>Tidymoor</body></html>\r\n");
        WriteFile(Home() + "readme.rtf", "{\\rtf1 Tidymoor}\r\n");
        if (withGroups)
            WriteFile(Home() + "Groups.dat", "WARNING-Do not remove this file. Tidymoor requires "
                                             "this file at run-time.\r\nTemporary Files\r\n"
                                             "*.tmp;*.temp;\r\n");
        else
            QFile::remove(Home() + "Groups.dat");
        platform.Reset();
        fresh->UsePlatform(platform);
        SetColourDepthSource([] { return 16777216.0; });
    }
    void TearDown() {
        SetColourDepthSource({});
        fresh.reset();
        work.reset();
    }
};

// Answers the next modal window with action once it is up; Seen() tells whether one came.
// The watch ends with the object, so it never answers a window of a later test.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> action) : m_action(std::move(action)) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    bool Seen() const { return m_seen; }
    QString Title() const { return m_title; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->windowHandle() &&
            modal->windowHandle()->isExposed()) {
            m_seen = true;
            m_title = modal->windowTitle();
            QPointer<QWidget> still(modal);
            m_action(modal);
            // A failed check inside the action must not leave the test waiting on the window.
            if (still && still->isVisible()) {
                if (auto* dialog = qobject_cast<QDialog*>(still.data()))
                    dialog->reject();
                else
                    still->close();
            }
        } else if (++m_polls < 10000) {
            m_timer.start();
        }
    }
    std::function<void(QWidget*)> m_action;
    QTimer m_timer;
    bool m_seen = false;
    int m_polls = 0;
    QString m_title;
};

} // namespace UiFixture
