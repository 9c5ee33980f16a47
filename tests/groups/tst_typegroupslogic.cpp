// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorHost.h"
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "groups/TypeGroupsLogic.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/quickclean/QuickCleanFields.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using Column = TypeGroupsLogic::Column;
// The keys and paste tables carry Column values, and QtTest keeps table values by meta-type. The
// declaration has to stand at global scope, ahead of the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(TypeGroupsLogic::Column)

namespace {

// Apply writes this line ahead of the groups, so the expected files below start with it.
const QString Warning = QString::fromLatin1(GroupsFileWarning);

} // namespace

// The File Type Groups editor's rows, filters and buttons against a real groups file.
class TypeGroupsLogicTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    // Besides messages and status lines this host counts beeps and refills, which show whether a
    // key was refused and whether Apply got as far as the type fields.
    EditorHost m_host;

    void WriteGroups(const QStringList& lines) { WriteFixture(m_file, CrLfLines(lines)); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Groups.dat"));
        m_fresh.Renew();
        // A new value sets the counters back to zero before each test and each table row, so
        // expected counts such as one beep hold for that row alone.
        m_host = EditorHost();
        m_fresh.UseHost(m_host);
        // Three pairs fill rows 0 to 2. The tests use rows from 3 on as free ones.
        WriteGroups({Warning, "Temporary Files", "*.tmp;*.temp", "Backups", "*.bak", "Logs",
                     "*.log;*.log.1"});
    }
    void cleanup() { m_fresh.EndTest(); }

    // Rows follow the file's pairs; the rest stay empty.
    void loadThreeGroups() {
        // The constructor only gets the path; the rows are filled by Load, whose result says
        // whether the file could be read.
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        const auto& rows = logic.Rows();
        QCOMPARE(rows[0].name, QStringLiteral("Temporary Files"));
        QCOMPARE(rows[2].patterns, QStringLiteral("*.log;*.log.1"));
        for (int i = 3; i < TypeGroupsLogic::RowCount; ++i)
            QVERIFY(rows[size_t(i)].name.isEmpty() && rows[size_t(i)].patterns.isEmpty());
    }

    // An empty row in between is left out; the next opening closes the gap. Names are stored
    // exactly as typed, blanks after the first character and repeats included.
    void applyLeavesOutEmptyRows() {
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        // Text gives access to the stored text itself, so clearing or assigning it changes what
        // Apply will write. With both boxes of row 1 cleared, the row counts as empty.
        logic.Text(1, Column::NameColumn).clear();
        logic.Text(1, Column::PatternColumn).clear();
        // This name differs from that of row 0 only by two blanks at the end. Both must be stored:
        // Apply neither trims names nor drops repeats.
        logic.Text(2, Column::NameColumn) = QStringLiteral("Temporary Files  ");
        // Rows 3 and 4 stay empty, so the file has to close a gap of two rows as well as the
        // single one at row 1.
        logic.Text(5, Column::NameColumn) = QStringLiteral("My  Notes");
        logic.Text(5, Column::PatternColumn) = QStringLiteral("*.txt; *.md;");
        QCOMPARE(logic.Apply().kind, TypeGroupsLogic::ApplyResult::Written);
        QCOMPARE(ReadAll(m_file),
                 CrLfLines({Warning, "Temporary Files", "*.tmp;*.temp", "Temporary Files  ",
                            "*.log;*.log.1", "My  Notes", "*.txt; *.md;"}));
        // A wholly empty row is passed over in silence; a notice is due only when a name has no
        // patterns.
        QVERIFY(m_host.messages.isEmpty());

        // A second object reads the result back from disk: what was in rows 0, 2 and 5 now stands
        // in rows 0, 1 and 2, blanks included.
        TypeGroupsLogic again(m_file);
        QVERIFY(again.Load());
        QCOMPARE(again.Rows()[1].name, QStringLiteral("Temporary Files  "));
        QCOMPARE(again.Rows()[2].name, QStringLiteral("My  Notes"));
        QVERIFY(again.Rows()[3].name.isEmpty());
    }

    // A name without patterns is named in a notice and not stored; the other rows are.
    void nameWithoutPatterns() {
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        logic.Text(4, Column::NameColumn) = QStringLiteral("Orphans");
        // Patterns made of blanks count as none. Row 6 therefore is an empty row and neither stops
        // Apply for its missing name nor adds a second notice.
        logic.Text(6, Column::PatternColumn) = QStringLiteral("   ");
        QCOMPARE(logic.Apply().kind, TypeGroupsLogic::ApplyResult::Written);
        QCOMPARE(
            m_host.messages,
            QStringList{
                "Tidymoor will not store 'Orphans' because a file pattern was not assigned to it"});
        // The notice only informs and Apply goes on to write, unlike the critical message for
        // patterns without a name.
        QCOMPARE(m_host.requests.first().icon, MsgIcon::Information);
        QCOMPARE(ReadAll(m_file), CrLfLines({Warning, "Temporary Files", "*.tmp;*.temp", "Backups",
                                             "*.bak", "Logs", "*.log;*.log.1"}));
    }

    // Patterns without a name stop Apply at that row with the file untouched; once the row
    // has its name, everything is stored.
    void patternsWithoutName() {
        const QByteArray before = ReadAll(m_file);
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        logic.Text(7, Column::PatternColumn) = QStringLiteral("*.iso");
        const TypeGroupsLogic::ApplyResult refused = logic.Apply();
        QCOMPARE(refused.kind, TypeGroupsLogic::ApplyResult::NameMissing);
        // The row is counted from 0, the same index Text takes, so the caller can put the focus on
        // the name box that needs filling.
        QCOMPARE(refused.row, 7);
        QCOMPARE(m_host.messages,
                 QStringList{"One or more file patterns have not been assigned group names."});
        QCOMPARE(m_host.requests.first().icon, MsgIcon::Critical);
        QCOMPARE(ReadAll(m_file), before);
        // The refill belongs to a successful write. With the file unchanged, the type fields keep
        // their lists.
        QCOMPARE(m_host.refills, 0);

        // A refused Apply leaves the rows as they were, so adding the name to the same object is
        // enough to go on.
        logic.Text(7, Column::NameColumn) = QStringLiteral("Disc Images");
        QCOMPARE(logic.Apply().kind, TypeGroupsLogic::ApplyResult::Written);
        // Rows 0 to 2 are untouched and row 7 comes last, so the new file is the old bytes with
        // one more pair at the end.
        QCOMPARE(ReadAll(m_file), before + CrLfLines({"Disc Images", "*.iso"}));
    }

    // After Apply the three type fields are empty, text and tag, and their lists refilled.
    void applyEmptiesTheTypeFields() {
        // The fields get both kinds of content, group names with their patterns as tag and plain
        // patterns in Duplicate Search, because Apply has to empty either kind.
        FileSearchPanel().FSFileTypes = "Backups";
        FileSearchPanel().FSFileTypesTag = "*.bak";
        DuplicateSearchPanel().DSTypes = "*.doc";
        DuplicateSearchPanel().DSTypesTag = "*.doc";
        QuickCleanPanel().QuickTypes = "Logs";
        QuickCleanPanel().QuickTypesTag = "*.log;*.log.1";
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        // No row was changed, yet Apply still writes and empties the fields; it does not depend on
        // a difference from the file.
        QCOMPARE(logic.Apply().kind, TypeGroupsLogic::ApplyResult::Written);
        QCOMPARE(m_host.refills, 1);
        for (const QString* field :
             {&FileSearchPanel().FSFileTypes, &FileSearchPanel().FSFileTypesTag,
              &DuplicateSearchPanel().DSTypes, &DuplicateSearchPanel().DSTypesTag,
              &QuickCleanPanel().QuickTypes, &QuickCleanPanel().QuickTypesTag})
            QVERIFY(field->isEmpty());
    }

    // Clear empties the last focused box only, and nothing before a box had the focus.
    void clearLastFocusedBox() {
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        // No box has been reported yet, so this call must do nothing; row 0 is looked at because
        // an unset position taken as 0 would show there.
        logic.Clear();
        QCOMPARE(logic.Rows()[0].name, QStringLiteral("Temporary Files"));
        // Two boxes are reported and only the later one counts: Clear removes "*.bak" from row 1
        // and leaves "Backups" and all of row 0.
        logic.BoxFocused(0, Column::NameColumn);
        logic.BoxFocused(1, Column::PatternColumn);
        logic.Clear();
        QCOMPARE(logic.Rows()[1].name, QStringLiteral("Backups"));
        QVERIFY(logic.Rows()[1].patterns.isEmpty());
        QCOMPARE(logic.Rows()[0].name, QStringLiteral("Temporary Files"));
    }

    // The two columns' key filters: the refused keys, each with its status text and a beep.
    void keys_data() {
        QTest::addColumn<Column>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal"); // empty when the key passes

        const QString nameBlank = TypeGroupsLogic::NameBlankRefused;
        const QString patternBlank = TypeGroupsLogic::PatternBlankRefused;
        const QString comma = TypeGroupsLogic::CommaRefused;
        QTest::newRow("name: blank first") << Column::NameColumn << ""
                                           << " " << nameBlank;
        QTest::newRow("name: blank inside") << Column::NameColumn << "My"
                                            << " "
                                            << "";
        // In a name the semicolon has no special meaning, so a blank after it passes.
        QTest::newRow("name: blank after ;") << Column::NameColumn << "a;"
                                             << " "
                                             << "";
        QTest::newRow("name: comma") << Column::NameColumn << "a"
                                     << "," << comma;
        QTest::newRow("name: letter") << Column::NameColumn << ""
                                      << "a"
                                      << "";
        QTest::newRow("patterns: blank first") << Column::PatternColumn << ""
                                               << " " << patternBlank;
        // In the patterns a semicolon starts a new pattern, so a blank after it is refused like
        // one at the very start.
        QTest::newRow("patterns: blank after ;") << Column::PatternColumn << "*.a;"
                                                 << " " << patternBlank;
        QTest::newRow("patterns: blank inside") << Column::PatternColumn << "*.a"
                                                << " "
                                                << "";
        // The comma is refused whatever stands before it, even where a new pattern begins.
        QTest::newRow("patterns: comma") << Column::PatternColumn << "*.a;"
                                         << "," << comma;
        QTest::newRow("patterns: semicolon") << Column::PatternColumn << "*.a"
                                             << ";"
                                             << "";
    }
    void keys() {
        QFETCH(Column, column);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        // KeyPress gets the text before the key is entered and returns true when the key may go
        // in. Taking the first character needs a key that is not empty, which each row supplies.
        QCOMPARE(TypeGroupsLogic::KeyPress(column, text, key.at(0)), refusal.isEmpty());
        // The status line is cleared before the key is judged, so a refusal is the second entry
        // and a passing key leaves just the empty one.
        QCOMPARE(m_host.statusLines.first(), QString());
        QCOMPARE(m_host.statusLines.size(), refusal.isEmpty() ? 1 : 2);
        if (!refusal.isEmpty())
            QCOMPARE(m_host.statusLines.last(), refusal);
        QCOMPARE(m_host.beeps, refusal.isEmpty() ? 0 : 1);
    }

    // Pasted text meets the same rules as typed keys, so neither a comma nor a line break can
    // reach the groups file, where either would shift every field after it.
    void paste_data() {
        QTest::addColumn<Column>("column");
        QTest::addColumn<QString>("current");
        // The position in the current text where the paste goes in: 3 in "Big" and 4 in "*.a;" are
        // the ends of those texts.
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refusal");

        const QString nameBlank = TypeGroupsLogic::NameBlankRefused;
        const QString patternBlank = TypeGroupsLogic::PatternBlankRefused;
        const QString comma = TypeGroupsLogic::CommaRefused;
        // Both leading blanks go, not just the first, and together they cause one beep and one
        // status text.
        QTest::newRow("name: leading blanks") << Column::NameColumn << "" << 0 << "  Big Files"
                                              << "Big Files" << nameBlank;
        // Only the comma is dropped and the text around it joined; the paste as a whole is not
        // refused.
        QTest::newRow("name: comma") << Column::NameColumn << "" << 0 << "Docs,Notes"
                                     << "DocsNotes" << comma;
        // The blank follows "Big" and so is not the first character of the name; it stays, and the
        // box would read "Big Files".
        QTest::newRow("name: blank into a name") << Column::NameColumn << "Big" << 3 << " Files"
                                                 << " Files"
                                                 << "";
        // Line breaks are taken out without a beep or a status text, hence the empty refusal.
        QTest::newRow("name: line break") << Column::NameColumn << "" << 0 << "Two\r\nLines"
                                          << "TwoLines"
                                          << "";
        // The comma is removed, not turned into a semicolon, so the two patterns run together as
        // one.
        QTest::newRow("patterns: list with commas") << Column::PatternColumn << "" << 0 << "*.a,*.b"
                                                    << "*.a*.b" << comma;
        QTest::newRow("patterns: blank after ;") << Column::PatternColumn << "*.a;" << 4 << " *.b"
                                                 << "*.b" << patternBlank;
        QTest::newRow("patterns: blank inside a pattern")
            << Column::PatternColumn << "" << 0 << "My *.a;*.b"
            << "My *.a;*.b"
            << "";
        // The semicolon rule also applies inside the pasted text, not only where it meets the text
        // already in the box.
        QTest::newRow("patterns: blank after a ; of the paste")
            << Column::PatternColumn << "" << 0 << "*.a; *.b"
            << "*.a;*.b" << patternBlank;
        QTest::newRow("patterns: at the start of a text")
            << Column::PatternColumn << "*.b" << 0 << " *.a;"
            << " *.a;"
            << "";
    }
    void paste() {
        QFETCH(Column, column);
        QFETCH(QString, current);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        QFETCH(QString, accepted);
        QFETCH(QString, refusal);
        // The result is only the piece to insert, already filtered, and not the whole new text of
        // the box.
        QCOMPARE(TypeGroupsLogic::FilterInsertedText(column, current, at, pasted), accepted);
        QCOMPARE(m_host.beeps, refusal.isEmpty() ? 0 : 1);
        // Unlike a typed key, an accepted paste does not clear the status line first: the expected
        // list is empty rather than holding an empty string.
        QCOMPARE(m_host.statusLines, refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    }

    // The file is replaced only once the new one is whole: a write that fails (here the file
    // size limit, as a full disk would) leaves the old groups and says so.
    void failedWriteKeepsTheOldFile() {
        const QByteArray before = ReadAll(m_file);
        TypeGroupsLogic logic(m_file);
        QVERIFY(logic.Load());
        // Fills the free rows so that the new file outgrows the limit set below. Row 3 alone adds
        // 51 bytes: 7 for "Group 3", 40 for the patterns and 4 for the two line ends, against 20
        // bytes of headroom.
        for (int i = 3; i < TypeGroupsLogic::RowCount; ++i) {
            logic.Text(i, Column::NameColumn) = QStringLiteral("Group %1").arg(i);
            logic.Text(i, Column::PatternColumn) = QString(40, QLatin1Char('x'));
        }
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, and that is the case Apply has to
        // handle.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = rlim_t(before.size() + 20);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after the limit and the signal handler are restored:
        // a failing check leaves the slot at once and would keep both in force for the rest of the
        // run.
        const TypeGroupsLogic::ApplyResult result = logic.Apply();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(result.kind, TypeGroupsLogic::ApplyResult::WriteFailed);
        QCOMPARE(ReadAll(m_file), before);
        // After a failed write the type fields are not refilled, since the groups on disk are
        // still the old ones.
        QCOMPARE(m_host.refills, 0);
        QCOMPARE(m_host.messages.size(), 1);
        // The message has to name the file that could not be written.
        QVERIFY(m_host.messages.first().contains(m_file));
        // The unfinished new file must not stay behind next to the old one. This filter leaves out
        // hidden files.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Groups.dat"});
    }
};

// The logic reports through the host and needs no widgets, so a core application without a display
// is enough.
QTEST_GUILESS_MAIN(TypeGroupsLogicTest)
#include "tst_typegroupslogic.moc"
