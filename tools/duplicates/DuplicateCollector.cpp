// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateCollector.h"

#include "platform/PathCodec.h"
#include "search/HostMessages.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "search/TextFormats.h"
#include "search/Walker.h"

#include <QVariant>
#include <limits>

namespace {

void ReportFailure(const QString& path) {
    Tell(TheHost(),
         QStringLiteral("An error occurred while extraction information from:") +
             PathCodec::DisplayText(path) + QStringLiteral(" . Tidymoor will resume search."),
         MsgIcon::Exclamation);
}

} // namespace

void DuplicateCollector::Take(const QString& path, const QString& name, const QString& folder,
                              const FileIdentity& identity, const FileFacts& facts) {
    m_tail.clear();
    if (m_parts.size) {
        if (facts.found.size > quint64(std::numeric_limits<qint64>::max())) {
            ReportFailure(path);
            return;
        }
        m_tail += QChar(DuplicateKeySeparator);
        m_tail += NumberText(qint64(facts.found.size));
    }
    if (m_parts.version) {
        const QVariant version = FileInfo(path, InfoVersion, facts);
        if (version.typeId() != QMetaType::QString) {
            ReportFailure(path);
            return;
        }
        m_tail += QChar(DuplicateKeySeparator);
        m_tail += version.toString();
    }
    if (m_store.Add(name, folder, identity, m_tail) < 0)
        ReportFailure(path);
}

void DuplicateCollector::TakeCurrentFile(const QString& path) {
    SearchState& s = TheSearch();
    ++s.TypeMatchCount;
    Take(path, s.CurrentFileName, s.CurrentFolder, CurrentFileIdentity(), CurrentFileFacts());
}

CollectorInstalled::CollectorInstalled(DuplicateCollector& collector)
    : m_previous(TheSearch().MatchHook) {
    SetMatchFileHook([&collector](const QString& path) { collector.TakeCurrentFile(path); });
}

CollectorInstalled::~CollectorInstalled() {
    SetMatchFileHook(m_previous);
}
