#pragma once

#include <QString>

// Number texts of the Disk Information tool.

// "###,###,###,##0": every group of three digits, separated as the user's number settings say.
QString GroupedNumber(qint64 n);

// A number the way the program has always printed one: a blank where a minus sign would go.
QString SignedNumber(qint64 n);
