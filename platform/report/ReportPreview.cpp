/*
 * Shows one page of a laid-out report as an image, with buttons to page through it, switch zoom,
 * save a PDF and print. Every change of page, zoom or view size goes through refresh, which
 * updates the page label and buttons and redraws the current page at the resolution dotsPerInch
 * derives from the view's size. The dialog holds its own copy of the layout. Saving and printing
 * run their dialogs through the modal-dialog runner and show failures in a warning message box.
 */
#include "report/ReportPreview.h"

#include "report/GridExport.h"
#include "report/ReportError.h"
#include "report/ReportFiles.h"
#include "report/ReportPainter.h"
#include "report/SessionPrinter.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace report {

namespace {

// dotsPerInch never goes below a quarter of this, 24 dpi.
constexpr double ScreenDpi = 96.0;
constexpr int PageGap = 24; // grey around the page, in pixels

// Without auto-default a focused button does not become the default, so Enter does not press
// whichever button last had focus.
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ReportPreview::ReportPreview(ReportLayout layout, Zoom zoom, QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout)), m_zoom(zoom)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_layout.title.isEmpty() ? QStringLiteral("Print Preview") : m_layout.title);
    setSizeGripEnabled(true);

    btnSavePdf = makeButton(QStringLiteral("btnSavePdf"), QStringLiteral("Save as PDF..."), this);
    btnPrint = makeButton(QStringLiteral("btnPrint"), QStringLiteral("Print..."), this);
    btnPrior = makeButton(QStringLiteral("btnPrior"), QStringLiteral("< Prior page"), this);
    btnNext = makeButton(QStringLiteral("btnNext"), QStringLiteral("Next page >"), this);
    btnZoom = makeButton(QStringLiteral("btnZoom"), QString(), this);
    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("Close"), this);
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setMinimumWidth(110);
    lblPage->setAlignment(Qt::AlignCenter);

    lblPaper = new QLabel(this);
    lblPaper->setObjectName(QStringLiteral("lblPaper"));
    // A fixed form prints on its own paper, so the bar names that paper and its orientation; the
    // label is hidden for other reports.
    if (m_layout.fixedForm)
        lblPaper->setText(QStringLiteral("Printed and saved on %1 %2, whatever paper Printer Setup chose.")
                              .arg(m_layout.paper.name(),
                                   m_layout.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                                 : QStringLiteral("portrait")));
    lblPaper->setVisible(m_layout.fixedForm);

    // The scroll area takes ownership of the page label when it is set as its widget.
    pageView = new QLabel;
    pageView->setObjectName(QStringLiteral("pageView"));
    pageView->setAlignment(Qt::AlignCenter);
    pageView->setAccessibleName(QStringLiteral("Page"));
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(pageView);
    // Not resizable: the page label keeps the size refresh gives it, and the area scrolls when it
    // is larger than the view.
    scroll->setWidgetResizable(false);
    // Each resize of the viewport goes through eventFilter to refresh, which redraws at the new
    // size.
    scroll->viewport()->installEventFilter(this); // the page follows the view's width

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnSavePdf, btnPrint})
        bar->addWidget(w);
    bar->addSpacing(24);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrior, lblPage, btnNext})
        bar->addWidget(w);
    bar->addSpacing(24);
    bar->addWidget(btnZoom);
    bar->addSpacing(24);
    bar->addWidget(lblPaper);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto* box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(scroll, 1);

    connect(btnSavePdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(btnZoom, &QPushButton::clicked, this,
            [this] { setZoom(m_zoom == Zoom::PageWidth ? Zoom::WholePage : Zoom::PageWidth); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 700);
    // setZoom also runs the first refresh, which draws page 0 and sets the buttons.
    setZoom(zoom);
}

void ReportPreview::showPage(int page)
{
    const int count = static_cast<int>(m_layout.pages.size());
    // The page is kept in range; with no pages it stays 0.
    m_page = std::clamp(page, 0, std::max(0, count - 1));
    refresh();
    // A new page is shown from its top.
    scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    // At the page width the page is taller than the view: a scroll bar that came and went would
    // change the width again.
    scroll->setVerticalScrollBarPolicy(zoom == Zoom::PageWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    refresh();
}

double ReportPreview::dotsPerInch() const
{
    const QSizeF paper = m_layout.paperSize(); // millimetres
    // The room is the viewport less the grey gap. A viewport 850 wide on A4 portrait gives (850 -
    // 24) * 25.4 / 210, about 99.9 dpi, for the page width.
    const QSize room = scroll->viewport()->size() - QSize(PageGap, PageGap);
    const double byWidth = room.width() * 25.4 / paper.width();
    const double byHeight = room.height() * 25.4 / paper.height();
    // The whole page takes the smaller fit: at 850 x 600 the height gives 576 * 25.4 / 297, about
    // 49.3 dpi, which wins over 99.9.
    const double dpi = m_zoom == Zoom::PageWidth ? byWidth : std::min(byWidth, byHeight);
    // The floor keeps a tiny or not yet shown viewport from giving a zero or negative resolution.
    return std::max(dpi, ScreenDpi / 4);
}

void ReportPreview::refresh()
{
    const int count = static_cast<int>(m_layout.pages.size());
    // A report without pages reads "Page 0 of 0", and both paging buttons are disabled.
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(count ? m_page + 1 : 0).arg(count));
    btnPrior->setEnabled(m_page > 0);
    btnNext->setEnabled(m_page + 1 < count);
    // The button is labelled with the zoom it switches to.
    btnZoom->setText(m_zoom == Zoom::PageWidth ? QStringLiteral("Whole page") : QStringLiteral("Page width"));
    const QImage image = renderLayoutPage(m_layout, m_page, dotsPerInch());
    pageView->setPixmap(QPixmap::fromImage(image));
    // The label is larger than the image by the gap and centres it, which leaves the grey border
    // around the page.
    pageView->resize(image.size() + QSize(PageGap, PageGap));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the viewport refresh; every event still goes on to the base filter.
    if (watched == scroll->viewport() && event->type() == QEvent::Resize)
        refresh();
    return QDialog::eventFilter(watched, event);
}

QString ReportPreview::saveAsPdf()
{
    // The proposed name is the cleaned title, or "Report", plus ".pdf". Warnings appear under the
    // dialog's title, and the export writes the chosen name and returns the name written.
    return exportToChosenFile(
        this,
        {.objectName = QStringLiteral("PdfSaveDialog"),
         .kind = ui::FileKind::Pdf,
         .proposedName = cleanFileName(m_layout.title.isEmpty() ? QStringLiteral("Report") : m_layout.title) +
                         QStringLiteral(".pdf"),
         .title = QStringLiteral("Save as PDF")},
        [this](QWidget* owner, const QString& message) {
            ui::runMessageBox(owner, QMessageBox::Warning, windowTitle(), message);
        },
        [this](const QString& chosen) { return exportLayoutToPdf(m_layout, chosen); });
}

bool ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer starts as the session's printer with the report's own page layout.
    SessionPrinter::instance().prepare(printer, m_layout.pageLayout());
    printer.setDocName(m_layout.title);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // The page range offers at least page 1, even for a report without pages.
    dialog.setMinMax(1, std::max<int>(1, m_layout.pages.size()));
    if (ui::runModal(dialog) != QDialog::Accepted)
        return false;
    // Only an accepted dialog changes the session's printer.
    SessionPrinter::instance().remember(printer);
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Full page puts the device origin at the paper's corner, which renderLayout needs for its
    // millimetres.
    printer.setFullPage(true);
    try {
        // A range chosen in the dialog is passed on; otherwise 0 and 0 print every page.
        renderLayout(m_layout, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    } catch (const ReportError& e) {
        // A failure is shown to the user and reported as false, the same as a cancel.
        ui::runMessageBox(this, QMessageBox::Warning, windowTitle(), e.message());
        return false;
    }
    return true;
}

void showPreview(const ReportLayout& layout, ReportPreview::Zoom zoom, QWidget* parent)
{
    // The preview gets its own copy of the layout and is shown maximised.
    ReportPreview preview(layout, zoom, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    ui::runModal(preview);
}

} // namespace report
