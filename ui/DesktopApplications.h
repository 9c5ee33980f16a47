#pragma once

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
// of the same id. Hidden entries, entries that are no application, that need a terminal, or
// whose TryExec program is missing are left out.
std::vector<DesktopApplication> InstalledApplications();

// Reads one desktop entry; false when it is none or not usable.
bool ReadDesktopEntry(const QString& file, const QString& id, DesktopApplication& out);

// The applications for a file of the given MIME type: first those that declare it or one of
// the types it derives from, then, when `others` is given, all the rest that are shown in
// menus. Each group is sorted by name.
void ApplicationsFor(const QString& mimeType, const std::vector<DesktopApplication>& installed,
                     std::vector<DesktopApplication>& declaring,
                     std::vector<DesktopApplication>* others);

// The program and its arguments that open file with app: the entry's Exec line split by its
// quoting rules, the file as one argument in place of its field code (appended when the line
// has none). False when the line is empty or malformed.
bool CommandFor(const DesktopApplication& app, const QString& file, QString& program,
                QStringList& arguments);
