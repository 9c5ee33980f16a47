// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataHome.h"

#include <QByteArray>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace {

QString WithoutFinalSlash(QString path) {
    // The size check keeps the root "/" whole, while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Unset, empty or relative all mean the default: a relative value is to be ignored.
QString XdgHome(const char* variable, const char* belowHome) {
    const QString value = qEnvironmentVariable(variable);
    // Cleaning the path also folds "." and ".." parts and doubled slashes, so equal folders
    // written differently compare alike as text.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return WithoutFinalSlash(QDir::cleanPath(value));
    return UserHome() + QLatin1Char('/') + QLatin1String(belowHome);
}

} // namespace

QString UserHome() {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        // getpwuid returns null when the user has no password entry; home then stays empty and
        // Qt's own answer below is the last resort.
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = QString::fromLocal8Bit(pw->pw_dir);
    }
    if (home.isEmpty())
        home = QDir::homePath();
    return WithoutFinalSlash(home);
}

QString DataHome() {
    return XdgHome("XDG_DATA_HOME", ".local/share");
}

QString ConfigHome() {
    return XdgHome("XDG_CONFIG_HOME", ".config");
}

QString CacheHome() {
    return XdgHome("XDG_CACHE_HOME", ".cache");
}

QString StateHome() {
    return XdgHome("XDG_STATE_HOME", ".local/state");
}
