// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// The character between the parts of a duplicate key (178 in the Western code page).
inline constexpr char16_t DuplicateKeySeparator = u'\u00B2';

// A text as the store keeps it: one byte a character when every character is Latin-1 (most
// names are), else UTF-16. A text is kept narrow whenever it can be, so two stored texts are
// equal exactly when their bytes are.
struct StoredText {
    const char* bytes = nullptr;
    qsizetype size = 0; // in characters
    bool wide = false;

    char16_t At(qsizetype i) const {
        if (!wide)
            return char16_t(uchar(bytes[i]));
        char16_t c;
        std::memcpy(&c, bytes + 2 * i, sizeof c);
        return c;
    }
    QString ToString() const;
    friend bool operator==(const StoredText& a, const StoredText& b) {
        return a.wide == b.wide && a.size == b.size &&
               std::memcmp(a.bytes, b.bytes, size_t(a.size) * (a.wide ? 2 : 1)) == 0;
    }
};

// The files a Duplicate Search has collected, kept small enough for a walk over millions:
// every file is one fixed record, its key text lives in one shared arena (StoredText), and the
// folder texts and the walk's anchors (start folder, device) are kept once each, however many files
// share them. Rows are numbered from 0 in the order the files were added; a row's texts are
// never moved, so views of them hold for as long as the store is not cleared.
class DuplicateStore {
public:
    DuplicateStore();
    ~DuplicateStore();
    DuplicateStore(const DuplicateStore&) = delete;
    DuplicateStore& operator=(const DuplicateStore&) = delete;

    // Adds a file: its name, its folder ("/"-ended), what the walk saw of it, and the parts
    // of its key after the name, each already led by the separator (empty for a search by
    // names alone). Returns the file's row, or -1 when a record cannot hold the file (a key
    // longer than MaxKeyLength, a file type beyond the S_IFMT bits, more than 65,536 start
    // folders and devices) or the store is full: that file is not collected.
    static constexpr qsizetype MaxKeyLength = 0xFFFF;
    qint64 Add(QStringView name, const QString& folder, const FileIdentity& identity,
               QStringView keyTail = {});

    qint64 Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    void Clear();

    QString Name(qint64 row) const;
    // The folder's text, shared with every other row of that folder.
    QString Folder(qint64 row) const;
    QString Path(qint64 row) const { return Folder(row) + Name(row); }
    FileIdentity Identity(qint64 row) const;
    // The file's length as the walk saw it.
    qint64 Size(qint64 row) const;
    // The key (the name, and the size and version when they must match) and the separator
    // after it: the text the entries are ordered by. A view into the store.
    StoredText EntryText(qint64 row) const;
    // The key alone.
    QString Key(qint64 row) const;

private:
    struct Record;
    struct Anchor;
    const Record& At(qint64 row) const;
    quint32 AnchorOf(const FileIdentity& identity);
    quint32 FolderOf(const QString& folder);
    bool Place(QStringView name, QStringView tail, bool wide, quint32& at);
    const char* TextAt(quint32 at) const;

    // Records and texts are kept in blocks that never move, so a walk that grows them does
    // not copy (nor, for a moment, hold twice) what it has collected so far.
    std::vector<std::unique_ptr<Record[]>> m_records;
    std::vector<std::unique_ptr<char[]>> m_texts;
    qsizetype m_textUsed = 0; // in the last text block
    qint64 m_count = 0;
    std::vector<QString> m_folders;
    std::vector<Anchor> m_anchors;
};
