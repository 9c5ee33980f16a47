// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a test starts from: a fresh search state, the host and the platform it chose, and a
// program folder of its own. Everything it changed is put back when the fixture ends, so a
// test that fails half-way leaves nothing behind for the next one.
//
// Held for one test (made in init(), ended in cleanup()), or for the whole test case: made in
// initTestCase() with the folder and the variables, Renew() and the host and platform in
// init(), EndTest() in cleanup().

#include "search/RunRecord.h"
#include "search/SearchHost.h"
#include "search/Walker.h"
#include "shell/WindowPanels.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class Platform;
class ToolEvents;

// A walk's sink that hands every file to a test's function.
class CallbackSink : public FileSink {
public:
    explicit CallbackSink(std::function<void(const FoundFile&)> take) : m_take(std::move(take)) {}
    void Take(const FoundFile& file) override { m_take(file); }

private:
    std::function<void(const FoundFile&)> m_take;
};

class FreshProgram {
public:
    FreshProgram();
    ~FreshProgram();
    FreshProgram(const FreshProgram&) = delete;
    FreshProgram& operator=(const FreshProgram&) = delete;

    // Installed until the fixture ends; without one the engine keeps its silent host and the
    // real Linux platform. The window's steps go through the shell's PanelDirector to host
    // when it is also a WindowPanels, and nowhere otherwise.
    void UseHost(SearchHost& host);
    void UsePlatform(Platform& platform);

    // The program folder: TIDYMOOR_HOME names folder (made or not, as the test wants it).
    void UseHome(const QString& folder);
    // The same in a temporary folder the fixture owns; false when it cannot be made.
    bool UseTempHome();
    // "/"-ended; empty while no folder was chosen.
    QString Home() const { return m_home; }
    // Resolves the program folder anew and seeds it with the installed defaults, as the
    // program's start does; false, with the reason logged, when it cannot.
    bool PrepareHome();

    // Any other variable the test points somewhere (XDG_DATA_HOME, HOME, ...): set now, given
    // back its old value (or unset again) when the fixture ends.
    void SetEnv(const char* name, const QByteArray& value);

    // The run a test starts, counts in and asserts on, as the window's owner lends it one;
    // made anew with the search state.
    RunRecord& Run() { return m_run; }
    const RunRecord& Run() const { return m_run; }

    // The next test on the same fixture: the search state and the run anew, nothing else
    // touched.
    void Renew();
    // What one test installed goes back: the search log closed, the match hook, the host and
    // the platform taken away. The folder and the variables stay for the next test.
    void EndTest();

private:
    struct SavedEnv {
        QByteArray name;
        std::optional<QByteArray> value;
    };

    RunRecord m_run;
    bool m_hostSet = false;
    WindowPanels m_noWindow;
    std::unique_ptr<ToolEvents> m_director;
    bool m_platformSet = false;
    QString m_home;
    std::unique_ptr<QTemporaryDir> m_tempHome;
    QList<SavedEnv> m_env;
};
