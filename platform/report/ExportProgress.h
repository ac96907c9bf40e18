#pragma once

// The progress of an export or print of many rows: a window with the count done and Cancel. While
// it shows, the program repaints, and input meant for the program's other windows is dropped (the
// window is modal), so a click on a screen's button made meanwhile does nothing afterwards.
//
//   report::ExportProgress progress(QStringLiteral("Saving to PDF"), rows.size());
//   for (int i = 0; i < rows.size(); ++i) {
//       progress.step(i);   // throws ExportCancelled once Cancel was pressed
//       ...
//   }
//
// Work of fewer than ManyRows rows shows nothing.

#include "report/ReportError.h"

#include <QString>
#include <memory>

class QProgressDialog;

namespace report {

class ExportProgress
{
public:
    static constexpr int ManyRows = 1000;

    ExportProgress(const QString& label, int total);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    void step(int done);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_shown = -1;
};

} // namespace report
