// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EngineFixtures.h"
#include "TestFixture.h"
#include "platform/FakePlatform.h"
#include "search/Walker.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// What the tests of a tool's matcher share: a program folder of their own, a recording host,
// the fake platform, and one file presented to the matcher as the walk would hand it over.
class MatcherFixture {
protected:
    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    RecordingHost m_host;
    ::FindData m_facts; // what the walk saw of the presented file

    void SetUpCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_fresh.UseHome(m_root + "program");
        QVERIFY(m_fresh.PrepareHome());
    }
    void SetUp() {
        m_fresh.Renew();
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
    }
    void TearDown() { m_fresh.EndTest(); }

    // One entry named name in folder ("/"-ended), with these facts.
    void Present(const QString& folder, const QString& name, quint64 size,
                 RawTime access = DaysFromToday(-1), RawTime creation = DaysFromToday(-1),
                 RawTime write = DaysFromToday(-1)) {
        m_folder = folder;
        m_name = name;
        m_path = folder + name;
        m_facts = ::FindData();
        m_facts.name = name;
        m_facts.size = size;
        m_facts.lastAccessTime = access;
        m_facts.creationTime = creation;
        m_facts.lastWriteTime = write;
    }
    // A real file below the fixture's folder, described as the walk describes it.
    QString PresentReal(const QString& relative, const QByteArray& content) {
        const QString path = m_root + relative;
        WriteFixture(path, content);
        const QFileInfo info(path);
        Present(info.path() + QLatin1Char('/'), info.fileName(), quint64(content.size()));
        ThePlatform().Describe(path, m_facts);
        return path;
    }
    // The run the matchers count into and list in.
    RunRecord& Run() { return m_fresh.Run(); }
    // The presented file as the walk hands it over; it lives as long as the fixture's fields.
    FoundFile Found() const { return {m_facts, m_folder, m_name, m_path, m_noRoot, m_noRoot}; }

private:
    QString m_folder, m_name, m_path;
    const QString m_noRoot;
    FreshProgram m_fresh; // last: it ends before what it installed
};
