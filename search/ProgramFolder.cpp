// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ProgramFolder.h"

#include "platform/DataHome.h"
#include "platform/ReplaceFile.h"
#include "platform/UniqueFd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

// A build option (app/CMakeLists.txt); a default here would hide a build that lost it.
#ifndef TIDYMOOR_DATADIR
#error "TIDYMOOR_DATADIR is set by the build"
#endif

namespace {

QString WithSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Returned by reference so that both callers write the same string; empty means not resolved yet.
QString& ResolvedFolder() {
    static QString folder;
    return folder;
}

QString Resolve() {
    return ResolveProgramFolder(qEnvironmentVariable("TIDYMOOR_HOME"), ExecutableFolder(),
                                DataHome());
}

bool IsHelpFile(const QString& name) {
    return name == QLatin1String("tm.html") || name == QLatin1String("readme.rtf");
}

} // namespace

QStringList InstalledFileNames() {
    return {QStringLiteral("TM.ini"), QStringLiteral("Groups.dat"), QStringLiteral("tm.html"),
            QStringLiteral("readme.rtf")};
}

QString ExecutableFolder() {
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    // Before the application object exists (the settings are read first of all).
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The link leads to the running binary, and absolutePath drops its file name.
    return WithSlash(QFileInfo(self.symLinkTarget()).absolutePath());
}

QString ResolveProgramFolder(const QString& tidymoorHome, const QString& executableFolder,
                             const QString& dataHome) {
    // A relative value counts from the current directory: "data" in /home/u gives /home/u/data/.
    // cleanPath strips a trailing slash, so WithSlash comes last.
    if (!tidymoorHome.isEmpty())
        return WithSlash(QDir::cleanPath(QDir::current().absoluteFilePath(tidymoorHome)));
    // The empty case is tested first because WithSlash would turn it into "/", the root.
    if (!executableFolder.isEmpty() &&
        QFileInfo(WithSlash(executableFolder) + QStringLiteral("TM.ini")).isFile())
        return WithSlash(executableFolder);
    return WithSlash(dataHome) + QStringLiteral("tidymoor/");
}

QString ProgramFolder() {
    QString& folder = ResolvedFolder();
    if (folder.isEmpty())
        folder = Resolve();
    return folder;
}

QString InstalledDefaultsFolder() {
    const QString exe = ExecutableFolder();
    const QStringList candidates = {exe, exe + QStringLiteral("../share/tidymoor/"),
                                    WithSlash(QStringLiteral(TIDYMOOR_DATADIR))};
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate + QStringLiteral("TM.ini")).isFile())
            return WithSlash(QDir::cleanPath(candidate));
    return {};
}

QString InstalledDefaultFile(const QString& name) {
    const QString folder = InstalledDefaultsFolder();
    if (folder.isEmpty() || !QFileInfo(folder + name).isFile())
        return {};
    return folder + name;
}

bool SeedProgramFolder(const QString& folder, const QString& defaultsFolder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    if (defaultsFolder.isEmpty() || QDir(defaultsFolder) == QDir(folder))
        return true;
    for (const QString& name : InstalledFileNames()) {
        const QString target = WithSlash(folder) + name;
        const QString source = WithSlash(defaultsFolder) + name;
        const QFileInfo sourceInfo(source);
        if (!sourceInfo.isFile())
            continue;
        if (QFileInfo::exists(target)) {
            // The settings and the groups are the user's from the first start on. The help
            // and the readme are only ever the installed ones: an upgrade brings them anew.
            const QFileInfo targetInfo(target);
            if (!IsHelpFile(name) ||
                sourceInfo.lastModified() <= targetInfo.lastModified())
                continue;
        }
        // Written under a temporary name first, so an interrupted copy never passes for the
        // file, and a link in its place is replaced, not followed.
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly) || !ReplaceFile::Write(target, in.readAll()))
            continue;
        // The copy carries the installed file's time, so that only a newer installed file
        // replaces it, whenever this start happens to be.
        const qint64 ms = sourceInfo.lastModified().toMSecsSinceEpoch();
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, AT_SYMLINK_NOFOLLOW);
    }
    return true;
}

bool PrepareProgramFolder(QString* error) {
    QString& folder = ResolvedFolder();
    folder = Resolve();
    if (!SeedProgramFolder(folder, InstalledDefaultsFolder(), error))
        return false;
    RemoveStaleProgramTemporaries(folder);
    return true;
}

bool IsProgramTemporaryName(QByteArrayView name, const struct stat& st) {
    if (ReplaceFile::IsTemporaryName(name))
        return S_ISREG(st.st_mode);
    // What earlier versions left: a save's "TM.ini.AbC123" and a first start's "TM.ini.new".
    // They took no lock, so only one untouched for a while is taken for a leftover.
    constexpr time_t Quiet = 10 * 60;
    if (!S_ISREG(st.st_mode) || st.st_mtim.tv_sec + Quiet > ::time(nullptr))
        return false;
    struct Earlier {
        const char* file;
        bool saved;
    };
    for (const Earlier& earlier : {Earlier{"TM.ini.", true}, Earlier{"Groups.dat.", true},
                                   Earlier{"tm.html.", false}, Earlier{"readme.rtf.", false}}) {
        if (!name.startsWith(earlier.file))
            continue;
        const QByteArrayView rest = name.sliced(qstrlen(earlier.file));
        if (rest == "new")
            return true;
        if (earlier.saved && rest.size() == 6 &&
            std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(uchar(c)); }))
            return true;
    }
    return false;
}

int RemoveStaleProgramTemporaries(const QString& folder) {
    const UniqueFd dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return 0;
    return ReplaceFile::SweepStale(dir.get(), IsProgramTemporaryName);
}

std::optional<ProgramFolderId> ProgramFolderIdentity() {
    struct stat st;
    if (::stat(QFile::encodeName(ProgramFolder()).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return ProgramFolderId{quint64(st.st_dev), quint64(st.st_ino)};
}
