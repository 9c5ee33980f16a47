// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the user has picked a folder in a folder list: File Search's, Duplicate Search's or
// Quick Clean's. One answer serves every tool: a folder picked in one spares the others the
// question whether to search their default folder, and only File Search's reset takes it
// back. Duplicate Search across drives sets it to whether a drive is checked.
bool PathChosen();
void SetPathChosen(bool chosen);
