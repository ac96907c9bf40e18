#pragma once

#include "shell/BorderlessDialog.h"

#include <QBuffer>
#include <QByteArray>

class QPdfDocument;
class QPdfView;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// A PDF document, zoomed to the page width; a stored document can be saved to disk.
class TdlgPDFView : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgPDFView(QWidget* owner, const Look& look);
    ~TdlgPDFView() override;

    QPdfDocument* document;
    QPdfView* pdfView;
    ui::ThemedButton* cxButton1; // OK
    ui::ThemedButton* cxButton2; // Save to disk

    static constexpr int DesignWidth = 636;
    static constexpr int DesignHeight = 664;

    // Empty when loaded; else why it could not be loaded.
    QString loadFile(const QString& fileName);
    QString loadStored(const QByteArray& pdf, const Look& look);

    // "Save to disk": asks for a name and writes the stored document there; the dialog stays open.
    void cxButton2Click();

    // The name a chosen save name becomes: ".PDF" is added unless it already holds one (any case).
    static QString pdfSaveName(const QString& chosen);
    // Writes the data in 1 MiB chunks, replacing an existing file; empty when done, else why not.
    static QString writeInChunks(const QString& fileName, const QByteArray& data);

private:
    QString loadResult();

    QByteArray m_stored;
    QBuffer m_buffer;
};

} // namespace zuk
