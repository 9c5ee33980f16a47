// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/Walker.h"
#include "tools/quickclean/LinuxHome.h"

#include <QDate>
#include <QString>
#include <functional>

// One Quick Clean, whoever asks for it: the panel, the command line or a schedule.
struct QuickCleanRunRequest {
    QString folder;            // as a folder list shows it: "/" for the root, else no final "/"
    QString patterns;          // the pattern pass's patterns, each ended by ";"; empty for none
    bool browserCache = false; // the second pass takes the browsers' cache files
    bool emptyFiles = false;   // the second pass takes empty files that are waste
    bool review = true;        // list the matches instead of removing them
    bool recycle = false;      // a removal sends the file to the trash, else deletes it
    int olderThanDays = 0;     // only files unchanged for this many days; 0 takes any age
    QString cacheDirectory;    // the user's own browser cache folder, upper case, or empty
    QuickCleanHomes homes = QuickCleanHomes::OfUser();
    // Hears each file in use that was left alone. Without it the status line shows it; the log
    // has it either way.
    std::function<void(const QString& text)> leftAlone;
    // Hears each match of a review, with the day of its last access (invalid when unknown),
    // in place of the result table: a listing of a million files needs no table of them.
    std::function<void(const FoundFile& file, const QDate& day)> listed;
};
