// The request's picture and PDF: loading, checking and showing them.

#include "catalogue/TdlgProductRequestEdit.h"
#include "catalogue/core/ProductRequestRules.h"
#include "shell/Definitions.h"
#include "shell/SharedDialogs.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPixmap>

namespace zuk {

// An empty or undecodable picture clears the label. Otherwise the image is fitted into the label's
// content area, capped at 246×226 and at least 60×60, with its aspect kept. For example, a
// 1000×500 image in a 300×300 label gets a box of 246×226 and is drawn at 246×123.
void TdlgProductRequestEdit::showPicture()
{
    QImage image;
    if (!m_picture.isEmpty())
        image.loadFromData(m_picture);
    if (image.isNull()) {
        cxDBImage1->setPixmap(QPixmap());
        return;
    }
    const QSize room = cxDBImage1->contentsRect().size().boundedTo(QSize(246, 226)).expandedTo(QSize(60, 60));
    cxDBImage1->setPixmap(
        QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TdlgProductRequestEdit::showPdfPreview()
{
    // The document and the buffer are both closed before reloading, since QBuffer refuses new data
    // while it is open.
    m_pdf->close();
    m_pdfBuffer.close();
    // A file chosen in this opening takes precedence over the stored PDF. With neither, the viewer
    // stays empty.
    if (PDFFromFile) {
        m_pdf->load(m_pdfPath);
    } else if (!m_storedPdf.isEmpty()) {
        m_pdfBuffer.setData(m_storedPdf);
        m_pdfBuffer.open(QIODevice::ReadOnly);
        m_pdf->load(&m_pdfBuffer);
    }
}

void TdlgProductRequestEdit::loadPictureFile(const QString& fileName)
{
    QImageReader reader(fileName);
    // Auto-transform applies the file's orientation tag, so the stored JPEG shows upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowMessageDialog(this, QString::fromLatin1(catalogue::PictureUnreadableMessage));
        return;
    }
    // Kept as JPEG, whatever the file was: the picture column holds the encoded image only.
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    // RGB32 drops any alpha channel, which JPEG cannot hold. A failed encode and an encoded size
    // over the limit both give the same refusal, and m_picture stays as it was.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", 80) ||
        jpeg.size() > catalogue::MaxPictureBytes) {
        ShowMessageDialog(this, QString::fromLatin1(catalogue::PictureTooLargeMessage));
        return;
    }
    m_picture = jpeg;
    m_pictureLoaded = true;
    showPicture();
}

void TdlgProductRequestEdit::btnPictureClick()
{
    const QString chosen = ui::askOpenFileName(
        this,
        {.objectName = QStringLiteral("PictureOpenDialog"),
         .kind = ui::FileKind::Picture,
         .title = QStringLiteral("Upload Picture")});
    if (!chosen.isEmpty())
        loadPictureFile(chosen);
}

void TdlgProductRequestEdit::btnUploadClick()
{
    const QString chosen = ui::askOpenFileName(this, {.objectName = QStringLiteral("FileOpenDialog1"),
                                                      .kind = ui::FileKind::Pdf,
                                                      .title = QStringLiteral("Upload PDF"),
                                                      .acceptLabel = QStringLiteral("Upload")});
    if (!chosen.isEmpty())
        choosePdfFile(chosen);
}

// Only the size is checked here; the bytes themselves are read at save time. Setting PDFFromFile
// makes the preview, the viewer and the save use the path instead of the stored bytes.
void TdlgProductRequestEdit::choosePdfFile(const QString& fileName)
{
    switch (catalogue::checkPdfChoice(FileSizeByName(fileName))) {
    case catalogue::PdfChoice::TooLarge:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::PdfTooLargeMessage));
        return;
    case catalogue::PdfChoice::Unreadable:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::FileUnreadableMessage));
        return;
    case catalogue::PdfChoice::Accepted:
        break;
    }
    m_pdfPath = fileName;
    PDFName->setText(fileName);
    PDFFromFile = true;
    showPdfPreview();
    btnView->setEnabled(true);
}

void TdlgProductRequestEdit::btnViewClick()
{
    // Without a chosen file the path is passed empty, so the viewer shows the stored bytes.
    ShowPDFViewDialog(this, PDFFromFile ? m_pdfPath : QString(), m_storedPdf);
}

} // namespace zuk
