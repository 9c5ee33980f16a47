// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// "1.5 GB": one decimal from KB on, in steps of 1024, as disk tools usually count.
QString ShortSizeText(quint64 bytes);
// "1,610,612,736 bytes (1.5 GB)": what the status line says about one entry.
QString FullSizeText(quint64 bytes);
