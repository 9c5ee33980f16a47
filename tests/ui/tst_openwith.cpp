// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screenshot.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "platform/PathCodec.h"
#include "platform/DesktopApplications.h"
#include "ui/OpenWithDialog.h"
#include "ui/PropertiesWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The Open With fallback and the Properties window: the installed applications as the desktop
// entries declare them, the command each one gets (never a shell), and the facts shown.
class OpenWithTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends with a slash, so the tests build full paths by plain joining.
    QString m_root;
    // Stands in for the desktop: the tests read from its ShellCalls() what would have been
    // started, and set its results to make a start or a Properties request fail.
    FakePlatform m_platform;

    void Entry(const QString& path, const QString& text) { WriteFile(path, text.toUtf8()); }
    // The tree is rooted at the file's own folder, while the path handed on is the full one.
    void WriteFile(const QString& path, const QByteArray& content) {
        TestTree(QFileInfo(path).path()).File(path, content);
    }
    // Headings and programs share one list, so row numbers count both: row 0 is "Recommended
    // Programs:" and the first program is row 1.
    static QStringList Rows(const OpenWithDialog& dialog) {
        QStringList rows;
        for (int i = 0; i < dialog.ProgramList->count(); ++i)
            rows << dialog.ProgramList->item(i)->text();
        return rows;
    }

    // Members are destroyed in reverse order of declaration, so m_platform and m_dir still exist
    // while this one ends. Moving it up would break that.
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        UseProgramIconTheme();
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The expected texts are American English, such as "1,234 bytes" with a comma for a file
        // of 1234 bytes.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The user's data folder and the system's both lie in the temporary folder, so the
        // applications installed on the machine do not get into the lists.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "home").toUtf8());
        qputenv("XDG_DATA_DIRS", (m_root + "system").toUtf8());
        // The system's own type database, beside the fixture's applications.
        QDir().mkpath(m_root + "system");
        // link() makes no folders, hence the mkpath before it. A symbolic link can be made even
        // when its target is absent, so this check does not prove that the type database exists.
        QVERIFY(QFile::link("/usr/share/mime", m_root + "system/mime"));
        const QString home = m_root + "home/applications/";
        const QString system = m_root + "system/applications/";
        // The tests expect the name for en_US, "Plain Text Editor", not the plain Name or the
        // German one.
        Entry(home + "editor.desktop", "[Desktop Entry]\nType=Application\nName=Text Editor\n"
                                       "Name[en_US]=Plain Text Editor\nName[de]=Texteditor\n"
                                       "Exec=editor %F\nMimeType=text/plain;\n");
        // Hidden by the user's own entry of the same id.
        Entry(system + "editor.desktop", "[Desktop Entry]\nType=Application\nName=System Editor\n"
                                         "Exec=editor %F\nMimeType=text/plain;\n");
        // The subfolder becomes part of the id, kde-sheets.desktop. The Name and Exec of the
        // action group must not replace those of the main group: the lists expect "sheets", not
        // "New Sheet".
        Entry(system + "kde/sheets.desktop",
              "[Desktop Entry]\nType=Application\nName=sheets\n"
              "Exec=sheets --open %U\nMimeType=text/csv;\n"
              "[Desktop Action New]\nName=New Sheet\nExec=sheets --new\n");
        // A program path with a space, an icon and a field code inside a word; startFails checks
        // the whole command made from this entry.
        Entry(system + "viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Image Viewer\nIcon=viewer\n"
              "Exec=\"/opt/image viewer/bin/view\" %i --file=%f\nMimeType=image/png;\n");
        // TryExec names a file that does not exist, so the entry is left out although its type
        // would match a text file.
        Entry(system + "gone.desktop",
              "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone %f\n"
              "TryExec=/nonexistent/gone\nMimeType=text/plain;\n");
        Entry(system + "hidden.desktop",
              "[Desktop Entry]\nType=Application\nName=Hidden\nExec=h %f\n"
              "Hidden=true\nMimeType=text/plain;\n");
        // Programs that need a terminal are left out as well: Vim is in none of the expected
        // lists.
        Entry(system + "vim.desktop", "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\n"
                                      "Terminal=true\nMimeType=text/plain;\n");
        // NoDisplay keeps an entry among the installed applications but out of the dialog's other
        // programs, so Helper is expected in installedApplications and not in listsForType.
        Entry(system + "helper.desktop", "[Desktop Entry]\nType=Application\nName=Helper\n"
                                         "Exec=helper\nNoDisplay=true\n");
        Entry(system + "link.desktop",
              "[Desktop Entry]\nType=Link\nName=A Link\nURL=https://example.org/\n");
        m_fresh.UsePlatform(m_platform);
    }
    void cleanupTestCase() { m_fresh.EndTest(); }
    // Qt Test runs this before each test function and each data row. Tests count the calls from
    // zero and read ShellCalls()[0], so calls left from an earlier test would spoil them.
    void init() { m_platform.Reset(); }

    // Which entries count, and the user's own entry before the system's of the same id.
    void installedApplications() {
        QStringList names;
        QStringList ids;
        for (const DesktopApplication& app : InstalledApplications()) {
            names << app.name;
            ids << app.id;
        }
        // Sorting makes the comparison independent of the order in which the entries are found. It
        // is case-sensitive, which puts "sheets" after the capitalised names.
        names.sort();
        // Nine entries were written and four remain: the system's editor.desktop gives way to the
        // user's, and Gone, Hidden, Vim and A Link do not count.
        QCOMPARE(names, (QStringList{"Helper", "Image Viewer", "Plain Text Editor", "sheets"}));
        QVERIFY(ids.contains("kde-sheets.desktop"));
    }

    // A CSV file: the applications for its type and for the plain text it derives from first,
    // then the others that menus show.
    void listsForType() {
        // The upper-case ending must still give text/csv.
        const QString file = m_root + "files/BUDGET 2024.CSV";
        WriteFile(file, "a,b\n1,2\n");
        OpenWithDialog dialog(file, InstalledApplications(), nullptr);
        QCOMPARE(dialog.MimeType(), QStringLiteral("text/csv"));
        // Within the recommended group the names are in order; the exact type gets no precedence.
        // The editor, which declares only text/plain, stands before sheets, which declares
        // text/csv.
        QCOMPARE(Rows(dialog), (QStringList{"Recommended Programs:", "Plain Text Editor", "sheets",
                                            "Other Programs:", "Image Viewer"}));
        // Row 0 is a heading and has no application behind it. The selection therefore starts at
        // row 1, and Open can be used at once.
        QVERIFY(!dialog.ApplicationAt(0));
        QCOMPARE(dialog.ProgramList->currentRow(), 1);
        QVERIFY(dialog.OpenButton->isEnabled());
        QVERIFY(dialog.Prompt->text().contains("BUDGET 2024.CSV"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SaveScreenshot(&dialog, "open-with-dialog");
    }

    void commandFor_data() {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // Placeholder for the file's path; commandFor puts the real one in its place, inside
        // longer words too.
        const QString f = "@F@";
        QTest::newRow("%F") << "editor %F"
                            << "editor" << QStringList{f};
        // The quotes go and the space in the path stays. For a path in valid UTF-8, %u gives the
        // plain path, not a URL; badCommands has the other case.
        QTest::newRow("quoted program, %u") << "\"/opt/my viewer/view\" --open %u"
                                            << "/opt/my viewer/view" << QStringList{"--open", f};
        // With no field code in the line the file is added at the end, otherwise the program would
        // start without it.
        QTest::newRow("no field code") << "prog -n"
                                       << "prog" << QStringList{"-n", f};
        // %c gives the application's name and %k the path of its desktop entry. A field code
        // within a word is replaced there and the word stays one argument.
        QTest::newRow("inside a word, %c, %k")
            << "prog --title=%c --entry=%k --file=%f"
            << "prog" << QStringList{"--title=App", "--entry=/apps/app.desktop", "--file=" + f};
        // %i becomes two arguments, --icon and the icon's name, and %% a single percent sign. The
        // deprecated %d disappears without leaving an empty argument.
        QTest::newRow("%i, %%, deprecated %d")
            << "prog %i 100%% %d %f"
            << "prog" << QStringList{"--icon", "app-icon", "100%", f};
        // Without the C++ escapes the quoted part reads "say \"hi\" \$HOME". It becomes one
        // argument, the backslashes go, and $HOME stays as text because nothing expands variables.
        QTest::newRow("escapes in quotes") << "prog \"say \\\"hi\\\" \\$HOME\" %f"
                                           << "prog" << QStringList{"say \"hi\" $HOME", f};
    }
    // The Exec line's words, with the file as one argument of its own.
    void commandFor() {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        DesktopApplication app;
        app.name = "App";
        app.icon = "app-icon";
        app.file = "/apps/app.desktop";
        app.exec = exec;
        // The name holds what a shell would act on: spaces, quotes, a semicolon and a command
        // substitution. It must arrive unchanged in one argument. The file is never written, since
        // only its path matters here.
        const QString file = m_root + "odd names/$(touch PWNED); REPORT \"1\".TXT";
        QString gotProgram;
        QStringList gotArguments;
        QVERIFY(CommandFor(app, file, gotProgram, gotArguments));
        QCOMPARE(gotProgram, program);
        // replaceInStrings changes the list in place and returns it, so "--file=@F@" becomes
        // "--file=" and the path before the comparison.
        QCOMPARE(gotArguments, arguments.replaceInStrings("@F@", file));
    }

    void badCommands() {
        DesktopApplication app;
        QString program;
        QStringList arguments;
        // Each of these leaves no usable command: nothing at all, only blanks, a quote that is
        // never closed, and a lone field code that expands to nothing and so names no program.
        for (const QString& exec :
             {QString(), QString("   "), QString("prog \"open"), QString("%d")}) {
            app.exec = exec;
            QVERIFY2(!CommandFor(app, "/x", program, arguments), qPrintable(exec));
        }
        // A name that is not UTF-8 reaches a %u program as a file URL that keeps its bytes.
        app.exec = "prog %u";
        // The single byte E9 is not valid UTF-8. Decode carries it through the QString, and the
        // URL writes it as %E9.
        QVERIFY(CommandFor(app, PathCodec::Decode("/tmp/caf\xe9.txt"), program, arguments));
        QCOMPARE(arguments, QStringList{"file:///tmp/caf%E9.txt"});
    }

    // Open starts the chosen application with the file as one argument and closes the dialog.
    void openStartsProgram() {
        // A shell would take the semicolon as the start of a second command; here the whole name
        // has to stay in the one argument.
        const QString file = m_root + "files/NOTES; rm -rf ~.TXT";
        WriteFile(file, "hello\n");
        OpenWithDialog dialog(file, InstalledApplications(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The first program is selected when the dialog opens, so the click below starts this one
        // without a choice in the list.
        QCOMPARE(Rows(dialog).value(1), QStringLiteral("Plain Text Editor"));
        QTest::mouseClick(dialog.OpenButton, Qt::LeftButton);
        QCOMPARE(m_platform.ShellCalls().size(), 1);
        QCOMPARE(m_platform.ShellCalls()[0].function, QStringLiteral("StartProgram"));
        QCOMPARE(m_platform.ShellCalls()[0].path, QStringLiteral("editor"));
        QCOMPARE(m_platform.ShellCalls()[0].arguments, QStringList{file});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    // The user's mimeapps lists decide the associations: the desktop's own list before the
    // common one, the configuration before the data folders; a removed association goes to
    // the other programs, the default comes first, then the added ones. Entries for other
    // desktops are not offered at all.
    void mimeAppsAndDesktops() {
        // A tree of its own, so the entries that initTestCase wrote do not appear in these lists.
        const QString base = m_root + "second/";
        const QString apps = base + "system/applications/";
        QDir().mkpath(base + "system");
        QVERIFY(QFile::link("/usr/share/mime", base + "system/mime"));
        // The command is the id up to its first dot: editor.desktop gets "Exec=editor %f".
        const auto app = [&](const QString& id, const QString& name, const QString& extra) {
            Entry(apps + id, "[Desktop Entry]\nType=Application\nName=" + name +
                                 "\nExec=" + id.section('.', 0, 0) + " %f\n" + extra);
        };
        app("editor.desktop", "Editor", "MimeType=text/plain;\n");
        app("writer.desktop", "Writer", "MimeType=text/plain;\n");
        app("viewer.desktop", "Viewer", "MimeType=text/plain;\n");
        app("notes.desktop", "Notes", "");
        // With XFCE as the current desktop, Gnome Tool is dropped because it names only GNOME,
        // Panel Tool stays because XFCE is in its list, and Elsewhere is dropped because it
        // excludes XFCE.
        app("gnometool.desktop", "Gnome Tool", "OnlyShowIn=GNOME;\nMimeType=text/plain;\n");
        app("paneltool.desktop", "Panel Tool", "OnlyShowIn=KDE;XFCE;\nMimeType=text/plain;\n");
        app("elsewhere.desktop", "Elsewhere", "NotShowIn=XFCE;\nMimeType=text/plain;\n");
        // gone.desktop has no entry in this tree, so the added association with it must yield no
        // row.
        Entry(base + "config/mimeapps.list",
              "[Default Applications]\ntext/plain=writer.desktop\n"
              "[Added Associations]\ntext/plain=notes.desktop;gone.desktop;\n"
              "[Removed Associations]\ntext/plain=viewer.desktop;\n");
        // The desktop's name in lower case is the prefix of its own list. missing.desktop is not
        // installed, so the next id, editor.desktop, becomes the default.
        Entry(base + "config/xfce-mimeapps.list",
              "[Default Applications]\ntext/plain=missing.desktop;editor.desktop\n");
        // A list that decides later cannot give back what an earlier one removed.
        Entry(apps + "mimeapps.list", "[Added Associations]\ntext/plain=viewer.desktop;\n"
                                      "[Default Applications]\ntext/plain=viewer.desktop\n");

        const QByteArray saved[4] = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS"),
                                     qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CURRENT_DESKTOP")};
        qputenv("XDG_DATA_HOME", (base + "home").toUtf8());
        qputenv("XDG_DATA_DIRS", (base + "system").toUtf8());
        qputenv("XDG_CONFIG_HOME", (base + "config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (base + "no-config").toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");
        const QString file = base + "files/notes.txt";
        WriteFile(file, "hello\n");
        // The rows are copied while the variables still point into second/. The comparison waits
        // until they are put back, because a failing QCOMPARE returns from the function at once
        // and would skip that.
        const QStringList rows = Rows(OpenWithDialog(file, InstalledApplications(), nullptr));
        qputenv("XDG_DATA_HOME", saved[0]);
        qputenv("XDG_DATA_DIRS", saved[1]);
        qputenv("XDG_CONFIG_HOME", saved[2]);
        qputenv("XDG_CURRENT_DESKTOP", saved[3]);
        // Editor is the default from the desktop's own list and Notes was added. Panel Tool and
        // Writer follow by name through their MimeType; Writer's default in the common list no
        // longer puts it first. Viewer was removed and so moves to the other programs.
        QCOMPARE(rows, (QStringList{"Recommended Programs:", "Editor", "Notes", "Panel Tool",
                                    "Writer", "Other Programs:", "Viewer"}));
    }

    // A program that cannot be started: the user is told and can choose another.
    void startFails() {
        const QString file = m_root + "files/PICTURE.PNG";
        WriteFile(file, QByteArray::fromHex("89504e470d0a1a0a"));
        m_platform.SetStartProgramResult(false);
        OpenWithDialog dialog(file, InstalledApplications(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Rows(dialog).value(1), QStringLiteral("Image Viewer"));
        QString warning;
        // The warning is modal, so the click below does not return until the box is closed. The
        // timer has to be set before the click; it fires in the box's own event loop, reads the
        // text and closes it.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failure here leaves only the lambda; warning then stays empty and the comparison
            // after the click fails too.
            QVERIFY(box);
            warning = box->text();
            box->accept();
        });
        QTest::mouseClick(dialog.OpenButton, Qt::LeftButton);
        QCOMPARE(warning, QStringLiteral("Could not start Image Viewer."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_platform.ShellCalls()[0].path, QStringLiteral("/opt/image viewer/bin/view"));
        // The entry's "%i --file=%f" with Icon=viewer gives three arguments, the icon's switch and
        // its name being separate ones.
        QCOMPARE(m_platform.ShellCalls()[0].arguments,
                 (QStringList{"--icon", "viewer", "--file=" + file}));
    }

    // The dialog is not modal: the call returns with it on screen, and it goes when closed.
    void showReturnsAtOnce() {
        const QString file = m_root + "files/README";
        WriteFile(file, "text\n");
        ShowOpenWithDialog(file, nullptr);
        OpenWithDialog* shown = nullptr;
        // ShowOpenWithDialog hands nothing back here, so the dialog is looked for among the
        // visible top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<OpenWithDialog*>(w); d && d->isVisible())
                shown = d;
        QVERIFY(shown);
        QVERIFY(!shown->isModal());
        // The pointer turns null when the dialog is deleted. That can happen after the click has
        // returned, so QTRY_VERIFY keeps the event loop running while it waits.
        QPointer<OpenWithDialog> guard(shown);
        QTest::mouseClick(shown->CancelButton, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(m_platform.ShellCalls().isEmpty());
    }

    // The file manager's Properties when it answers, Tidymoor's own window otherwise.
    void properties() {
        const QString file = m_root + "files/REPORT.TXT";
        WriteFile(file, QByteArray(1234, 'x'));
        // Mode 640, which the window must show as "-rw-r-----".
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

        ShowFileProperties(file, nullptr);
        QCOMPARE(m_platform.ShellCalls().size(), 1);
        QCOMPARE(m_platform.ShellCalls()[0].function, QStringLiteral("ShowProperties"));
        // The desktop has answered, so not even a hidden window of the program's own may exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<PropertiesWindow*>(w));

        m_platform.SetShowPropertiesResult(false);
        ShowFileProperties(file, nullptr);
        PropertiesWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PropertiesWindow*>(w); p && p->isVisible())
                window = p;
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("REPORT.TXT Properties"));
        QCOMPARE(window->Value("Location:"), m_root + "files/");
        QCOMPARE(window->Value("Size:"), QStringLiteral("1,234 bytes"));
        // The description comes from the machine's type database, and the owner below from the
        // user who runs the test. Both are therefore looked up instead of written out.
        QCOMPARE(window->Value("Type:"), QMimeDatabase().mimeTypeForName("text/plain").comment());
        QCOMPARE(window->Value("Permissions:"), QStringLiteral("-rw-r-----"));
        const QFileInfo info(file);
        QCOMPARE(window->Value("Owner:"), info.owner() + " (" + info.group() + ")");
        QVERIFY(!window->Value("Modified:").isEmpty());
        SaveScreenshot(window, "properties-window");
        QPointer<PropertiesWindow> guard(window);
        QTest::mouseClick(window->CloseButton, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
    }

    // Tidymoor's own Properties window opens over the window that asked, not at the screen's
    // corner where a new window would go.
    void propertiesCentred() {
        m_platform.SetShowPropertiesResult(false);
        const QString file = m_root + "files/CENTRED.TXT";
        WriteFile(file, "x");
        QWidget owner;
        owner.setGeometry(300, 200, 640, 420);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        ShowFileProperties(file, &owner);
        PropertiesWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PropertiesWindow*>(w); p && p->isVisible())
                window = p;
        QVERIFY(window);
        // Both frames are measured with their borders and title bars, where the window system adds
        // them.
        const QPoint offset = window->frameGeometry().center() - owner.frameGeometry().center();
        // The sum of the horizontal and vertical distance may be up to 4 pixels, which leaves room
        // for rounding: an offset of (2, -1) counts as 3 and passes.
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
        window->close();
    }

    void permissionText_data() {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<QString>("text");
        // The modes are octal, with the file type in the leading digits: 0100000 is a regular
        // file, 040000 a folder and 0120000 a symbolic link. In 644 the 6 gives "rw-" and each 4
        // gives "r--".
        QTest::newRow("file 644") << uint(0100644) << "-rw-r--r--";
        QTest::newRow("folder 755") << uint(040755) << "drwxr-xr-x";
        QTest::newRow("link 777") << uint(0120777) << "lrwxrwxrwx";
        QTest::newRow("file 000") << uint(0100000) << "----------";
    }
    void permissionText() {
        QFETCH(uint, mode);
        QFETCH(QString, text);
        QCOMPARE(PermissionText(mode), text);
    }
};

// Makes the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(OpenWithTest)
#include "tst_openwith.moc"
