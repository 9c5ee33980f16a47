// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchHost.h"

#include <QThread>

void SearchHost::Sleep(int milliseconds) {
    QThread::msleep(ulong(milliseconds));
}

int SearchHost::AskMessageForm(const QString& text, const QString& tag) {
    (void)text;
    (void)tag;
    return 1;
}

namespace {
SearchHost g_silentHost;
SearchHost* g_host = &g_silentHost;
} // namespace

SearchHost& TheHost() {
    return *g_host;
}

void SetHost(SearchHost* host) {
    g_host = host ? host : &g_silentHost;
}
