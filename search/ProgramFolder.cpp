#include "search/ProgramFolder.h"

#include "platform/DataHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    return WithSlash(QFileInfo(self.symLinkTarget()).absolutePath());
}

QString ResolveProgramFolder(const QString& tidymoorHome, const QString& executableFolder,
                             const QString& dataHome) {
    if (!tidymoorHome.isEmpty())
        return WithSlash(QDir::cleanPath(QDir::current().absoluteFilePath(tidymoorHome)));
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
        // Copied under another name first, so an interrupted copy never passes for the file.
        const QString partial = target + QStringLiteral(".new");
        QFile::remove(partial);
        if (QFile::copy(source, partial)) {
            QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther);
            // The copy carries the installed file's time, so that only a newer installed file
            // replaces it, whenever this start happens to be.
            QFile copy(partial);
            if (copy.open(QIODevice::ReadWrite))
                copy.setFileTime(sourceInfo.lastModified(),
                                 QFileDevice::FileModificationTime);
            copy.close();
            QFile::remove(target);
            if (!QFile::rename(partial, target))
                QFile::remove(partial);
        }
    }
    return true;
}

bool PrepareProgramFolder(QString* error) {
    QString& folder = ResolvedFolder();
    folder = Resolve();
    return SeedProgramFolder(folder, InstalledDefaultsFolder(), error);
}
