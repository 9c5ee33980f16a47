// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/CacheDirectoryPrompt.h"

#include "search/Settings.h"
#include "tools/quickclean/QuickFrameLogic.h"

#include <QInputDialog>
#include <QLabel>

// Asks for the cache directory until StoreCacheDirectory accepts the answer or the user gives up.
// Each round builds a new box, filled first from the preferences and then with the refused text.
void AskCacheDirectory(QWidget* parent) {
    QString offered = ThePreferences().CacheDirectory;
    for (;;) {
        QInputDialog box(parent);
        box.setObjectName(QStringLiteral("CacheDirectoryBox"));
        box.setWindowTitle(QString::fromLatin1(CacheDirectoryTitle));
        box.setLabelText(CacheDirectoryPrompt());
        box.setTextValue(offered);
        // The prompt is one long sentence: wrapped, it keeps the box a sensible width.
        if (auto* label = box.findChild<QLabel*>()) {
            label->setWordWrap(true);
            label->setMinimumWidth(380);
        }
        std::optional<QString> answer;
        if (box.exec() == QDialog::Accepted)
            answer = box.textValue();
        // A cancelled box passes an empty optional. Refused must therefore mean that text was
        // given, because the next step reads it.
        if (StoreCacheDirectory(answer) != CacheDirectoryAnswer::Refused)
            return;
        offered = *answer;
    }
}
