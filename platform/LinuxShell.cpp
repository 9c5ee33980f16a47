// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxPlatform.h"

#include "platform/FoundEntry.h"
#include "platform/LinuxTrash.h"
#include "platform/PathCodec.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMimeDatabase>
#include <QProcess>
#include <sys/stat.h>

namespace {
using Fd = FoundEntry::UniqueFd;
using FoundEntry::AbsolutePath;
using FoundEntry::OpenParent;
using FoundEntry::StripSlashes;
} // namespace

// --- Desktop and shell: opening a file, its application, its properties ---------------------

namespace {

QString ShellArgument(const QString& path) {
    const QByteArray bytes = PathCodec::Encode(path);
    if (bytes == path.toUtf8())
        return path;
    return QString::fromLatin1("file://" + TrashRules::EncodePath(AbsolutePath(bytes)));
}

QString FileUri(const QString& path) {
    return QString::fromLatin1("file://" +
                               TrashRules::EncodePath(AbsolutePath(PathCodec::Encode(path))));
}

QString MimeNameOf(Platform& platform, const QString& path) {
    if (platform.IsFolder(path))
        return QStringLiteral("inode/directory");
    QByteArray head;
    platform.ReadBytes(path, 0, 4096, head);
    QByteArray leaf = StripSlashes(PathCodec::Encode(path));
    leaf = leaf.mid(leaf.lastIndexOf('/') + 1);
    return QMimeDatabase()
        .mimeTypeForFileNameAndData(PathCodec::DisplayText(PathCodec::Decode(leaf)), head)
        .name();
}

QString DefaultApplicationFor(const QString& mime) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForStarted(3000))
        return {};
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

bool PathExists(const QString& path) {
    QByteArray leaf;
    if (StripSlashes(PathCodec::Encode(path)) == "/")
        return true;
    Fd parent = OpenParent(path, leaf);
    struct stat st;
    return parent.valid() && ::fstatat(parent.get(), leaf.constData(), &st, 0) == 0;
}

} // namespace

int LinuxPlatform::OpenAssociated(const QString& path) {
    if (!PathExists(path))
        return OpenResult::NotFound;
    if (!DefaultApplicationFor(MimeNameOf(*this, path)).isEmpty())
        return QProcess::startDetached(QStringLiteral("xdg-open"), {ShellArgument(path)})
                   ? OpenResult::Opened
                   : OpenResult::NoProgram;
    // No default in the MIME lists, but the opener has fallbacks of its own (the desktop's own
    // tool, mailcap). Its exit status tells whether one of them took the file; when it is still
    // running after a moment it has started a program in the foreground, which is success.
    auto* opener = new QProcess;
    opener->start(QStringLiteral("xdg-open"), {ShellArgument(path)});
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return OpenResult::NoProgram;
    }
    if (opener->waitForFinished(3000)) {
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return opened ? OpenResult::Opened : OpenResult::NoProgram;
    }
    // Left to finish by itself: deleting it would kill the program the user has just opened.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return OpenResult::Opened;
}

QString LinuxPlatform::AssociatedApplication(const QString& path) {
    if (!PathExists(path))
        return {};
    return DefaultApplicationFor(MimeNameOf(*this, path));
}

bool LinuxPlatform::StartProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool LinuxPlatform::ShowProperties(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString dbus = QStringLiteral("org.freedesktop.DBus");

    // Ask the bus first with a short timeout: a call to a name nobody owns or can start would
    // otherwise wait for the default 25 seconds.
    QDBusMessage owned = QDBusMessage::createMethodCall(
        dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameHasOwner"));
    owned << service;
    QDBusMessage reply = bus.call(owned, QDBus::Block, 1000);
    bool available = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                     reply.arguments().first().toBool();
    if (!available) {
        QDBusMessage activatable =
            QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                           QStringLiteral("ListActivatableNames"));
        reply = bus.call(activatable, QDBus::Block, 1000);
        available = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                    reply.arguments().first().toStringList().contains(service);
    }
    if (!available)
        return false;

    QDBusMessage show =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItemProperties"));
    show << QStringList{FileUri(path)} << QString();
    reply = bus.call(show, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}
