#pragma once

// The product request editor: a new request is filled in and submitted; a stored one is viewed,
// edited, or decided on (deny, cancel, put on hold; approval makes a product), as the user's role
// and the request's status allow.

#include "catalogue/core/ProductRequestRows.h"
#include "catalogue/core/ProductRequestRules.h"
#include "catalogue/core/ProductRequestStore.h"
#include "catalogue/core/RequestApprovalValues.h"
#include "shell/BorderlessDialog.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPdfDocument;
class QPdfSearchModel;
class QPdfView;

namespace ui {
class ThemedButton;
}

namespace zuk {

class ProductRequestGrid;

class TdlgProductRequestEdit : public BorderlessDialog
{
    Q_OBJECT
public:
    // Loads the stored request (requestId > 0) or starts a new one (0); loaded() tells whether the
    // stored one was found.
    TdlgProductRequestEdit(QWidget* owner, int requestId);
    ~TdlgProductRequestEdit() override;

    static constexpr int DesignWidth = 1213;
    static constexpr int DesignHeight = 746;

    bool loaded() const { return m_loaded; }
    bool isNew() const { return m_id == 0; }
    int requestId() const { return m_id; }
    bool readOnly() const { return !m_mode.editable; }
    const catalogue::EditorMode& mode() const { return m_mode; }
    // The status the request had when the editor opened it.
    QString status() const { return m_status; }

    // The rows as they stand now (saved or not).
    catalogue::RequestValues values() const;
    QVariant rowValue(catalogue::RequestRow row) const;
    void setRowValue(catalogue::RequestRow row, const QVariant& value);
    // The ticked regions in list order: their country_id, and their country_nummer.
    QList<int> tickedRegionIds() const;
    QList<int> tickedRegionNummers() const;
    // The ticked regions in list order as the list was built: country_id and name.
    QList<QPair<int, QString>> tickedRegions() const;
    // The picture shown (JPEG, or as stored); empty without one.
    QByteArray picture() const { return m_picture; }

    // After the file dialogs: what "Upload Picture" and "Upload PDF" do with the chosen file.
    void loadPictureFile(const QString& fileName);
    void choosePdfFile(const QString& fileName);

    void btnSaveClick();
    void btnCancelClick();
    void btnDenyClick();
    void btnCancelRequestClick();
    void btnHoldClick();
    void btnUploadClick();
    void btnViewClick();
    void btnPictureClick();
    // The approval (new SKU and product rows) and the spreadsheet export.
    void btnAproveClick();
    void btnExportClick();

    QLabel* cxLabel1; // "Edit Product Request"
    QLabel* cxLabel4; // "Product Details"
    QLabel* cxLabel3; // "* Mandatory"
    ProductRequestGrid* EditGrid;
    QLabel* cxLabel6; // "Request for region :"
    QListWidget* RegionCheckBox;
    QLabel* cxLabel2; // "Picture"
    QLabel* cxDBImage1;
    ui::ThemedButton* btnPicture;
    QLabel* cxLabel9; // "PDF"
    QLineEdit* PDFSearch;
    QPdfView* PDFViewer;
    QLabel* cxLabel7; // "Include PDF file : (15 MB max)"
    QLabel* PDFName;
    ui::ThemedButton* btnUpload;
    ui::ThemedButton* btnView;
    ui::ThemedButton* btnSave;
    ui::ThemedButton* btnCancel;
    ui::ThemedButton* btnAprove;
    ui::ThemedButton* btnDeny;
    ui::ThemedButton* btnCancelRequest;
    ui::ThemedButton* btnHold;
    ui::ThemedButton* btnExport;

    // A PDF file was chosen in this opening of the editor.
    bool PDFFromFile = false;

    static const QString NoFileIncluded;  // "No file included"
    static const QString PdfFileUploaded; // "PDF File uploaded"

public slots:
    void reject() override; // Escape asks as "Cancel" does

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildRows();
    void layoutControls();
    void applyLook();
    void fillCategories(const QList<int>& regions);
    void fillCountries();
    void fillRegions();
    void applyMode();
    void fillFromStored();
    void showPicture();
    void showPdfPreview();
    void decide(catalogue::RequestAction action);
    // The approval's writes once the SKU is accepted: none when nothing was created (the user has
    // been told), else what the approver should know about the category links.
    std::optional<QStringList> createApprovedProduct(const QString& sku, const QString& status,
                                                     const catalogue::ApprovedProduct& product);
    void showDecisionButtons(bool shown);
    // The outcome of a guarded write: true when it was written; otherwise the user has been told.
    bool writtenOrTold(catalogue::ProductRequestStore::Outcome outcome);
    QString userName(const QVariant& id) const;
    QString function() const;
    int userId() const;

    int m_id = 0;
    bool m_loaded = true;
    QString m_status;
    catalogue::EditorMode m_mode;
    catalogue::RequestValues m_values; // as loaded or preset; the fixed rows keep theirs here
    QString m_storedRegions;
    QByteArray m_picture;
    bool m_pictureLoaded = false; // chosen in this opening: stored with the next write
    QByteArray m_storedPdf;
    QString m_pdfPath;
    QPdfDocument* m_pdf = nullptr;
    QPdfSearchModel* m_pdfSearch = nullptr;
    QBuffer m_pdfBuffer;
};

// Shows the editor for a stored request (its id) or a new one (0) modally and frees it; afterwards
// the shared request list is read again when it is open.
void ShowProductRequestEditDialog(QWidget* owner, int requestId);

} // namespace zuk
