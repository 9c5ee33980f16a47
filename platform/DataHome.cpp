/*
 * Works out the XDG data home from the environment anew at each call, keeping nothing between
 * calls.
 */
#include "DataHome.h"

#include <QByteArray>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

QString DataHome() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Unset, empty or relative all mean the default: a relative value is to be ignored.
    if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)) {
        QString cleaned = QDir::cleanPath(dataHome);
        while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
            cleaned.chop(1);
        return cleaned;
    }
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        // The passwd record lives in storage the library reuses, so its path is copied at once.
        // getpwuid returns null for a user without an entry, and QDir then decides.
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = QString::fromLocal8Bit(pw->pw_dir);
    }
    if (home.isEmpty())
        home = QDir::homePath();
    while (home.size() > 1 && home.endsWith(QLatin1Char('/')))
        home.chop(1);
    return home + QStringLiteral("/.local/share");
}
