#pragma once

#include "ui/ToolbarDrawing.h"

#include <QString>
#include <QStringList>
#include <optional>

// The window's calls into the settings, groups and log of the program folder, in one place.
namespace AppServices {

// The program folder, "/"-ended.
QString ProgramFolder();

// The 64 numbers of the logo reveal from the settings file; nothing when they cannot be read.
std::optional<RevealOrderTable> ReadRevealOrder();

// The names of the file type groups for the three type fields; nothing when the groups file
// cannot be read.
std::optional<QStringList> FileTypeGroupNames();

// The shutdown's rewrite of the settings file; false when it failed.
bool SaveSettingsAtExit();

// Deletes the search log; a failure is of no consequence.
void DeleteSearchLog();

} // namespace AppServices
