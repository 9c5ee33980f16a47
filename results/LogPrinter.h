// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Prints the search log's text as one item, bold 9 point in the given font, on the default
// printer; with TIDYMOOR_PRINT_PDF set, into that PDF file instead. Nothing is reported: a
// missing printer or a failed page simply prints nothing.
void PrintLogText(const QString& text, const QString& fontFamily);
