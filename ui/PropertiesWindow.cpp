// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PropertiesWindow.h"

#include <QApplication>

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/FileInfo.h"
#include "search/TextFormats.h"
#include "ui/Look.h"
#include "ui/TypeIcon.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <sys/stat.h>

namespace {

// Shows whole seconds in local time, written the way the user's locale writes long dates.
QString TimeText(const RawTime& time) {
    if (!time.known)
        return QStringLiteral("Unknown");
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(time.sec), QLocale::LongFormat);
}

// Captions start at x 12 and so end at 102, two pixels short of the values at ValueLeft. The rows
// begin at y 64, below the icon, which ends at 44.
constexpr int CaptionWidth = 90;
constexpr int ValueLeft = 104;
constexpr int RowTop = 64;
constexpr int RowStep = 20;

} // namespace

// A directory with mode 0755 gives "drwxr-xr-x". File kinds other than directory and link show
// "-", and bits above the nine permission bits are not shown.
QString PermissionText(quint32 mode) {
    QString text;
    switch (mode & S_IFMT) {
    case S_IFDIR:
        text += QLatin1Char('d');
        break;
    case S_IFLNK:
        text += QLatin1Char('l');
        break;
    default:
        text += QLatin1Char('-');
        break;
    }
    const char* const letters = "rwxrwxrwx";
    // The mask moves one bit right per letter, from the owner's read bit to the others' execute
    // bit: at i = 4 it is 0020, the group's write bit, beside the letter "w".
    for (int i = 0; i < 9; ++i)
        text += (mode & (0400u >> i)) ? QLatin1Char(letters[i]) : QLatin1Char('-');
    return text;
}

// The facts are read once, here, so an open window does not follow later changes to the file.
PropertiesWindow::PropertiesWindow(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PropertiesWindow"));
    setFont(ArialFont(TextSize::Normal));
    const QString shown = PathCodec::DisplayText(path);
    // "/home/a.txt" gives the name "a.txt" and, further down, the location "/home/". Without a
    // slash lastIndexOf returns -1, so the whole text is the name and the location is empty.
    const QString name = shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
    setWindowTitle(name + QStringLiteral(" Properties"));

    // Always the large icon: the window is not a Duplicate Search row.
    const TypeAndIcon type = TypeNameAndIcon(path, false);
    IconLabel = new QLabel(this);
    IconLabel->setObjectName(QStringLiteral("IconLabel"));
    IconLabel->setGeometry(12, 12, 32, 32);
    IconLabel->setPixmap(TypeIcon(type).pixmap(32, 32));
    NameLabel = new QLabel(name, this);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    // A file name may look like markup, such as "<b>x</b>", and has to appear letter by letter.
    NameLabel->setTextFormat(Qt::PlainText);
    NameLabel->setGeometry(ValueLeft, 18, 260, 20);
    QFont bold = font();
    bold.setBold(true);
    NameLabel->setFont(bold);

    FindData fd;
    // The description and the ownership can fail separately. Each row tests the one it draws on
    // and stays blank without it, so fd is not read after a failed Describe.
    const bool described = ThePlatform().Describe(path, fd);
    const auto owner = ThePlatform().Ownership(path);
    AddRow(QStringLiteral("Type:"), type.typeName);
    AddRow(QStringLiteral("Location:"), shown.left(shown.lastIndexOf(QLatin1Char('/')) + 1));
    AddRow(QStringLiteral("Size:"),
           described ? GroupedNumberText(qint64(fd.size)).trimmed() + QStringLiteral(" bytes")
                     : QString());
    AddRow(QStringLiteral("Accessed:"), described ? TimeText(fd.lastAccessTime) : QString());
    AddRow(QStringLiteral("Modified:"), described ? TimeText(fd.lastWriteTime) : QString());
    AddRow(QStringLiteral("Created:"), described ? TimeText(fd.creationTime) : QString());
    AddRow(QStringLiteral("Permissions:"), owner ? PermissionText(owner->mode) : QString());
    AddRow(QStringLiteral("Owner:"),
           owner ? owner->owner + QStringLiteral(" (") + owner->group + QLatin1Char(')')
                 : QString());
    if (!described)
        AddRow(QString(), QStringLiteral("The file cannot be found."));

    // Computed after the last AddRow, since the row count sets the height: eight rows put the
    // button at y 236 in a window 273 high, and the "cannot be found" row moves both down by 20.
    const int bottom = RowTop + m_rows * RowStep + 12;
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry(290, bottom, 74, 25);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(376, bottom + 37);
}

// m_rows gives both the row's place and the number in its labels' names, so it goes up only at the
// end. The "caption" property on the value label is what Value() searches by.
void PropertiesWindow::AddRow(const QString& caption, const QString& value) {
    const int top = RowTop + m_rows * RowStep;
    auto* c = new QLabel(caption, this);
    c->setObjectName(QStringLiteral("Caption_%1").arg(m_rows));
    c->setGeometry(12, top, CaptionWidth, 18);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* v = new QLabel(value, this);
    v->setObjectName(QStringLiteral("Value_%1").arg(m_rows));
    v->setTextFormat(Qt::PlainText);
    v->setGeometry(ValueLeft, top, 260, 18);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setProperty("caption", caption);
    ++m_rows;
}

// An unknown caption and a row left blank both give an empty string.
QString PropertiesWindow::Value(const QString& caption) const {
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->property("caption").toString() == caption)
            return label->text();
    return {};
}

void ShowFileProperties(const QString& path, QWidget* parent) {
    if (ThePlatform().ShowProperties(path))
        return;
    auto* window = new PropertiesWindow(path, parent);
    // Nobody keeps the pointer, so the window has to delete itself on closing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Over the program's main window, where the user is looking, not where the window manager
    // would put a new window.
    window->adjustSize();
    // A visible main window takes precedence over the parent's own window. It is recognised by its
    // class name as text, so renaming that class would have to be matched here.
    QWidget* over = parent ? parent->window() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("MainWindow") && w->isVisible())
            over = w;
    // With neither window to go by, the position is left to the window system.
    if (over)
        window->move(over->frameGeometry().center() - window->rect().center());
    window->show();
}
