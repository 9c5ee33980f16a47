#pragma once

// Lets the File Verification and Duplicate Verification dialogs' Move buttons open the Move To
// dialog. The review dialogs know only their hooks, Move To knows neither dialog: the shell,
// which knows both, joins them. Called once when the main window is made.
void InstallMoveToDialog();
