// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QStringView>

// Windows name patterns: "*" is any run of characters (also none), "?" exactly one character,
// ASCII letters match either case, and a pattern ending in ".*" also takes a name without a
// dot, so "*.*" matches every name. An empty pattern matches nothing. Allocation-free: it
// runs for every name of a walk against every pattern.
bool WildcardMatch(QStringView pattern, QStringView name);

// The same rules on the file system's bytes, so that a walk can test a name before decoding
// it. Both are UTF-8 (a name's invalid bytes stand for themselves); "?" takes one whole UTF-8
// character, or one byte that belongs to none, exactly as the decoded name would count it.
bool WildcardMatchBytes(QByteArrayView pattern, QByteArrayView name);
