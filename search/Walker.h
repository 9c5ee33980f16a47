// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/PlatformTypes.h"
#include "search/WalkFilters.h"

#include <QString>

// What one walk is to look at. Everything the walk needs is here, so a walk started twice with
// the same request over the same tree does the same thing whatever else the program holds.
struct WalkRequest {
    QString start; // "/"-ended
    // Each pattern is ended by ";"; text after the last ";" is no pattern.
    QString patterns;
    FolderFilterCode folderFilter = FolderFilterCode::VisitAll;
    FileFilterCode fileFilter = FileFilterCode::TakeAll;
};

// One file the walk found. The references live only for the call that receives it: a sink
// keeps copies of what it needs.
struct FoundFile {
    const ::FindData& facts;
    const QString& folder; // "/"-ended
    const QString& name;
    const QString& path; // folder + name
    // The walk's start folder as given and with its links resolved, for Identity().
    const QString& root;
    const QString& realRoot;

    // The record a later change to the file compares against; built only for the files a
    // tool keeps, as most files found are only looked at.
    FileIdentity Identity() const { return IdentityOf(facts, root, realRoot); }
};

// Receives every file the walk finds that the patterns and the file filter let through, in
// walk order: a folder's files pattern by pattern, then its subfolders.
class FileSink {
public:
    virtual ~FileSink() = default;
    virtual void Take(const FoundFile& file) = 0;
};

// What the walk shows while it runs and how it learns that the user wants it to stop.
class WalkObserver {
public:
    virtual ~WalkObserver() = default;
    // Often: lets the window breathe.
    virtual void Yield() = 0;
    // Asked after every yield; true ends the walk at once.
    virtual bool CancelRequested() = 0;
    // "Checking  " and the folder about to be read.
    virtual void ShowWalkLine(const QString& text) = 0;
    // False when ShowWalkLine shows nothing: the line costs more to make than a small folder
    // takes to read, so a walk without a window does without it.
    virtual bool ShowsWalkLine() const { return true; }
    // One more block of the progress strip.
    virtual void AddProgressBlock() = 0;
    // Once a folder's facts are read: the live counters may show what the sink has taken.
    virtual void RefreshCounters() = 0;
    // The last folder is done; the strip's closing blocks and pause follow.
    virtual void WalkEnded() = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual void ClearProgressStrip() = 0;
};

struct WalkResult {
    // Folders that had at least one file handed to the sink.
    qint64 foldersWithMatches = 0;
    // The start folder's direct subfolders per progress block, rounded half to even.
    qint64 foldersPerBlock = 0;
};

// The one folder walk every tool runs.
WalkResult RunWalk(const WalkRequest& request, FileSink& sink, WalkObserver& observer);
