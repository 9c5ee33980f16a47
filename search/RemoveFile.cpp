#include "search/RemoveFile.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/SearchHost.h"

namespace {

// The desktop tells the user when a trash or a move fails; without it the user would see the
// file simply stay where it was. A declined replace is the user's own answer and needs none.
void ReportFailure(const QString& before, const QString& path, const QString& after,
                   const FileOpResult& result) {
    MessageRequest request;
    request.text = before + PathCodec::DisplayText(path) + after;
    if (!result.message.isEmpty())
        request.text += QStringLiteral("\n\n") + result.message;
    request.title = QStringLiteral("Tidymoor");
    request.icon = MsgIcon::Critical;
    TheHost().MessageBox(request);
}

} // namespace

qint32 RemoveFile(const QString& path, const QString& destination, QObject* owner,
                  quint8 operation) {
    // Questions go through the host, which knows the window in front; owner only matters to
    // a host that shows progress windows itself.
    (void)owner;
    Platform& platform = ThePlatform();
    switch (operation) {
    case RecycleOperation: {
        const FileOpResult result = platform.MoveToTrash(path);
        if (result.ok())
            return 0;
        ReportFailure(QStringLiteral("Could not send '"), path,
                      QStringLiteral("' to the Recycle Bin."), result);
        return 1;
    }
    case DeleteOperation: {
        if (platform.DeleteFile(path).ok())
            return 0;
        MessageRequest request;
        request.text = QStringLiteral("Could not remove '") + PathCodec::DisplayText(path) +
                       QStringLiteral("'.");
        request.title = QStringLiteral("Access Denied");
        request.icon = MsgIcon::Critical;
        TheHost().MessageBox(request);
        return 1;
    }
    case MoveOperation: {
        const ReplaceQuestion ask = [](const QString& existing, const QString& source) {
            return TheHost().AskReplace(existing, source);
        };
        const FileOpResult result = TheHost().RunFileMove(path, [&](const CopyProgress& progress) {
            return platform.MoveFile(path, destination, ask, progress);
        });
        if (result.ok())
            return 0;
        if (result.code == FileOpResult::Failed)
            ReportFailure(QStringLiteral("Could not move '"), path, QStringLiteral("'."), result);
        return 1;
    }
    default:
        return 0;
    }
}
