// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopApplications.h"

#include "platform/PathCodec.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace {

// The escapes of a desktop entry's string values.
QString Unescaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Advancing i here uses up the escaped character, so an escaped backslash followed by "s"
        // gives a backslash and an "s", not a blank.
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            // This also serves the escaped backslash and semicolon: the backslash goes and the
            // character stays.
            out += next;
            break;
        }
    }
    return out;
}

// Only lower-case "true" counts; "True" and "1" are false.
bool IsTrue(const QString& value) {
    return value.trimmed() == QLatin1String("true");
}

bool ProgramExists(const QString& program) {
    // A name with a slash is tested as a path; a bare name is looked up in the executable search
    // path.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Splits an Exec line into its words: blanks separate them, double quotes group them, and
// inside quotes a backslash takes the next of " ` $ \ literally.
bool SplitExec(const QString& exec, QStringList& words) {
    QString word;
    // Tells an empty quoted word from no word at all: a "" b splits into three words, the middle
    // one empty.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The word stays open after the closing quote, so a"b c"d is the single word "ab
                // cd".
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                word += exec.at(++i);
            } else {
                word += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // In a run of blanks only the first ends a word; the others find inWord false and add
            // nothing.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // An unclosed quote makes the line malformed. Words found so far remain in the list, so the
    // caller must look at the result before using them.
    if (quoted)
        return false;
    // The last word has no blank after it to store it in the loop.
    if (inWord)
        words << word;
    return true;
}

// A file for %u: its path when the name is plain UTF-8, else a file URL that keeps its bytes.
QString UrlArgument(const QString& file) {
    const QByteArray bytes = PathCodec::Encode(file);
    // Equal bytes mean that the name survives as UTF-8 text. Otherwise each byte outside the
    // unreserved set is percent-encoded, 0xFF becoming "%FF", while "/" is spared to keep the
    // path's parts apart.
    if (bytes == file.toUtf8())
        return file;
    return QString::fromLatin1("file://" + bytes.toPercentEncoding("/"));
}

} // namespace

bool ReadDesktopEntry(const QString& file, const QString& id, DesktopApplication& out) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString locale = QLocale().name(); // ll_CC
    // For the locale "de_DE" this is "de", the key of translations that name no country.
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    QString type, name, localName, languageName, tryExec;
    QStringList onlyShowIn, notShowIn;
    bool hidden = false;
    bool terminal = false;
    bool inEntry = false;
    // Filled apart from out, which is assigned only when all checks have passed; a false return
    // leaves the caller's value alone.
    DesktopApplication app;
    app.id = id;
    app.file = file;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as the "[Desktop Action ...]" ones, have Name and Exec keys of
            // their own, which would overwrite the application's.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the first "=" separates, so "Exec=env A=b prog" keeps "env A=b prog" as its value.
        const QString value = line.mid(eq + 1).trimmed();
        // When a key is repeated, its last line wins. Exec is unescaped here as a string value;
        // its quoting is a second layer, which SplitExec undoes later in CommandFor.
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Name"))
            name = Unescaped(value);
        else if (key == QStringLiteral("Name[%1]").arg(locale))
            localName = Unescaped(value);
        else if (key == QStringLiteral("Name[%1]").arg(language))
            languageName = Unescaped(value);
        else if (key == QLatin1String("Icon"))
            app.icon = Unescaped(value);
        else if (key == QLatin1String("Exec"))
            app.exec = Unescaped(value);
        else if (key == QLatin1String("TryExec"))
            tryExec = Unescaped(value);
        else if (key == QLatin1String("MimeType"))
            app.mimeTypes = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (key == QLatin1String("NoDisplay"))
            app.noDisplay = IsTrue(value);
        else if (key == QLatin1String("Hidden"))
            hidden = IsTrue(value);
        else if (key == QLatin1String("Terminal"))
            terminal = IsTrue(value);
        else if (key == QLatin1String("OnlyShowIn"))
            onlyShowIn = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (key == QLatin1String("NotShowIn"))
            notShowIn = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // The most exact translation wins: under "de_DE" that is Name[de_DE], then Name[de], then the
    // plain Name.
    app.name = !localName.isEmpty() ? localName : !languageName.isEmpty() ? languageName : name;
    // Without a terminal to run in, a terminal program cannot show the file.
    if (type != QLatin1String("Application") || hidden || terminal || app.exec.isEmpty() ||
        app.name.isEmpty())
        return false;
    if (!tryExec.isEmpty() && !ProgramExists(tryExec))
        return false;
    // An entry for other desktops would start a program that does not work in this one (a
    // desktop's own settings tool, say).
    const QStringList desktops = CurrentDesktops();
    // True when at least one of the session's desktops is in the list. With no desktop known it is
    // false for every list, so entries with OnlyShowIn are left out and NotShowIn excludes
    // nothing.
    const auto shownHere = [&desktops](const QStringList& list) {
        return std::any_of(desktops.begin(), desktops.end(),
                           [&list](const QString& d) { return list.contains(d); });
    };
    if (!onlyShowIn.isEmpty() && !shownHere(onlyShowIn))
        return false;
    if (shownHere(notShowIn))
        return false;
    out = app;
    return true;
}

std::vector<DesktopApplication> InstalledApplications() {
    std::vector<DesktopApplication> apps;
    QSet<QString> seen;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        // The closing slash is part of base, so that cutting base.size() characters off a file's
        // path leaves the relative path without a leading slash.
        const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
        QDirIterator it(base, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            // Subfolders become part of the id: "kde/foo.desktop" below the folder has the id
            // "kde-foo.desktop". The mimeapps lists name applications by these ids.
            const QString id = file.mid(base.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
            // An entry of the same id in an earlier folder stands for it, even when that one is
            // hidden: that is how a user takes an application out of the lists.
            if (seen.contains(id))
                continue;
            // Recorded before the entry is read, so that one ReadDesktopEntry turns down still
            // hides the later ones of its id.
            seen.insert(id);
            DesktopApplication app;
            if (ReadDesktopEntry(file, id, app))
                apps.push_back(app);
        }
    }
    return apps;
}

QStringList CurrentDesktops() {
    // The variable may hold several names: "ubuntu:GNOME" gives "ubuntu" and "GNOME", in that
    // order.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

MimeAppsList ReadMimeAppsList(const QString& file) {
    MimeAppsList list;
    QFile f(file);
    // A file that cannot be opened gives the same result as one without associations.
    if (!f.open(QIODevice::ReadOnly))
        return list;
    // Points at the table of list that the current group fills. It is null before the first group
    // and in unknown ones, whose lines are skipped.
    QHash<QString, QStringList>* group = nullptr;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            group = line == QLatin1String("[Default Applications]")   ? &list.defaults
                    : line == QLatin1String("[Added Associations]")   ? &list.added
                    : line == QLatin1String("[Removed Associations]") ? &list.removed
                                                                      : nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!group || eq <= 0)
            continue;
        // The table's operator[] creates the entry when needed, so a type repeated within a group
        // adds to its earlier ids. A repeated id keeps its first place, as the order decides which
        // application comes first.
        QStringList& ids = (*group)[line.left(eq).trimmed()];
        for (const QString& id : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!ids.contains(id.trimmed()))
                ids << id.trimmed();
    }
    return list;
}

std::vector<MimeAppsList> UserMimeAppsLists() {
    QStringList names;
    // The files carry the desktop's name in lower case: "GNOME" looks for "gnome-mimeapps.list".
    for (const QString& desktop : CurrentDesktops())
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    names << QStringLiteral("mimeapps.list");
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders += QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    std::vector<MimeAppsList> lists;
    // Folders form the outer loop, so all lists of one folder come before those of the next: a
    // user's common list outranks a system folder's desktop list. ApplicationsFor relies on this
    // order.
    for (const QString& folder : folders)
        for (const QString& name : names)
            if (QFileInfo::exists(folder + QLatin1Char('/') + name))
                lists.push_back(ReadMimeAppsList(folder + QLatin1Char('/') + name));
    return lists;
}

void ApplicationsFor(const QString& mimeType, const std::vector<DesktopApplication>& installed,
                     std::vector<DesktopApplication>& declaring,
                     std::vector<DesktopApplication>* others) {
    // Reads the lists from disk on each call; the other overload takes lists already read, which
    // suits repeated questions.
    ApplicationsFor(mimeType, installed, UserMimeAppsLists(), declaring, others);
}

void ApplicationsFor(const QString& mimeType, const std::vector<DesktopApplication>& installed,
                     const std::vector<MimeAppsList>& lists,
                     std::vector<DesktopApplication>& declaring,
                     std::vector<DesktopApplication>* others) {
    // For a type the MIME database does not know, only the given name itself is matched.
    const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeType);
    QSet<QString> names{mimeType};
    // The lists name a type by itself or by one of its aliases; what derives from it counts
    // only for the entries' own declarations.
    QStringList ownNames{mimeType};
    // The C source type text/x-csrc derives from text/plain, so an editor whose entry declares
    // text/plain counts as able to open it. A list line for text/plain does not count for it, as
    // ancestors go into names but not into ownNames.
    if (mime.isValid()) {
        names.insert(mime.name());
        ownNames << mime.name() << mime.aliases();
        for (const QString& alias : mime.aliases())
            names.insert(alias);
        for (const QString& ancestor : mime.allAncestors())
            names.insert(ancestor);
    }
    // The given name is often the type's main name as well and would be looked up twice.
    ownNames.removeDuplicates();
    // Returns null for an id that is not installed. The pointer leads into installed, so it holds
    // only while that vector is unchanged.
    const auto byId = [&installed](const QString& id) -> const DesktopApplication* {
        for (const DesktopApplication& app : installed)
            if (app.id == id)
                return &app;
        return nullptr;
    };

    // A list removes the associations of the lists after it and of the entries, not its own
    // additions nor those of the lists before it.
    QStringList added;
    QSet<QString> removed;
    QString defaultId;
    for (const MimeAppsList& list : lists) {
        for (const QString& type : ownNames) {
            // At this point removed holds only what earlier lists removed. If the first list
            // removes an application and the second adds it, it stays out; if the first adds it
            // and the second removes it, it stays in.
            for (const QString& id : list.added.value(type))
                if (!removed.contains(id) && !added.contains(id) && byId(id))
                    added << id;
            // The first default that is installed wins. One that is not installed is passed over
            // for the next id, type or list.
            if (defaultId.isEmpty())
                for (const QString& id : list.defaults.value(type))
                    if (byId(id)) {
                        defaultId = id;
                        break;
                    }
        }
        // Must come after the additions of the same list; done before them, a list's removals
        // would cancel its own additions.
        for (const QString& type : ownNames)
            for (const QString& id : list.removed.value(type))
                removed.insert(id);
    }

    // Compares names by the locale's rules and without regard to case, so that "gedit" and "GIMP"
    // sort together.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto byName = [&](const DesktopApplication& a, const DesktopApplication& b) {
        return collator.compare(a.name, b.name) < 0;
    };
    // Ids already placed, so that an application which is default, added and declaring at once is
    // listed only once.
    QSet<QString> taken;
    if (!defaultId.isEmpty()) {
        // Safe to dereference, as is the one for the added ids: only ids that byId found were
        // recorded.
        declaring.push_back(*byId(defaultId));
        taken.insert(defaultId);
    }
    for (const QString& id : added) {
        if (!taken.contains(id)) {
            declaring.push_back(*byId(id));
            taken.insert(id);
        }
    }
    std::vector<DesktopApplication> declared;
    for (const DesktopApplication& app : installed) {
        if (taken.contains(app.id))
            continue;
        const bool declares = !removed.contains(app.id) &&
                              std::any_of(app.mimeTypes.begin(), app.mimeTypes.end(),
                                          [&](const QString& m) { return names.contains(m); });
        // An entry marked NoDisplay is still offered when it declares the type; the mark counts
        // only for the others. An entry whose association was removed is treated as one of the
        // others.
        if (declares)
            declared.push_back(app);
        else if (others && !app.noDisplay)
            others->push_back(app);
    }
    // Sorted on their own before being appended, so that the default and the added applications
    // keep their places in front. Nothing here empties declaring: results go after what the caller
    // had in it.
    std::sort(declared.begin(), declared.end(), byName);
    declaring.insert(declaring.end(), declared.begin(), declared.end());
    if (others)
        std::sort(others->begin(), others->end(), byName);
}

bool CommandFor(const DesktopApplication& app, const QString& file, QString& program,
                QStringList& arguments) {
    QStringList words;
    // Splitting comes before the codes are replaced, so blanks or quotes in the file's name cannot
    // break it into several arguments.
    if (!SplitExec(app.exec, words) || words.isEmpty())
        return false;
    QStringList out;
    bool fileGiven = false;
    for (const QString& word : words) {
        // The list code %F is handled like %f, as there is only one file to pass.
        if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
            out << file;
            fileGiven = true;
            continue;
        }
        if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
            out << UrlArgument(file);
            fileGiven = true;
            continue;
        }
        // Gives two arguments, which is possible only for a code that is a word of its own;
        // without an icon it gives none.
        if (word == QLatin1String("%i")) {
            if (!app.icon.isEmpty())
                out << QStringLiteral("--icon") << app.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // A percent sign at the end of a word has no code after it and is kept.
            if (word.at(i) != QLatin1Char('%') || i + 1 == word.size()) {
                expanded += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            switch (code.unicode()) {
            case '%':
                expanded += QLatin1Char('%');
                break;
            case 'f':
            case 'F':
                // A code within a longer word stays part of it: "--file=%f" with "/tmp/a b.txt"
                // becomes the one argument "--file=/tmp/a b.txt".
                expanded += file;
                fileGiven = true;
                break;
            case 'u':
            case 'U':
                expanded += UrlArgument(file);
                fileGiven = true;
                break;
            case 'c':
                expanded += app.name;
                break;
            case 'k':
                expanded += app.file;
                break;
            default:
                // Deprecated and unknown codes stand for nothing.
                break;
            }
        }
        // A word made only of codes that stand for nothing is dropped rather than passed as an
        // empty argument.
        if (!expanded.isEmpty())
            out << expanded;
    }
    // Reached when each word vanished in this way, which leaves no program to start.
    if (out.isEmpty())
        return false;
    // The caller's program and arguments are set only from here on, so a false return leaves both
    // as they were.
    program = out.takeFirst();
    if (!fileGiven)
        out << file;
    arguments = out;
    return true;
}
