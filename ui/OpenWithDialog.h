// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopApplications.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// Tidymoor's Open With dialog, for a file that has no program of its own: the installed
// applications that declare the file's type, then all the others. The chosen one is started
// with the file as one argument of its own; nothing goes through a shell.
class OpenWithDialog : public QDialog {
    Q_OBJECT
public:
    OpenWithDialog(const QString& path, const std::vector<DesktopApplication>& installed,
                   QWidget* parent);

    // The MIME type the lists are made for.
    const QString& MimeType() const { return m_mimeType; }
    // The application of a list row, or nullptr for a heading.
    const DesktopApplication* ApplicationAt(int row) const;
    // Starts the selected application; false (and the dialog stays) when none is selected or
    // it could not be started.
    bool OpenSelected();

    QLabel* Prompt = nullptr;
    QListWidget* ProgramList = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void AddGroup(const QString& heading, const std::vector<DesktopApplication>& apps);

    QString m_path;
    QString m_mimeType;
    std::vector<DesktopApplication> m_apps; // by the list rows' index data
};

// The MIME type of a file, read through the platform so that looking is not a use of it.
QString MimeTypeOf(const QString& path);

// Shows the Open With dialog for path over parent and returns at once; the dialog deletes
// itself when it closes.
void ShowOpenWithDialog(const QString& path, QWidget* parent);
