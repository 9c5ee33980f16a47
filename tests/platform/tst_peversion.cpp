// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "platform/PeVersion.h"
#include "search/FileInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Builds small PE and NE images in memory and checks the version read from them when they are
// whole, cut short or damaged. ReadBuffer runs the reader straight over the bytes, while Write
// puts an image on disk for VersionText and FileInfo, which answer "N/A" when no version is found.
// The damage is done at the offsets PeImage::Build keeps, so a change to the layout there has to
// be carried over to the damaged rows.
Q_DECLARE_METATYPE(FileVersion)

namespace {

// Grows the array with zeros when the field lies past its end and otherwise overwrites in place,
// so fields can be written in any order. Both file formats store numbers with the low byte first.
void Put16(QByteArray& b, qsizetype at, quint16 v) {
    if (b.size() < at + 2)
        b.resize(at + 2, '\0');
    qToLittleEndian<quint16>(v, b.data() + at);
}
void Put32(QByteArray& b, qsizetype at, quint32 v) {
    if (b.size() < at + 4)
        b.resize(at + 4, '\0');
    qToLittleEndian<quint32>(v, b.data() + at);
}
// As many bytes go out as come in, so later offsets do not shift.
void PutBytes(QByteArray& b, qsizetype at, const QByteArray& bytes) {
    if (b.size() < at + bytes.size())
        b.resize(at + bytes.size(), '\0');
    b.replace(at, bytes.size(), bytes);
}

// The 52-byte fixed record, starting with its signature. The version stands in it twice, first for
// the file and then for the product.
QByteArray FixedInfo(const FileVersion& v) {
    QByteArray f(52, '\0');
    Put32(f, 0, 0xFEEF04BD);
    Put32(f, 4, 0x00010000);
    // Two parts share one word, the first in the high half: 4.0.1381.1 gives 0x00040000 and
    // 0x05650001. The cast comes before the shift because a part such as 40000 would overflow a
    // signed int.
    Put32(f, 8, quint32(v.major) << 16 | v.minor);
    Put32(f, 12, quint32(v.build) << 16 | v.revision);
    Put32(f, 16, quint32(v.major) << 16 | v.minor);
    Put32(f, 20, quint32(v.build) << 16 | v.revision);
    return f;
}

// A minimal PE image with one .rsrc section holding type 16 / name 1 / language 0x409, the
// version block last, so that any truncation cuts into what the reader needs.
struct PeImage {
    QByteArray bytes;
    // This and the next two fields are file offsets, kept so that tests can damage a chosen header
    // field.
    qsizetype optionalHeader = 0;
    qsizetype sectionTable = 0;
    // The headers end at 0x160 for PE32 and 0x170 for PE32+, so the section data starts clear of
    // them.
    qsizetype raw = 0x200;
    qsizetype versionWords = 0; // file offset of dwFileVersionMS
    // Differs from raw, so the reader has to translate addresses: 0x1058 in memory is 0x1058 -
    // 0x1000 + 0x200 = 0x258 in the file.
    static constexpr quint32 SectionRva = 0x1000;

    static PeImage Build(const FileVersion& v, bool pe64 = false, quint16 resourceType = 16) {
        PeImage img;
        QByteArray& b = img.bytes;
        b = QByteArray(0x40, '\0');
        PutBytes(b, 0, "MZ");
        Put32(b, 0x3C, 0x40);
        // The length is given because the signature ends in two zero bytes.
        PutBytes(b, 0x40, QByteArray("PE\0\0", 4));
        const qsizetype coff = 0x44;
        Put16(b, coff, pe64 ? 0x8664 : 0x14C);
        Put16(b, coff + 2, 1);
        // The fixed part of 96 or 112 bytes plus 16 data directories of 8 bytes each: 224 or 240.
        const quint16 optionalSize = pe64 ? 240 : 224;
        Put16(b, coff + 16, optionalSize);
        img.optionalHeader = coff + 20;
        const qsizetype opt = img.optionalHeader;
        Put16(b, opt, pe64 ? 0x20B : 0x10B);
        const qsizetype countAt = opt + (pe64 ? 108 : 92);
        Put32(b, countAt, 16);
        // The resource directory is the third one, so two entries of 8 bytes are skipped after the
        // count.
        const qsizetype resourceDir = countAt + 4 + 2 * 8;
        img.sectionTable = opt + optionalSize;
        const qsizetype s = img.sectionTable;
        PutBytes(b, s, ".rsrc");

        // Offsets in r count from the start of the section, as do the links between the resource
        // levels.
        QByteArray r;
        // root: one id entry, the type
        Put16(r, 14, 1);
        Put32(r, 16, resourceType);
        // The high bit says that the entry leads to another level. Each level has a 16-byte head
        // and one 8-byte entry, so the next one starts at 0x18.
        Put32(r, 20, 0x80000000u | 0x18);
        // name level
        Put16(r, 0x18 + 14, 1);
        Put32(r, 0x18 + 16, 1);
        Put32(r, 0x18 + 20, 0x80000000u | 0x30);
        // language level, pointing at the data entry
        Put16(r, 0x30 + 14, 1);
        Put32(r, 0x30 + 16, 0x409);
        // Without the high bit, this leads to the data entry.
        Put32(r, 0x30 + 20, 0x48);
        // data entry
        const qsizetype block = 0x58;
        // Unlike the links above, the data entry holds a memory address, here 0x1058.
        Put32(r, 0x48, SectionRva + block);
        // 40 bytes up to the fixed record and 52 for the record itself.
        Put32(r, 0x48 + 4, 92);
        // VS_VERSIONINFO: lengths, type, the UTF-16 key with its NUL, padding, fixed record
        Put16(r, block, 92);
        Put16(r, block + 2, 52);
        Put16(r, block + 4, 0);
        QByteArray key;
        // 15 characters and a NUL, two bytes each, are 32. From offset 6 they end at 38, and
        // padding to a multiple of four puts the record at 40.
        for (char c : QByteArray("VS_VERSION_INFO", 16))
            key.append(c).append('\0');
        PutBytes(r, block + 6, key);
        PutBytes(r, block + 40, FixedInfo(v));
        // The two version words start 8 bytes into the fixed record: 0x200 + 0x58 + 40 + 8 = 648.
        img.versionWords = img.raw + block + 40 + 8;

        Put32(b, resourceDir, SectionRva);
        // The sizes are known only now that the resource data is complete.
        Put32(b, resourceDir + 4, quint32(r.size()));
        Put32(b, s + 8, quint32(r.size()));
        Put32(b, s + 12, SectionRva);
        Put32(b, s + 16, quint32(r.size()));
        Put32(b, s + 20, quint32(img.raw));
        // Pads the headers up to raw, so that the appended data lands where the section header
        // says.
        b.resize(img.raw, '\0');
        b += r;
        return img;
    }
};

// A 16-bit Windows module whose resource table holds one version resource.
QByteArray BuildNe(const FileVersion& v) {
    QByteArray b(0x40, '\0');
    PutBytes(b, 0, "MZ");
    Put32(b, 0x3C, 0x40);
    PutBytes(b, 0x40, "NE");
    // Counted from the NE header at 0x40, not from the start of the file.
    Put16(b, 0x40 + 0x24, 0x40); // resource table at 0x80
    Put16(b, 0x40 + 0x26, 0x70); // resident names after it
    Put16(b, 0x80, 4);           // alignment shift
    // Type 16 with the high bit set, which marks a number instead of a name.
    Put16(b, 0x82, 0x8010);
    Put16(b, 0x84, 1);
    // Offset and length are stored shifted right by 4: 0x100 becomes 0x10 and 80 becomes 5.
    Put16(b, 0x8A, 0x100 >> 4);
    Put16(b, 0x8C, 80 >> 4);
    Put16(b, 0x90, 0x8001);
    Put16(b, 0x96, 0); // end of types
    // The block is 20 + 52 = 72 bytes long and ends the file, while the table can only give
    // multiples of 16 and says 80. The reader must not insist on the rounded length.
    Put16(b, 0x100, 72);
    Put16(b, 0x102, 52);
    // Here the key has one byte per character, so the fixed record follows at offset 20.
    PutBytes(b, 0x104, QByteArray("VS_VERSION_INFO", 16));
    PutBytes(b, 0x114, FixedInfo(v));
    return b;
}

// A request that reaches past the end fails as a whole, with no short read, so the reader notices
// a cut at once.
std::optional<FileVersion> ReadBuffer(const QByteArray& image) {
    const ByteSource source = [&](qint64 offset, qint64 count, QByteArray& out) {
        if (offset < 0 || count < 0 || offset + count > image.size())
            return false;
        out = image.mid(offset, count);
        return true;
    };
    return ReadFileVersion(source);
}

} // namespace

class PeVersionTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePlatform m_platform;
    // Numbers the files, so that each row of versions() and damaged() writes one of its own.
    int m_files = 0;

    // Gives the full path of the new file, or an empty string when it could not be written.
    QString Write(const QString& name, const QByteArray& content) {
        const TestTree tree(m_dir.path());
        return tree.File(name, content) ? tree.Path(name) : QString();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_fresh.UsePlatform(m_platform);
    }
    void cleanupTestCase() { m_fresh.EndTest(); }

    void versions_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("expected");
        QTest::newRow("PE32 4.0.1381.1") << PeImage::Build({4, 0, 1381, 1}).bytes << "4.0.1381.1";
        // Read as signed 16-bit numbers, 40000 would come out as -25536 and 65535 as -1.
        QTest::newRow("parts above 32767 stay unsigned")
            << PeImage::Build({1, 2, 40000, 65535}).bytes << "1.2.40000.65535";
        QTest::newRow("PE32+") << PeImage::Build({10, 0, 19041, 1}, true).bytes << "10.0.19041.1";
        QTest::newRow("NE") << BuildNe({3, 10, 0, 103}) << "3.10.0.103";
        // The resource tree is intact, but its only type is 3 instead of 16.
        QTest::newRow("no version resource")
            << PeImage::Build({4, 0, 1381, 1}, false, 3).bytes << "N/A";
        QTest::newRow("text") << QByteArray("4.0.1381.1\r\n") << "N/A";
        QTest::newRow("empty") << QByteArray() << "N/A";
        QTest::newRow("MZ only") << QByteArray("MZ") << "N/A";
    }
    void versions() {
        QFETCH(QByteArray, image);
        QFETCH(QString, expected);
        const QString path = Write(QStringLiteral("version%1.exe").arg(++m_files), image);
        QCOMPARE(VersionText(path), expected);
        QCOMPARE(FileInfo(path, InfoVersion, FactsByPath()).toString(), expected);
    }

    // Every cut of the file before its end loses part of the way to the version record.
    void truncated() {
        for (const QByteArray& image :
             {PeImage::Build({4, 0, 1381, 1}).bytes, BuildNe({3, 10, 0, 103})}) {
            for (qsizetype n = 0; n < image.size(); ++n)
                QVERIFY2(!ReadBuffer(image.left(n)), qPrintable(QString::number(n)));
            // The uncut image must be readable, or the failures above would prove nothing.
            QVERIFY(ReadBuffer(image));
        }
        const QByteArray image = PeImage::Build({4, 0, 1381, 1}).bytes;
        QCOMPARE(VersionText(Write("cut.exe", image.left(image.size() - 1))),
                 QStringLiteral("N/A"));
    }

    void damaged_data() {
        QTest::addColumn<QByteArray>("image");
        const PeImage img = PeImage::Build({4, 0, 1381, 1});
        const qsizetype s = img.sectionTable;
        const qsizetype r = img.raw;
        // Both helpers start from a fresh copy of the image, so a row has one fault only.
        auto with32 = [&](qsizetype at, quint32 v) {
            QByteArray b = img.bytes;
            Put32(b, at, v);
            return b;
        };
        auto with16 = [&](qsizetype at, quint16 v) {
            QByteArray b = img.bytes;
            Put16(b, at, v);
            return b;
        };
        QTest::newRow("new header past the end") << with32(0x3C, 0xFFFFFFF0u);
        // The COFF header starts at 0x44; its section count is 2 bytes in, and the optional header
        // size used in the next row 16 bytes in.
        QTest::newRow("65535 sections") << with16(0x46, 0xFFFF);
        QTest::newRow("optional header size past the end") << with16(0x54, 0xFFFF);
        QTest::newRow("no data directories") << with32(img.optionalHeader + 92, 0);
        QTest::newRow("section data past the end") << with32(s + 20, 0xFFFFFF00u);
        // 0x40 covers the type and name levels but stops where the entry of the language level
        // begins.
        QTest::newRow("section raw size too small for the resources") << with32(s + 16, 0x40);
        QTest::newRow("resources outside every section")
            << with32(img.optionalHeader + 96 + 16, 0x7FFF0000u);
        QTest::newRow("65535 type entries") << with16(r + 14, 0xFFFF);
        QTest::newRow("65535 named entries") << with16(r + 12, 0xFFFF);
        QTest::newRow("name level far away") << with32(r + 20, 0xFFFFFFFFu);
        QTest::newRow("type entry is not a folder") << with32(r + 20, 0x18);
        // Offset 0 with the high bit is the root again, so a reader that just followed links would
        // go round in circles.
        QTest::newRow("language level loops to the root") << with32(r + 0x18 + 20, 0x80000000u);
        QTest::newRow("data entry is a folder") << with32(r + 0x30 + 20, 0x80000048u);
        QTest::newRow("version data past the end") << with32(r + 0x48, 0xFFFFFFF0u);
        // 40 bytes end exactly where the fixed record should start.
        QTest::newRow("version data too small") << with32(r + 0x48 + 4, 40);
        QTest::newRow("wrong key") << with16(r + 0x58 + 6, 'W');
        QTest::newRow("wrong signature") << with32(r + 0x58 + 40, 0xFEEF04BE);
        QTest::newRow("no fixed record") << with16(r + 0x58 + 2, 0);
        QByteArray ne = BuildNe({3, 10, 0, 103});
        // A shift wider than any integer type has to be turned down before it is used.
        Put16(ne, 0x80, 0xFFFF);
        QTest::newRow("NE shift 65535") << ne;
        ne = BuildNe({3, 10, 0, 103});
        Put16(ne, 0x82, 0x8003); // a type whose names run past the end
        // 65535 entries of 12 bytes each would take 786420 bytes, far more than the file holds.
        Put16(ne, 0x84, 0xFFFF);
        QTest::newRow("NE type list without end") << ne;
        ne = BuildNe({3, 10, 0, 103});
        // Shifted by 4 this is offset 1048560.
        Put16(ne, 0x8A, 0xFFFF);
        QTest::newRow("NE resource past the end") << ne;
    }
    void damaged() {
        QFETCH(QByteArray, image);
        QVERIFY(!ReadBuffer(image));
        QCOMPARE(VersionText(Write(QStringLiteral("damaged%1.exe").arg(++m_files), image)),
                 QStringLiteral("N/A"));
    }

    // Whatever single byte is spoiled, the reader either gives up or still finds the version
    // where it is: only the version words themselves can change the answer.
    void everyByteSpoiled() {
        const PeImage img = PeImage::Build({4, 0, 1381, 1});
        const FileVersion original{4, 0, 1381, 1};
        for (qsizetype i = 0; i < img.bytes.size(); ++i) {
            QByteArray b = img.bytes;
            // The mask is not zero, so the byte is certain to change.
            b[i] = char(b[i] ^ 0xA5);
            const auto v = ReadBuffer(b);
            const bool inVersionWords = i >= img.versionWords && i < img.versionWords + 8;
            // No answer is accepted for any byte; a version that is found must be the original
            // unless one of its own eight bytes was hit.
            if (v && !inVersionWords)
                QVERIFY2(*v == original, qPrintable(QString::number(i)));
        }
    }
};

QTEST_GUILESS_MAIN(PeVersionTest)
#include "tst_peversion.moc"
