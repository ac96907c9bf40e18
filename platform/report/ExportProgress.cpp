#include "report/ExportProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace report {

namespace {

constexpr int StepRows = 100; // rows between two looks at the window

} // namespace

ExportProgress::ExportProgress(const QString& label, int total)
{
    if (total < ManyRows || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, total,
                                                 QApplication::activeWindow());
    m_dialog->setObjectName(QStringLiteral("ExportProgress"));
    m_dialog->setWindowTitle(label);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

ExportProgress::~ExportProgress() = default;

void ExportProgress::step(int done)
{
    if (!m_dialog || (done - m_shown < StepRows && done > m_shown))
        return;
    m_shown = done;
    m_dialog->setValue(done);
    // The modal window lets the program repaint and hear Cancel; other input goes nowhere.
    QCoreApplication::processEvents();
    if (m_dialog->wasCanceled())
        throw ExportCancelled();
}

} // namespace report
