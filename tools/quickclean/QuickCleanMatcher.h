// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcessFiles.h"
#include "search/Walker.h"
#include "tools/quickclean/LinuxHome.h"
#include "tools/quickclean/QuickCleanRequest.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

struct RunCounters;
struct RunRecord;

// Which of Quick Clean's two walks the matcher is in: the one by patterns takes every file
// the walk hands over; the one over every name takes only browser cache and empty files.
enum class QuickCleanPass { Patterns, CacheAndEmpty };

// What a Quick Clean run learns as it goes, and what it has told already. Every match is first
// checked against the running browsers and the files the user's programs hold open; what is
// left is listed for review or removed and logged.
class QuickCleanMatcher : public FileSink {
public:
    // Counts into the run's counters, which the summary shows while the walk goes on, lists a
    // review's matches in its table and stops it when the start folder is replaced.
    QuickCleanMatcher(const QuickCleanRunRequest& request, RunRecord& run);
    ~QuickCleanMatcher() override;

    void StartPass(QuickCleanPass pass) { m_pass = pass; }
    void Take(const FoundFile& file) override;

    // The browsers whose caches gave matches, in the order met.
    QStringList BrowsersMet() const { return m_browsersOrder; }

private:
    void TakeMatch(const FoundFile& file);
    void StopForReplacedStartFolder(const QString& folder);
    std::optional<BrowserCache> CacheOf(const QString& folder, quint64 visit);
    bool OldEnough(const FindData& found) const;
    bool Running(const BrowserCache& cache);
    void LeftAlone(const QString& text);
    void NoteBrowser(const QString& browser);
    const OpenFiles& OpenNow();

    const QuickCleanRunRequest& m_request;
    RunRecord& m_run;
    RunCounters& m_counters;
    QuickCleanPass m_pass = QuickCleanPass::Patterns;
    std::optional<OpenFiles> m_openFiles;
    const qint64 m_now;
    QString m_lastFolder{QStringLiteral("\n")};
    quint64 m_lastVisit = 0;
    std::optional<BrowserCache> m_lastCache;
    QHash<QString, bool> m_running;
    QSet<QString> m_toldRunning;
    QStringList m_browsersOrder;
};

// The notices about one file or cache left alone, written here once.
QString BrowserRunningText(const QString& browser);
QString InUseText(const QString& path);

// True when the folder ("/"-ended) is a browser cache folder whose own files Quick Clean's
// cache option removes: a known cache folder name at its end, or exactly the user's
// CacheDirectory (upper case).
bool IsBrowserCacheFolder(const QString& folder, const QString& cacheDirectory);
