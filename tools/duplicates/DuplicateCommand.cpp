// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"
#include "tools/duplicates/DuplicateCommand.h"

#include "platform/PathCodec.h"
#include "results/SummaryFields.h"
#include "search/RunRecord.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "tools/duplicates/DuplicateSearch.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

// Lists each set as it is found and leaves every file where it is.
class ListingHost : public SearchHost {
public:
    ListingHost(QIODevice& out, QIODevice& err, DuplicateListing listing, bool terminal)
        : m_out(out), m_err(err), m_listing(listing), m_terminal(terminal) {
        m_clock.start();
    }

    // Pauses asked for during the run are skipped, since nobody is watching a window.
    void Sleep(int) override {}
    // Nobody can answer here, so the request's own default button is returned at once. The text
    // goes to err, which keeps out free of anything but the listing.
    MsgResult MessageBox(const MessageRequest& request) override {
        EndProgressLine();
        m_err.write(PathCodec::Encode(request.text) + '\n');
        return request.defaultButton;
    }

    void ReviewDuplicateSet(DuplicateVerificationLogic& review) override {
        EndProgressLine();
        QJsonArray files;
        for (const DuplicateRow& row : review.Rows()) {
            const QString path = row.FullPath();
            switch (m_listing) {
            case DuplicateListing::Lines:
                m_out.write(PathCodec::Encode(path) + '\n');
                break;
            case DuplicateListing::Null:
                m_out.write(PathCodec::Encode(path) + '\0');
                break;
            case DuplicateListing::Json:
                // JSON holds text, so the path goes in as display text, not as the encoded bytes
                // the other two forms write.
                files.append(PathCodec::DisplayText(path));
                break;
            }
        }
        // The NUL goes out as a one-byte array because writing a plain C string stops at its first
        // NUL and would write nothing. A JSON set is only collected here; Finish writes them all
        // as one array.
        if (m_listing == DuplicateListing::Lines)
            m_out.write("\n");
        else if (m_listing == DuplicateListing::Null)
            m_out.write(QByteArray(1, '\0'));
        else if (!review.Rows().empty())
            m_sets.append(QJsonObject{{QStringLiteral("size"), review.Rows().front().size.toLongLong()},
                                      {QStringLiteral("files"), files}});
        review.Next();
    }

    // The summary panel's message is where a run says how far the comparison has gone.
    void RefreshCounters() override {
        if (!m_terminal)
            return;
        const QString text = SummaryPanel().SRDummy1;
        // The opening words must stay the same as those ContentProgressText writes; any other
        // panel message is ignored here.
        if (!text.startsWith(QStringLiteral("Comparing contents")))
            return;
        // The first line appears at once because m_shown is still false; later ones wait until 200
        // ms have passed.
        if (m_shown && m_clock.elapsed() < 200)
            return;
        m_clock.restart();
        // One line, kept short enough for a terminal of 80 columns.
        QString line = text.section(QLatin1Char('\n'), 0, 0);
        // 76 characters and three dots make 79, one short of the full width.
        if (line.size() > 79)
            line = line.left(76) + QStringLiteral("...");
        // The carriage return and the erase code clear the old line first, so a shorter text
        // leaves no remains of a longer one.
        m_err.write("\r\033[K" + line.toUtf8());
        m_shown = true;
    }

    // Call it once, after the run: the JSON array is written only here, and comes out empty when
    // no set was found.
    void Finish() {
        EndProgressLine();
        if (m_listing == DuplicateListing::Json)
            m_out.write(QJsonDocument(m_sets).toJson(QJsonDocument::Indented));
    }

private:
    // Other output calls this first, so that it does not land on the end of a half-written
    // progress line.
    void EndProgressLine() {
        if (m_shown)
            m_err.write("\r\033[K");
        m_shown = false;
    }

    QIODevice& m_out;
    QIODevice& m_err;
    DuplicateListing m_listing;
    bool m_terminal;
    bool m_shown = false;
    QElapsedTimer m_clock;
    QJsonArray m_sets;
};

// A device that is not a QFile, or a file without an open descriptor, counts as no terminal and
// gets no progress line.
bool ErrIsTerminal(QIODevice& err) {
    auto* file = qobject_cast<QFile*>(&err);
    return file && file->handle() >= 0 && ::isatty(file->handle());
}

} // namespace

int RunDuplicates(const DuplicateCommandRequest& request, QIODevice& out, QIODevice& err) {
    // The canonical path is empty when the folder does not exist, which the first test below
    // catches.
    const QString folder =
        QFileInfo(QDir::current().absoluteFilePath(request.folder)).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !QDir(folder).isReadable()) {
        err.write("tidymoor: cannot read the folder " + PathCodec::Encode(request.folder) + '\n');
        return 1;
    }

    DuplicateSearchFields& d = DuplicateSearchPanel();
    d.DSTypes = QStringLiteral("*.*");
    d.DSTypesTag = QStringLiteral("*.*");
    // Everything below the folder, as a listing of it would show.
    d.DSIgnoreFile = false;
    d.DSIgnoreDIR = false;
    d.SingleOption = 0;
    d.DSDir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Without this DuplicateBegin would stop to ask about the default path.
    SetPathChosen(true);

    ListingHost host(out, err, request.listing, ErrIsTerminal(err));
    SetHost(&host);
    // The command's own run: nothing of it outlives the listing.
    RunRecord run;
    const bool ran = DuplicateBegin(run, request.contents ? DuplicateMatch::ContentsOnly
                                                          : DuplicateMatch::Names);
    // The host is a local object, so it is taken out again before this function returns.
    SetHost(nullptr);
    host.Finish();
    return !ran || SearchLogFailed() ? 1 : 0;
}
