// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where a Linux home keeps what Quick Clean must know about: the browsers' caches and their
// profile locks, and the folders whose empty files are programs' state rather than waste.
// Every folder is absolute and without its final "/".
struct QuickCleanHomes {
    QString home;
    QString cacheHome;
    QString configHome;
    QString stateHome;

    // The calling user's, from the environment.
    static QuickCleanHomes OfUser();
};

// A folder whose own files are a browser's cache.
struct BrowserCache {
    QString browser;   // as the user knows it: "Firefox", "Google Chrome"
    QStringList locks; // the profile locks that say the browser is running, any of them
};

// The browser whose cache folder `folder` ("/"-ended) is, if it is one: Firefox's
// cache2/entries/ of a profile, a Chromium-family browser's Cache/Cache_Data/ or
// Code Cache/js/ of a profile, in the cache home, a Flatpak app's cache or a Snap's.
std::optional<BrowserCache> LinuxBrowserCache(const QString& folder, const QuickCleanHomes& homes);

// Whether an empty file named `name` in `folder` ("/"-ended) means something to a program by
// its name or place, so that removing it would break software and reclaim nothing.
bool KeptEmptyFile(const QString& folder, const QString& name, const QuickCleanHomes& homes);
