// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OpenWithDialog.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "ui/Look.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>

namespace {

// Lets the user pick a program for one file and starts it. The constructor finds the file's MIME
// type, has ApplicationsFor split the installed programs into two groups, and lists each through
// AddGroup. List rows and m_apps do not run in step, because headings take rows too, so each item
// carries its index into m_apps under AppRole and ApplicationAt turns a row back into an
// application. The Open button and activating a row both end in OpenSelected, and the dialog
// closes only when that succeeds.
constexpr int AppRole = Qt::UserRole;

QString FileNameOf(const QString& path) {
    // For "/a/b.txt" the last slash is at 2, so the name starts at 3; without a slash, -1 + 1 = 0
    // keeps the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString MimeTypeOf(const QString& path) {
    static const QMimeDatabase db;
    QByteArray head;
    ThePlatform().ReadBytes(path, 0, 16384, head);
    // Both the name and the first 16384 bytes at most are given, so the content can help where the
    // name does not settle the type.
    return db.mimeTypeForFileNameAndData(PathCodec::DisplayText(FileNameOf(path)), head).name();
}

OpenWithDialog::OpenWithDialog(const QString& path,
                               const std::vector<DesktopApplication>& installed, QWidget* parent)
    : QDialog(parent), m_path(path), m_mimeType(MimeTypeOf(path)) {
    setObjectName(QStringLiteral("OpenWithDialog"));
    setWindowTitle(QStringLiteral("Open With"));
    setFont(ArialFont(TextSize::Normal));
    setFixedSize(340, 380);

    Prompt = new QLabel(this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setGeometry(10, 8, 320, 44);
    Prompt->setWordWrap(true);
    Prompt->setTextFormat(Qt::PlainText);
    const QString comment = QMimeDatabase().mimeTypeForName(m_mimeType).comment();
    // The type's description follows the name in brackets, and is left out when the database has
    // none.
    Prompt->setText(QStringLiteral("Choose the program you want to use to open this file:\n") +
                    PathCodec::DisplayText(FileNameOf(path)) +
                    (comment.isEmpty() ? QString() : QStringLiteral("  (") + comment + ')'));

    ProgramList = new QListWidget(this);
    ProgramList->setObjectName(QStringLiteral("ProgramList"));
    ProgramList->setGeometry(10, 56, 320, 278);
    ProgramList->setIconSize(QSize(24, 24));

    std::vector<DesktopApplication> declaring;
    std::vector<DesktopApplication> others;
    ApplicationsFor(m_mimeType, installed, declaring, &others);
    AddGroup(QStringLiteral("Recommended Programs:"), declaring);
    AddGroup(QStringLiteral("Other Programs:"), others);

    OpenButton = new QPushButton(QStringLiteral("&Open"), this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setGeometry(176, 344, 74, 25);
    OpenButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(256, 344, 74, 25);

    const auto follow = [this] {
        OpenButton->setEnabled(ApplicationAt(ProgramList->currentRow()));
    };
    connect(ProgramList, &QListWidget::currentRowChanged, this, follow);
    connect(ProgramList, &QListWidget::itemActivated, this, [this] {
        if (OpenSelected())
            accept();
    });
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        if (OpenSelected())
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The first application of the first group is the likeliest choice.
    for (int row = 0; row < ProgramList->count(); ++row)
        if (ApplicationAt(row)) {
            ProgramList->setCurrentRow(row);
            break;
        }
    // Called once by hand: when no row holds an application, no current row was set above and no
    // signal would disable Open.
    follow();
}

void OpenWithDialog::AddGroup(const QString& heading, const std::vector<DesktopApplication>& apps) {
    if (apps.empty())
        return;
    auto* title = new QListWidgetItem(heading, ProgramList);
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    // Without flags a heading can be neither selected nor activated.
    title->setFlags(Qt::NoItemFlags);
    // Needed because a missing value would read as 0, the first application's index.
    title->setData(AppRole, -1);
    for (const DesktopApplication& app : apps) {
        auto* item = new QListWidgetItem(QIcon::fromTheme(app.icon), app.name, ProgramList);
        // The size before push_back is the index the new entry gets. With three recommended
        // programs, the first of the others gets index 3 although it stands in row 5, after two
        // headings.
        item->setData(AppRole, int(m_apps.size()));
        m_apps.push_back(app);
    }
}

const DesktopApplication* OpenWithDialog::ApplicationAt(int row) const {
    const QListWidgetItem* item = ProgramList->item(row);
    if (!item)
        return nullptr;
    const int index = item->data(AppRole).toInt();
    // Points into m_apps, so it holds only until the next AddGroup; the constructor makes those
    // calls before any row is looked up.
    return index >= 0 && index < int(m_apps.size()) ? &m_apps[size_t(index)] : nullptr;
}

bool OpenWithDialog::OpenSelected() {
    // With no current row the row is -1, which has no item, so this gives nullptr.
    const DesktopApplication* app = ApplicationAt(ProgramList->currentRow());
    if (!app)
        return false;
    QString program;
    QStringList arguments;
    // The program is started only if its command line could be built; either failure shows the
    // same warning and leaves the dialog open for another choice.
    if (CommandFor(*app, m_path, program, arguments) &&
        ThePlatform().StartProgram(program, arguments))
        return true;
    QMessageBox::warning(this, QStringLiteral("Open With"),
                         QStringLiteral("Could not start ") + app->name + QLatin1Char('.'));
    return false;
}

// Returns while the dialog is still open, and the dialog deletes itself on closing. The list of
// installed programs is gone by then, which is why m_apps holds copies.
void ShowOpenWithDialog(const QString& path, QWidget* parent) {
    auto* dialog = new OpenWithDialog(path, InstalledApplications(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
