#pragma once

// Names of report files: the timestamp they carry, their extension, the folder that holds files
// written only to be mailed, and names built from data made safe for the file system.

#include <QDateTime>
#include <QString>

namespace report {

// The local date and time as "dd-mm-yyy hhmmss" means it: "14-12-2026 153007".
QString reportTimestamp(const QDateTime& at);
// The same at the clock's now (sys::now()).
QString reportTimestamp();

// The file name ending in "." + extension: its own extension when that is the same in another letter
// case ("a.XLSX" becomes "a.xlsx"), else with the extension added; a dot inside the name is part
// of the name.
QString withExtension(const QString& fileName, const QString& extension);

// The path with one trailing separator ('/'): added when missing, never doubled.
QString withTrailingSeparator(const QString& path);

// A file name (no folder) built from data: path separators, characters that file systems refuse
// and control characters become '_'; an empty name, "." and ".." become "_".
QString cleanFileName(const QString& name);

// A folder of this program run only, readable by this user only, removed with its files when the
// program ends; with a trailing separator. Created at the first call (under the system's
// temporary folder). Throws ReportError when it cannot be made.
QString temporaryFolder();

} // namespace report
