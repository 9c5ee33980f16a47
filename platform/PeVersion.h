// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The fixed file version of a Windows executable (the VS_FIXEDFILEINFO of its version
// resource): major.minor.build.revision, each an unsigned 16-bit part.
struct FileVersion {
    quint16 major = 0;
    quint16 minor = 0;
    quint16 build = 0;
    quint16 revision = 0;

    QString Text() const;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// Gives exactly count bytes at offset, or false. The reader never asks for anything it has
// not checked against the sizes the image claims, and treats every short answer as damage.
using ByteSource = std::function<bool(qint64 offset, qint64 count, QByteArray& out)>;

// The version of a PE (32- or 64-bit) or NE image. Nothing when the image has no version
// resource, is not such an image, or is damaged anywhere on the way to the version record.
std::optional<FileVersion> ReadFileVersion(const ByteSource& source);

// The same for a file, read through ThePlatform().ReadBytes, so the file's last-access time
// stays as it was and special files or links are never opened.
std::optional<FileVersion> ReadFileVersion(const QString& path);
