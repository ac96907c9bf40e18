/*
 * Shows a PDF in a multi-page view fitted to the width, loaded either from a file or from bytes
 * held in memory, and lets held bytes be written to disk. ShowPDFViewDialog loads first; on
 * failure it shows a message with the reason instead of the viewer. Held bytes are kept in
 * m_stored and read through m_buffer, which must stay open while the document uses it; the
 * destructor's order follows from this. Saving appends '.PDF' when the name lacks it and writes
 * the bytes in chunks.
 */
#include "shell/TdlgPDFView.h"

#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>
#include <algorithm>

namespace zuk {
namespace {

// 1 MiB; a 2.5 MiB document is written as 1 MiB, 1 MiB, then 0.5 MiB.
constexpr qint64 ChunkSize = 1048576;

// Empty for None, which loadResult turns into a reason of its own; several errors share one
// wording.
QString describe(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file was not found");
    case QPdfDocument::Error::InvalidFileFormat:
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("it is not a readable PDF document");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("it is protected");
    default:
        return QStringLiteral("it could not be read");
    }
}

} // namespace

TdlgPDFView::TdlgPDFView(QWidget* owner, const Look& look) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgPDFView"));
    document = new QPdfDocument(this);
    pdfView = new QPdfView(Panel);
    pdfView->setObjectName(QStringLiteral("pdfView"));
    pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView->setDocument(document);

    cxButton1 = new ui::ThemedButton(QStringLiteral("OK"), Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setDefault(true);
    cxButton2 = new ui::ThemedButton(QStringLiteral("Save to disk"), Panel);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setEnabled(false); // only a stored document can be saved
    for (ui::ThemedButton* b : {cxButton1, cxButton2})
        b->setMinimumSize(100, 28);
    applyButtonLook(*cxButton1, look);
    connect(cxButton1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cxButton2, &QPushButton::clicked, this, &TdlgPDFView::cxButton2Click);

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pdfView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton2);
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    layout->addLayout(buttons);

    const QSize screen = sys::screenSize();
    // Design size, shrunk to the screen on either axis where the screen is smaller.
    setFixedSize(std::min(DesignWidth, screen.width()), std::min(DesignHeight, screen.height()));
}

// The view renders pages on a thread of its own: it must go before the document it renders, and the
// document before the buffer it reads (children would otherwise be deleted in creation order).
TdlgPDFView::~TdlgPDFView()
{
    delete pdfView;
    pdfView = nullptr;
    delete document;
    document = nullptr;
}

QString TdlgPDFView::loadResult()
{
    // Counts as loaded only when Ready with at least one page; a Ready document with no pages has
    // error None and is reported as holding no pages.
    if (document->status() == QPdfDocument::Status::Ready && document->pageCount() > 0)
        return {};
    const QString why = describe(document->error());
    return why.isEmpty() ? QStringLiteral("it holds no pages") : why;
}

QString TdlgPDFView::loadFile(const QString& fileName)
{
    // The error from load is checked first; a clean load still goes through loadResult for the
    // status and the page count.
    const QPdfDocument::Error error = document->load(fileName);
    if (error != QPdfDocument::Error::None)
        return describe(error);
    return loadResult();
}

QString TdlgPDFView::loadStored(const QByteArray& pdf, const Look& look)
{
    // The save button's look and the warning gradient are applied here, so only a view of held
    // bytes gets them; a file view gets neither.
    applyButtonLook(*cxButton2, look);
    applyWarningGradient(*Panel, look);
    if (pdf.isEmpty())
        return QStringLiteral("no document is stored");
    // The bytes are kept in a member, so the buffer's data stays alive while the document reads it
    // and Save writes exactly these bytes.
    m_stored = pdf;
    m_buffer.setData(m_stored);
    m_buffer.open(QIODevice::ReadOnly);
    // A buffer has all its data at once, so the document loads before this returns.
    document->load(&m_buffer);
    const QString why = loadResult();
    // Save is enabled only after a successful load.
    cxButton2->setEnabled(why.isEmpty());
    return why;
}

QString TdlgPDFView::pdfSaveName(const QString& chosen)
{
    // The test looks for '.pdf' in any case, anywhere in the name: 'Report.Pdf' is kept as it is,
    // and 'report' becomes 'report.PDF'.
    if (chosen.toUpper().contains(QLatin1String(".PDF")))
        return chosen;
    return chosen + QStringLiteral(".PDF");
}

QString TdlgPDFView::writeInChunks(const QString& fileName, const QByteArray& data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    // Empty data writes nothing and leaves an empty file, since Truncate has already cleared it.
    for (qint64 at = 0; at < data.size(); at += ChunkSize) {
        const qint64 size = std::min(ChunkSize, qint64(data.size()) - at);
        // A short write stops the loop and returns the file's error text; whatever was written
        // stays in the file.
        if (file.write(data.constData() + at, size) != size)
            return file.errorString();
    }
    if (!file.flush())
        return file.errorString();
    return {};
}

void TdlgPDFView::cxButton2Click()
{
    // Also reached if the button were pressed without held bytes; then nothing is asked.
    if (m_stored.isEmpty())
        return;
    const QString chosen = ui::askSaveFileName(this, {.objectName = QStringLiteral("SaveDialog"),
                                                      .kind = ui::FileKind::Pdf,
                                                      .title = QStringLiteral("Save to disk"),
                                                      .addExtension = false}); // pdfSaveName adds ".PDF"
    if (chosen.isEmpty())
        return;
    const QString fileName = pdfSaveName(chosen);
    const QString why = writeInChunks(fileName, m_stored);
    // On failure the message is shown over this dialog, which stays open.
    if (!why.isEmpty())
        ShowMessageDialog(this,
                          QStringLiteral("The document could not be saved as %1: %2").arg(fileName, why));
}

void ShowPDFViewDialog(QWidget* owner, const QString& fileName, const QByteArray& storedPdf)
{
    const Look& look = currentLook();
    TdlgPDFView dialog(owner, look);
    // An empty file name selects the held bytes.
    const QString why = fileName.isEmpty() ? dialog.loadStored(storedPdf, look) : dialog.loadFile(fileName);
    if (!why.isEmpty()) {
        ShowMessageDialog(owner, QStringLiteral("The PDF document cannot be shown: %1.").arg(why));
        return;
    }
    ui::runModal(dialog);
}

} // namespace zuk
