#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes. Tidymoor keeps them in QString so that the rest of the
// program can lower-case, compare and log them, but a name that is not valid UTF-8 must
// still reach exactly the same file. Each byte that does not belong to a valid UTF-8
// sequence is kept as the lone surrogate U+DC00 + byte, and turned back on the way out.
namespace PathCodec {
QString Decode(const QByteArray& bytes);
QByteArray Encode(const QString& text);
// For showing and logging: escaped bytes become U+FFFD.
QString DisplayText(const QString& text);
} // namespace PathCodec
