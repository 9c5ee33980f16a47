#include "search/RemoveFile.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/SearchHost.h"

qint32 RemoveFile(const QString& path, const QString& destination, QObject* owner,
                  quint8 operation) {
    // Questions go through the host, which knows the window in front; owner only matters to
    // a host that shows progress windows itself.
    (void)owner;
    Platform& platform = ThePlatform();
    switch (operation) {
    case RecycleOperation:
        return platform.MoveToTrash(path).ok() ? 0 : 1;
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
        return platform.MoveFile(path, destination, ask).ok() ? 0 : 1;
    }
    default:
        return 0;
    }
}
