// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"

#include "platform/Platform.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "search/Walker.h"
#include "shell/PanelDirector.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileVerificationFields.h"
#include "tools/quickclean/QuickCleanFields.h"

#include <QFile>
#include <algorithm>

FreshProgram::FreshProgram() {
    // Starts from the defaults even when earlier code in the same process left the shared state
    // changed.
    Renew();
}

FreshProgram::~FreshProgram() {
    EndTest();
    // An entry without a value was unset before the test. It is unset again rather than set to an
    // empty string, which qEnvironmentVariableIsSet would still report as set.
    for (auto it = m_env.crbegin(); it != m_env.crend(); ++it) {
        if (it->value)
            qputenv(it->name.constData(), *it->value);
        else
            qunsetenv(it->name.constData());
    }
}

void FreshProgram::EndTest() {
    // The log first: closing it finishes the removals on the test's platform and may still
    // tell the test's host about a write that failed.
    CloseSearchLog();
    // The flags limit this to what the fixture installed itself, and clearing them lets cleanup()
    // and then the destructor both call it. SetToolEvents(nullptr) comes before the reset, so the
    // engine never holds a pointer to a destroyed director.
    if (m_hostSet) {
        SetHost(nullptr);
        SetToolEvents(nullptr);
        m_director.reset();
    }
    if (m_platformSet)
        SetPlatform(nullptr);
    m_hostSet = m_platformSet = false;
}

void FreshProgram::Renew() {
    // Each shared object is assigned a default value in place, so references to it held elsewhere
    // stay valid and see the new state. The environment, host and platform are not touched.
    m_run = RunRecord();
    ThePreferences() = Preferences();
    SetPathChosen(false);
    TheDriveFacts() = DriveFacts();
    FileSearchPanel() = FileSearchFields();
    FileVerificationPanel() = FileVerificationFields();
    QuickCleanPanel() = QuickCleanFields();
    DuplicateSearchPanel() = DuplicateSearchFields();
    DiskInfoPanel() = DiskInfoFields();
    SummaryPanel() = SummaryFields();
}

void FreshProgram::UseHost(SearchHost& host) {
    SetHost(&host);
    auto* window = dynamic_cast<WindowPanels*>(&host);
    // The director may refer to m_noWindow, which is declared before m_director and so is
    // destroyed after it.
    m_director = std::make_unique<PanelDirector>(window ? *window : m_noWindow);
    SetToolEvents(m_director.get());
    m_hostSet = true;
}

void FreshProgram::UsePlatform(Platform& platform) {
    SetPlatform(&platform);
    m_platformSet = true;
}

void FreshProgram::SetEnv(const char* name, const QByteArray& value) {
    const bool seen = std::any_of(m_env.cbegin(), m_env.cend(),
                                  [name](const SavedEnv& e) { return e.name == name; });
    // Only the first call for a name saves the old value. With X=1 outside, setting X to 2 and
    // then to 3 still gives back 1.
    if (!seen)
        m_env.append({name, qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt});
    qputenv(name, value);
}

void FreshProgram::UseHome(const QString& folder) {
    // m_home always ends in "/", the variable never gets that last one: "/tmp/p" and "/tmp/p/"
    // both give Home() "/tmp/p/" and TIDYMOOR_HOME "/tmp/p".
    m_home = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    SetEnv("TIDYMOOR_HOME", QFile::encodeName(m_home.chopped(1)));
}

bool FreshProgram::UseTempHome() {
    // A second call replaces the first folder, and the old QTemporaryDir removes its files as it
    // goes.
    m_tempHome = std::make_unique<QTemporaryDir>();
    if (!m_tempHome->isValid()) {
        qWarning("no temporary program folder: %s", qPrintable(m_tempHome->errorString()));
        return false;
    }
    UseHome(m_tempHome->path());
    return true;
}

bool FreshProgram::PrepareHome() {
    QString error;
    if (PrepareProgramFolder(&error))
        return true;
    qWarning("the program folder %s cannot be prepared: %s", qPrintable(m_home), qPrintable(error));
    return false;
}
