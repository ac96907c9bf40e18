/*
 * Keeps the printer, paper and orientation of this run in one process-wide object, and offers the
 * Printer Setup dialog that fills it. Printing code asks it to prepare each QPrinter and to
 * remember the printer picked in the print dialog, and pageFor swaps a report's paper for the
 * chosen one. The dialog reads the session when built, lists the papers of whichever printer is
 * selected, and writes back only through apply after OK.
 */
#include "report/SessionPrinter.h"

#include "ui/ModalRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report {

SessionPrinter& SessionPrinter::instance()
{
    // A function-local static: made at the first call and shared by every caller afterwards.
    static SessionPrinter session;
    return session;
}

void SessionPrinter::choose(const QString& printerName, const QPageSize& paper,
                            QPageLayout::Orientation orientation)
{
    m_printerName = printerName;
    m_paper = paper;
    m_orientation = orientation;
}

void SessionPrinter::reset()
{
    *this = SessionPrinter();
}

QPageLayout SessionPrinter::pageFor(const QPageLayout& reportPage) const
{
    // Until a paper is chosen the report's page is returned as it is, orientation included.
    if (!m_paper)
        return reportPage;
    QPageLayout page = reportPage;
    // Only the paper and orientation change; the report's margins are passed in again so they
    // stay.
    page.setPageSize(*m_paper, reportPage.margins());
    page.setOrientation(m_orientation);
    return page;
}

void SessionPrinter::prepare(QPrinter& printer, const QPageLayout& page) const
{
    if (!m_printerName.isEmpty())
        printer.setPrinterName(m_printerName);
    // The dialog starts from the page with its margins; ReportPreview::print turns full page on
    // after the dialog and before painting.
    printer.setFullPage(false);
    printer.setPageLayout(page);
}

void SessionPrinter::remember(const QPrinter& printer)
{
    // A print to a file says nothing about the printer to use next.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        m_printerName = printer.printerName();
}

namespace {

QList<QPageSize> papersOf(const QString& printerName)
{
    // An empty name stands for the system's default printer.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    QList<QPageSize> papers = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    // A printer that is unknown or lists no papers still gets five common sizes to choose from.
    if (papers.isEmpty()) {
        for (const auto id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
            papers << QPageSize(id);
    }
    return papers;
}

} // namespace

PrinterSetupDialog::PrinterSetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    const SessionPrinter& session = SessionPrinter::instance();

    cmbPrinter = new QComboBox(this);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    // The first entry carries an empty name, matching the session's empty name for the default
    // printer.
    cmbPrinter->addItem(defaultName.isEmpty() ? QStringLiteral("Default printer")
                                              : QStringLiteral("Default printer (%1)").arg(defaultName),
                        QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        cmbPrinter->addItem(name, name);
    // A session printer that is no longer listed falls back to the default entry.
    const int current = cmbPrinter->findData(session.printerName());
    cmbPrinter->setCurrentIndex(current < 0 ? 0 : current);

    cmbPaper = new QComboBox(this);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    // The papers are filled once before the signal is connected, then again each time the printer
    // changes.
    fillPapers();
    connect(cmbPrinter, &QComboBox::currentIndexChanged, this, &PrinterSetupDialog::fillPapers);

    rbPortrait = new QRadioButton(QStringLiteral("Portrait"), this);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(QStringLiteral("Landscape"), this);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    (session.orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);

    auto* form = new QFormLayout;
    auto* printerLabel = new QLabel(QStringLiteral("&Printer:"), this);
    printerLabel->setBuddy(cmbPrinter);
    form->addRow(printerLabel, cmbPrinter);
    auto* paperLabel = new QLabel(QStringLiteral("Paper &size:"), this);
    paperLabel->setBuddy(cmbPaper);
    form->addRow(paperLabel, cmbPaper);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    orientation->addStretch();
    form->addRow(new QLabel(QStringLiteral("Orientation:"), this), orientation);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void PrinterSetupDialog::fillPapers()
{
    const SessionPrinter& session = SessionPrinter::instance();
    // The first fill looks for the session's paper (A4 while none is chosen); later fills keep the
    // paper selected then.
    const QString wanted = cmbPaper->count() > 0 ? cmbPaper->currentData().toString()
                                                 : session.paper().key();
    cmbPaper->clear();
    for (const QPageSize& paper : papersOf(cmbPrinter->currentData().toString()))
        cmbPaper->addItem(paper.name(), paper.key());
    const int found = cmbPaper->findData(wanted);
    // A paper the printer does not list falls back to its first paper.
    cmbPaper->setCurrentIndex(found < 0 ? 0 : found);
}

void PrinterSetupDialog::apply() const
{
    const QString key = cmbPaper->currentData().toString();
    // A4 is kept when the selected key is no longer in the printer's list, which is read again
    // here; the last matching paper wins.
    QPageSize paper(QPageSize::A4);
    for (const QPageSize& p : papersOf(cmbPrinter->currentData().toString())) {
        if (p.key() == key)
            paper = p;
    }
    SessionPrinter::instance().choose(cmbPrinter->currentData().toString(), paper,
                                      rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool showPrinterSetup(QWidget* parent)
{
    PrinterSetupDialog dialog(parent);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return false;
    // The session changes only after OK; Cancel leaves it as it was.
    dialog.apply();
    return true;
}

} // namespace report
