// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// "###,###,###,##0", the form of every byte count and file count this tool shows: grouped as
// the user's number settings say, without the sign place that GroupedNumberText keeps.
QString GroupedNumber(qint64 n);
