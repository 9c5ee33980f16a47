// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/LinuxHome.h"

#include "platform/DataHome.h"

#include <QFileInfo>
#include <QStringView>

namespace {

// Recognises browser cache folders and meaningful empty files purely from path text; only OfUser
// looks at the disk, to resolve the homes. LinuxBrowserCache first has RootOf strip the cache
// root, which also yields the homes of the owning program, then matches the rest against Firefox's
// and the Chromium family's layouts with ProfileBetween. The homes found with the root become the
// paths of the profile locks. KeptEmptyFile works separately, by file name, folder component and
// home.
struct ChromiumBrowser {
    const char* folder; // below the cache or configuration home
    const char* name;
};

const ChromiumBrowser ChromiumFamily[] = {
    {"chromium", "Chromium"},
    {"google-chrome", "Google Chrome"},
    {"google-chrome-beta", "Google Chrome Beta"},
    {"BraveSoftware/Brave-Browser", "Brave"},
    {"microsoft-edge", "Microsoft Edge"},
    {"vivaldi", "Vivaldi"},
    {"opera", "Opera"},
};

// Both end in "/" because they are matched as suffixes of a "/"-ended folder.
const char* const ChromiumCacheFolders[] = {"Cache/Cache_Data/", "Code Cache/js/"};

// One place caches are kept in, with the homes of the program that owns them: the user's own,
// or those of a sandboxed app (a Flatpak's ~/.var/app/<id>/, a Snap's ~/snap/<name>/...).
struct CacheRoot {
    QString below;             // the rest of the folder, below the root
    QStringList appHomes;      // where a Firefox profile folder (.mozilla) lives
    QStringList configFolders; // where a Chromium-family browser keeps its SingletonLock
};

// The first component of text and what follows it; nothing when there is no "/".
std::optional<std::pair<QString, QString>> Split(const QString& text) {
    // "a/b/c" gives "a" and "b/c". A slash at position 0 is refused as well, since the first
    // component would be empty.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    return std::make_pair(text.left(slash), text.mid(slash + 1));
}

// Tries the user's cache home, then Flatpak, then Snap. The root must match up to and including
// its "/", so a sibling folder whose name merely starts the same is not taken.
std::optional<CacheRoot> RootOf(const QString& folder, const QuickCleanHomes& homes) {
    const QString cacheHome = homes.cacheHome + QLatin1Char('/');
    if (folder.startsWith(cacheHome))
        return CacheRoot{folder.mid(cacheHome.size()), {homes.home}, {homes.configHome}};
    const QString flatpaks = homes.home + QStringLiteral("/.var/app/");
    if (folder.startsWith(flatpaks)) {
        const auto app = Split(folder.mid(flatpaks.size()));
        if (app && app->second.startsWith(QLatin1String("cache/"))) {
            const QString appHome = flatpaks + app->first;
            // The 6 is the length of "cache/": below ~/.var/app/,
            // "org.app/cache/chromium/Default/" leaves "chromium/Default/", with
            // ~/.var/app/org.app as the program's home.
            return CacheRoot{app->second.mid(6), {appHome}, {appHome + QStringLiteral("/config")}};
        }
    }
    const QString snaps = homes.home + QStringLiteral("/snap/");
    if (folder.startsWith(snaps)) {
        const auto snap = Split(folder.mid(snaps.size()));
        const QString common = QStringLiteral("common/.cache/");
        if (snap && snap->second.startsWith(common)) {
            const QString base = snaps + snap->first;
            const QStringList appHomes{base + QStringLiteral("/common"),
                                       base + QStringLiteral("/current")};
            // A Snap may keep its profile under common or current, so both are offered and the
            // caller lists a lock path for each candidate.
            return CacheRoot{snap->second.mid(common.size()),
                             appHomes,
                             {appHomes[0], appHomes[0] + QStringLiteral("/.config"),
                              appHomes[1] + QStringLiteral("/.config")}};
        }
    }
    return std::nullopt;
}

// The profile folder name when below is "<prefix><profile>/<suffix>" exactly.
std::optional<QString> ProfileBetween(const QString& below, const QString& prefix,
                                      const QString& suffix) {
    // The length test keeps prefix and suffix from overlapping and demands something between them;
    // without it the length taken for the middle could be negative.
    if (!below.startsWith(prefix) || !below.endsWith(suffix) ||
        below.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    // For "chromium/Default/Cache/Cache_Data/" the prefix takes 9 characters and the suffix 17 of
    // 34, leaving the 8 of "Default/", so the profile is "Default".
    const QString middle = below.mid(prefix.size(), below.size() - prefix.size() - suffix.size());
    if (!middle.endsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString profile = middle.chopped(1);
    // A profile is exactly one component: "a/b" between prefix and suffix is not a profile folder.
    if (profile.isEmpty() || profile.contains(QLatin1Char('/')))
        return std::nullopt;
    return profile;
}

bool Inside(const QString& folder, const QString& home) {
    // An unset home must be ruled out first, or the test would become "starts with /" and hold for
    // every absolute folder. The added "/" keeps ".config-old" from counting as inside ".config".
    return !home.isEmpty() && folder.startsWith(home + QLatin1Char('/'));
}

} // namespace

QuickCleanHomes QuickCleanHomes::OfUser() {
    // The walk names folders by their real paths once its start is resolved; a home reached
    // through a link must be compared in the same form.
    const auto real = [](const QString& folder) {
        // canonicalFilePath() is empty for a folder that does not exist, and then the path is kept
        // as given.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical.isEmpty() ? folder : canonical;
    };
    return {real(UserHome()), real(CacheHome()), real(ConfigHome()), real(StateHome())};
}

std::optional<BrowserCache> LinuxBrowserCache(const QString& folder, const QuickCleanHomes& homes) {
    const std::optional<CacheRoot> root = RootOf(folder, homes);
    if (!root)
        return std::nullopt;
    if (const auto profile = ProfileBetween(root->below, QStringLiteral("mozilla/firefox/"),
                                            QStringLiteral("cache2/entries/"))) {
        BrowserCache cache{QStringLiteral("Firefox"), {}};
        // The profile folder has the same name in the cache and in .mozilla/firefox, which is how
        // a cache folder leads to its lock.
        for (const QString& appHome : root->appHomes)
            cache.locks << appHome + QStringLiteral("/.mozilla/firefox/") + *profile +
                               QStringLiteral("/lock");
        return cache;
    }
    for (const ChromiumBrowser& browser : ChromiumFamily) {
        // The "/" makes the whole folder name count, so "google-chrome/" does not match a folder
        // of "google-chrome-beta/".
        const QString prefix = QLatin1String(browser.folder) + QLatin1Char('/');
        for (const char* cacheFolder : ChromiumCacheFolders) {
            if (!ProfileBetween(root->below, prefix, QLatin1String(cacheFolder)))
                continue;
            BrowserCache cache{QLatin1String(browser.name), {}};
            // The lock belongs to the browser's configuration folder and not to one profile, so
            // the profile name is checked but not used.
            for (const QString& config : root->configFolders)
                cache.locks << config + QLatin1Char('/') + QLatin1String(browser.folder) +
                                   QStringLiteral("/SingletonLock");
            return cache;
        }
    }
    return std::nullopt;
}

bool KeptEmptyFile(const QString& folder, const QString& name, const QuickCleanHomes& homes) {
    static const QStringList markers{QStringLiteral("__init__.py"), QStringLiteral("py.typed"),
                                     QStringLiteral(".gitkeep"),    QStringLiteral(".keep"),
                                     QStringLiteral(".nomedia"),    QStringLiteral(".placeholder"),
                                     QStringLiteral("LOCK"),        QStringLiteral("lock")};
    // Names are compared case-sensitively and in full, except for the two endings, which cover
    // names such as "yarn.lock".
    if (markers.contains(name) || name.endsWith(QLatin1String(".lock")) ||
        name.endsWith(QLatin1String(".lck")))
        return true;
    // Whole components are compared at any depth: ".git/refs/" is kept, while ".github/" is not
    // matched by this test.
    for (const QStringView part : QStringView(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == u".git" || part == u".hg" || part == u".svn" || part == u".bzr")
            return true;
    return Inside(folder, homes.configHome) || Inside(folder, homes.stateHome);
}
