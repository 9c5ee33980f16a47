// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/TypeGroupsLogic.h"

#include "search/DataFile.h"

#include "platform/PathCodec.h"
#include "platform/ReplaceFile.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ToolEvents.h"

namespace {

// Blank covers empty text and whitespace alone, so Apply and WriteGroupsFile treat a box holding
// three spaces like an empty one.
bool IsBlankText(const QString& text) {
    return text.trimmed().isEmpty();
}

void Refuse(const char* why) {
    MessageHost& host = TheMessages();
    host.ShowMessage(QString::fromLatin1(why));
    host.Beep();
}

// Whether key may follow when the box's whole text is text, and if not, why.
const char* RefusalOf(TypeGroupsLogic::Column column, const QString& text, QChar key) {
    // A comma is refused in both columns, whatever the box holds.
    if (key == QLatin1Char(',')) {
        return TypeGroupsLogic::CommaRefused;
    }
    if (key != QLatin1Char(' '))
        return nullptr;
    if (column == TypeGroupsLogic::NameColumn)
        return text.isEmpty() ? TypeGroupsLogic::NameBlankRefused : nullptr;
    // Each pattern after a semicolon starts afresh: a blank is refused after "*.c;" but passes
    // after "*.c".
    return text.isEmpty() || text.endsWith(QLatin1Char(';')) ? TypeGroupsLogic::PatternBlankRefused
                                                             : nullptr;
}

} // namespace

// Only the path is kept here; the rows stay empty until Load.
TypeGroupsLogic::TypeGroupsLogic(QString groupsFile) : m_groupsFile(std::move(groupsFile)) {}

bool TypeGroupsLogic::Load() {
    // Emptied before reading, so a failed read leaves no rows of an earlier load.
    m_rows = {};
    // A groups file that is no regular file or far too large is damaged, not waited for. The
    // editor takes whole lines, as it writes them; only the type fields read fields.
    const std::optional<QStringList> lines = ReadDataFileLines(m_groupsFile);
    if (!lines)
        return false;
    int row = 0;
    for (qsizetype i = 1; i < lines->size() && row < RowCount; i += 2, ++row) {
        m_rows[size_t(row)].name = lines->at(i);
        if (i + 1 < lines->size())
            m_rows[size_t(row)].patterns = lines->at(i + 1);
    }
    return true;
}

QString& TypeGroupsLogic::Text(int row, Column column) {
    // The checked at() throws for a row outside 0 to 11 instead of reaching past the array.
    Row& r = m_rows.at(size_t(row));
    return column == NameColumn ? r.name : r.patterns;
}

bool TypeGroupsLogic::KeyPress(Column column, const QString& text, QChar key) {
    // Sent before the check, so that a refusal's own text is the later message.
    TheMessages().ShowMessage(QString());
    if (const char* why = RefusalOf(column, text, key)) {
        Refuse(why);
        return false;
    }
    return true;
}

QString TypeGroupsLogic::FilterInsertedText(Column column, const QString& current, int at,
                                            const QString& inserted) {
    const QString before = current.left(at);
    const QString after = current.mid(at);
    QString accepted;
    const char* lastRefusal = nullptr;
    for (const QChar c : inserted) {
        // Line breaks go without a refusal, so they cause no message by themselves.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        // Each character is judged against the text as it would stand by then. For " a b" put into
        // an empty name box, the first blank is refused, "a" passes, and the second blank then
        // passes too: the result is "a b".
        if (const char* why = RefusalOf(column, before + accepted + after, c)) {
            lastRefusal = why;
            continue;
        }
        accepted += c;
    }
    // One message and one beep for the whole insertion, with the last reason found: " a,b" in an
    // empty name box reports the comma.
    if (lastRefusal)
        Refuse(lastRefusal);
    return accepted;
}

void TypeGroupsLogic::BoxFocused(int row, Column column) {
    m_focusedRow = row;
    m_focusedColumn = column;
}

void TypeGroupsLogic::Clear() {
    // The row is -1 until a box has had the focus, and Text would throw on it.
    if (m_focusedRow >= 0)
        Text(m_focusedRow, m_focusedColumn).clear();
}

bool TypeGroupsLogic::WriteGroupsFile() {
    // A new file renamed over the old one: a full disk or a crash midway leaves the old groups,
    // and a link in the file's place is replaced rather than written through.
    QByteArray bytes = QByteArray(GroupsFileWarning) + "\r\n";
    for (const Row& row : m_rows) {
        // A row lacking either half is left out whole, which keeps the file at two lines a group.
        // Gaps close up: with row 1 empty, row 2 comes back as row 1 at the next Load.
        if (IsBlankText(row.name) || IsBlankText(row.patterns))
            continue;
        bytes += row.name.toUtf8() + "\r\n" + row.patterns.toUtf8() + "\r\n";
    }
    return ReplaceFile::Write(m_groupsFile, bytes);
}

TypeGroupsLogic::ApplyResult TypeGroupsLogic::Apply() {
    MessageHost& host = TheMessages();
    for (int i = 0; i < RowCount; ++i) {
        const Row& row = m_rows[size_t(i)];
        const bool nameBlank = IsBlankText(row.name);
        const bool patternsBlank = IsBlankText(row.patterns);
        // A name without patterns is only reported; the loop goes on and the write skips the row.
        if (!nameBlank && patternsBlank) {
            Tell(host,
                 QStringLiteral("Tidymoor will not store '") + row.name +
                     QStringLiteral("' because a file pattern was not assigned to it"),
                 MsgIcon::Information);
        } else if (nameBlank && !patternsBlank) {
            Tell(host,
                 QStringLiteral("One or more file patterns have not been assigned group names."),
                 MsgIcon::Critical);
            // Returning at the first such row, before the write, leaves the file untouched.
            return {ApplyResult::NameMissing, i};
        }
    }

    if (!WriteGroupsFile()) {
        Tell(host,
             QStringLiteral("Tidymoor could not save the file type groups in '") +
                 PathCodec::DisplayText(m_groupsFile) +
                 QStringLiteral("'. The groups are unchanged."),
             MsgIcon::Critical);
        return {ApplyResult::WriteFailed, -1};
    }

    // Announced only after the file has been replaced, so whatever rereads it now finds the new
    // groups.
    TheToolEvents().FileTypesChanged();
    return {ApplyResult::Written, -1};
}
