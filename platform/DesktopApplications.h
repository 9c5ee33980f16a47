// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// An installed application as its desktop entry describes it.
struct DesktopApplication {
    QString id;   // the desktop file id, for example "org.gnome.TextEditor.desktop"
    QString file; // the desktop entry's own path
    QString name; // in the user's language where the entry has it
    QString icon;
    QString exec;
    QStringList mimeTypes;
    bool noDisplay = false;
};

// The applications that can be started with a file: the desktop entries of the XDG data
// folders ($XDG_DATA_HOME first, then $XDG_DATA_DIRS), an earlier folder hiding a later entry
// of the same id. Hidden entries, entries that are no application, that need a terminal, whose
// TryExec program is missing, or that are meant only for other desktops (OnlyShowIn and
// NotShowIn against $XDG_CURRENT_DESKTOP) are left out.
std::vector<DesktopApplication> InstalledApplications();

// The desktops of this session, from $XDG_CURRENT_DESKTOP.
QStringList CurrentDesktops();

// One mimeapps.list: its Default Applications, Added and Removed Associations, each by MIME
// type, the desktop file ids in the file's order.
struct MimeAppsList {
    QHash<QString, QStringList> defaults;
    QHash<QString, QStringList> added;
    QHash<QString, QStringList> removed;
};
MimeAppsList ReadMimeAppsList(const QString& file);
// The lists of this user and system, the one that decides first first: the configuration
// folders, then the data folders' applications folders, each with the desktop's own list
// before the common one.
std::vector<MimeAppsList> UserMimeAppsLists();

// Reads one desktop entry; false when it is none or not usable.
bool ReadDesktopEntry(const QString& file, const QString& id, DesktopApplication& out);

// The applications for a file of the given MIME type: first those that are associated with it,
// then, when `others` is given, all the rest that are shown in menus, sorted by name. The
// associated ones are the default application of the mimeapps lists, then their added
// associations in their order, then the entries that declare the type or one it derives
// from, sorted by name; an association the lists remove is not one.
void ApplicationsFor(const QString& mimeType, const std::vector<DesktopApplication>& installed,
                     std::vector<DesktopApplication>& declaring,
                     std::vector<DesktopApplication>* others);
void ApplicationsFor(const QString& mimeType, const std::vector<DesktopApplication>& installed,
                     const std::vector<MimeAppsList>& lists,
                     std::vector<DesktopApplication>& declaring,
                     std::vector<DesktopApplication>* others);

// The program and its arguments that open file with app: the entry's Exec line split by its
// quoting rules, the file as one argument in place of its field code (appended when the line
// has none). False when the line is empty or malformed.
bool CommandFor(const DesktopApplication& app, const QString& file, QString& program,
                QStringList& arguments);
