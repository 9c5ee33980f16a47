// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Which folders and files the walk passes over. The numbers are the program's own filter
// values: each was the attribute mask the walk once handed the system.
enum class FolderFilterCode : qint32 {
    SkipHidden = 16, // a folder that is hidden and nothing else is not walked into
    VisitAll = 55,
};
enum class FileFilterCode : qint32 {
    SkipHiddenAndSystem = 33, // a file that is only hidden or only system is passed over
    TakeAll = 39,
};
