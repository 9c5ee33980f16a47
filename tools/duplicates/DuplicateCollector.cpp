// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateCollector.h"

#include "platform/PathCodec.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/TextFormats.h"

#include <QVariant>
#include <limits>

namespace {

// Every way Take can drop a file ends here. The text promises that the search resumes, and Take
// keeps that promise by returning normally after the report.
void ReportFailure(const QString& path) {
    Tell(TheMessages(),
         QStringLiteral("An error occurred while extraction information from:") +
             PathCodec::DisplayText(path) + QStringLiteral(" . Tidymoor will resume search."),
         MsgIcon::Exclamation);
}

} // namespace

void DuplicateCollector::Take(const FoundFile& file) {
    ++m_counters.TypeMatchCount;
    m_tail.clear();
    if (m_parts.size) {
        // The size is unsigned and is cast to qint64 for its text; a larger value would turn
        // negative there and put a false size in the key.
        if (file.facts.size > quint64(std::numeric_limits<qint64>::max())) {
            ReportFailure(file.path);
            return;
        }
        // The separator goes before each part, so size 12 with version 3 cannot give the same tail
        // as size 1 with version 23.
        m_tail += QChar(DuplicateKeySeparator);
        m_tail += NumberText(qint64(file.facts.size));
    }
    if (m_parts.version) {
        const QVariant version = FileInfo(file.path, InfoVersion, FactsOf(file.facts));
        if (version.typeId() != QMetaType::QString) {
            ReportFailure(file.path);
            return;
        }
        m_tail += QChar(DuplicateKeySeparator);
        m_tail += version.toString();
    }
    if (m_store.Add(file.name, file.folder, file.Identity(), m_tail) < 0)
        ReportFailure(file.path);
}
