/*
 * Finds the program folder and does the window's small file jobs there. Each function builds its
 * path afresh from ProgramFolder() and keeps no state between calls, so a changed TIDYMOOR_HOME
 * counts from the next call on.
 */
#include "ui/AppServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

// Provisional: reads what the window needs until the program's own settings and groups
// code is merged in.
namespace AppServices {

QString ProgramFolder() {
    QString folder = qEnvironmentVariable("TIDYMOOR_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // Callers append a bare file name, so the slash must be there: "/opt/tm" becomes "/opt/tm/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

std::optional<RevealOrderTable> ReadRevealOrder() {
    QFile file(ProgramFolder() + QStringLiteral("TM.ini"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    // Six lines come before the numbers; a file that ends among them, or before the 64th number,
    // gives nothing rather than a half-filled table.
    for (int i = 0; i < 6; ++i) {
        if (in.atEnd())
            return std::nullopt;
        in.readLine();
    }
    RevealOrderTable order{};
    for (int n = 0; n < 64; ++n) {
        if (in.atEnd())
            return std::nullopt;
        // Only the first five characters count, which also keeps value far from overflowing: " -12
        // x" is cut and trimmed to "-12" and gives -12. A line without leading digits gives 0.
        const QString text = in.readLine().left(5).trimmed();
        int value = 0;
        qsizetype i = 0;
        const bool negative = i < text.size() && text.at(i) == QLatin1Char('-');
        if (negative || (i < text.size() && text.at(i) == QLatin1Char('+')))
            ++i;
        for (; i < text.size() && text.at(i).isDigit(); ++i)
            value = value * 10 + text.at(i).digitValue();
        order[size_t(n)] = negative ? -value : value;
    }
    return order;
}

std::optional<QStringList> FileTypeGroupNames() {
    if (!QFile::exists(ProgramFolder() + QStringLiteral("Groups.dat")))
        return std::nullopt;
    return QStringList();
}

bool SaveSettingsAtExit() {
    return QFile::exists(ProgramFolder() + QStringLiteral("TM.ini"));
}

void DeleteSearchLog() {
    QFile::remove(ProgramFolder() + QStringLiteral("temp.doc"));
}

} // namespace AppServices
