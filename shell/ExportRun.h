#pragma once

// An export or print the person asked for: a file that cannot be written (a read-only folder, a
// full disk) is told in the shared message dialog, naming the file and the cause, and Cancel in its
// progress window ends it without a word. Never the crash report.
//
//   runExport(this, [&] { report::exportGridToXlsx(chosen, *Grid, true); });

#include <QString>
#include <functional>

class QWidget;

namespace zuk {

// True when the work ran to its end.
bool runExport(QWidget* owner, const std::function<void()>& work);

} // namespace zuk
