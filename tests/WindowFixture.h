// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a test of the real main window starts from, made once in initTestCase(): a program
// folder of its own holding a groups file, the home trash (XDG_DATA_HOME) below a folder the
// test owns when it sends files there, and a display of 24 bits. The colour-depth source goes
// back to the real display's when the fixture ends, also when a test case stops half-way.

#include "TestFixture.h"
#include "TestTree.h"
#include "groups/Groups.h"
#include "shell/ColourDepthHooks.h"

#include <QByteArray>
#include <QString>

// The groups file most window tests load: one group of text files.
inline QByteArray TextFileGroups() {
    return QByteArray(GroupsFileWarning) + "\r\nText Files\r\n*.txt\r\n";
}

class WindowFixture {
public:
    // fresh is the test's own; it may be declared before this fixture or after it.
    explicit WindowFixture(FreshProgram& fresh) : m_fresh(fresh) {}
    ~WindowFixture() { SetColourDepthSource({}); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // The program folder with that groups file, and the 24-bit display; false, the test failed
    // with the reason, when the folder cannot be made.
    bool SetUp(const QByteArray& groups = TextFileGroups()) {
        if (!m_fresh.UseTempHome() || !TestTree(m_fresh.Home()).File("Groups.dat", groups))
            return false;
        SetColourDepthSource([] { return 16777216.0; });
        return true;
    }
    // The home trash in folder/xdg/Trash, on the file system of the test's fixtures.
    void TrashBelow(const QString& folder) {
        m_fresh.SetEnv("XDG_DATA_HOME", (folder + QStringLiteral("/xdg")).toUtf8());
    }

private:
    FreshProgram& m_fresh;
};
