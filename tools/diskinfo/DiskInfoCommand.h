#pragma once

class QString;
class QTextStream;

// tidymoor --disk-info [FOLDER]: measures the drive holding folder as the Disk Information
// panel does, runs the waste analysis over folder and everything below it on that drive, and
// prints the figures one per line on out, numbers as plain digits. Needs no display. Returns
// the exit code: 0 done, 1 when the folder or its drive cannot be read (the reason on err).
// On a terminal err shows how many folders have been checked while the walk runs.
int RunDiskInfo(const QString& folder, QTextStream& out, QTextStream& err);
