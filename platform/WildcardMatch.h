#pragma once

#include <QStringView>

// Windows name patterns: "*" is any run of characters (also none), "?" exactly one character,
// ASCII letters match either case, and a pattern ending in ".*" also takes a name without a
// dot, so "*.*" matches every name. An empty pattern matches nothing. Allocation-free: it
// runs for every name of a walk against every pattern.
bool WildcardMatch(QStringView pattern, QStringView name);
