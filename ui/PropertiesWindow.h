// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Tidymoor's own Properties window, for a desktop without a file manager that shows one: the
// file's name, type, folder, size, dates, permissions and owner. It is not modal and closes
// itself with its Close button.
class PropertiesWindow : public QWidget {
    Q_OBJECT
public:
    PropertiesWindow(const QString& path, QWidget* parent);

    // The facts as shown, label by label ("Type:", "Location:", ...), for tests.
    QString Value(const QString& caption) const;

    QLabel* IconLabel = nullptr;
    QLabel* NameLabel = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    void AddRow(const QString& caption, const QString& value);

    int m_rows = 0;
};

// The text of permission bits, as a file listing writes them: "-rw-r--r--".
QString PermissionText(quint32 mode);

// The Properties of path: the desktop's file manager shows them when it can, else Tidymoor's
// own window over parent. Returns at once either way.
void ShowFileProperties(const QString& path, QWidget* parent);
