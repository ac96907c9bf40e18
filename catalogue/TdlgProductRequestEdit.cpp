/*
 * Edits one product request in a grid of typed rows built from catalogue::requestRows, beside a
 * list of the user's regions to tick, a picture and an optional PDF with a search box. The
 * constructor either presets a new request as Pending for the current user and date or reads the
 * stored one through ProductRequestStore, then derives the editor mode from role, newness and
 * status. The lookup lists are filled before the values so setRowValue and the region ticks can
 * find their entries, and applyMode sets what the mode shows. Fixed rows keep their values in
 * m_values, not their editors. ShowProductRequestEditDialog wraps it all and refreshes the shared
 * request list however it ends.
 */
#include "catalogue/TdlgProductRequestEdit.h"

#include "catalogue/ProductRequestGrid.h"
#include "catalogue/core/ProductListFilter.h"
#include "catalogue/core/ProductRequestStore.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/Codes.h"
#include "shell/ColorValue.h"
#include "shell/Conventions.h"
#include "shell/Definitions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/Accessibility.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace zuk {

using catalogue::ProductRequestError;
using catalogue::ProductRequestStore;
using catalogue::RequestAction;
using catalogue::RequestRow;
using catalogue::RowKind;

// PDFName shows one of these two texts, chosen from stored->hasPdf when a request is loaded.
const QString TdlgProductRequestEdit::NoFileIncluded = QStringLiteral("No file included");
const QString TdlgProductRequestEdit::PdfFileUploaded = QStringLiteral("PDF File uploaded");

namespace {

// Each region item carries two numbers: its id, used for categories and tickedRegionIds, and its
// nummer, matched against the stored region list.
constexpr int RegionIdRole = Qt::UserRole;
constexpr int RegionNummerRole = Qt::UserRole + 1;
// DECIMAL(12,4) leaves 8 digits before the point and 4 after, so 99999999.9999 is the largest
// value the column holds.
constexpr double MaxPrice = 99999999.9999; // DECIMAL(12,4)
constexpr int RowHeight = 20;
constexpr int MemoHeight = 80;

ui::CellStyle contentOf(const Style& style)
{
    return cellStyle(style);
}

// A shared query is opened only when closed, so one already open keeps the rows it has.
db::Query& openedShared(db::Query& q)
{
    if (!q.isOpen())
        q.open();
    return q;
}

} // namespace

TdlgProductRequestEdit::TdlgProductRequestEdit(QWidget* owner, int requestId)
    : BorderlessDialog(owner), m_id(std::max(requestId, 0))
{
    setObjectName(QStringLiteral("dlgProductRequestEdit"));
    setWindowTitle(QStringLiteral("Edit Product Request"));
    buildControls();
    buildRows();
    layoutControls();
    applyLook();

    if (isNew()) {
        m_values = catalogue::newRequestValues(userId(), sys::now().date());
        m_status = QString(QChar(RequestStatus::Pending));
    } else {
        // A failed load leaves m_loaded false and the values empty; the status is then read from
        // those empty values, and ShowProductRequestEditDialog shows a message instead of running
        // the editor.
        const std::optional<catalogue::StoredRequest> stored =
            ProductRequestStore(MainData->MyConnection).load(m_id);
        m_loaded = stored.has_value();
        if (stored) {
            m_values = stored->values;
            m_storedRegions = stored->regions;
            m_picture = stored->image;
            m_storedPdf = stored->pdf;
            PDFName->setText(stored->hasPdf ? PdfFileUploaded : NoFileIncluded);
            btnView->setEnabled(stored->hasPdf);
        }
        m_status = catalogue::rowText(m_values, RequestRow::RequestStatus);
    }
    // The mode is decided once here and read later by applyMode and readOnly.
    m_mode = catalogue::editorMode(function(), isNew(), m_status);

    // The session's region wins, then the user's country; if neither is positive, categories of
    // every listed region are offered. With session region 3 only region 3's categories appear.
    // With region 0 and a country id of -1, all ticked-or-not regions in the list are used, which
    // is why fillRegions runs first.
    int categoryRegion = session().region() > 0 ? session().region() : 0;
    if (categoryRegion == 0)
        categoryRegion = std::max(0, session().user().scope.countryId);
    fillCountries();
    fillRegions();
    QList<int> categoryRegions;
    if (categoryRegion > 0)
        categoryRegions << categoryRegion;
    else
        for (int i = 0; i < RegionCheckBox->count(); ++i)
            categoryRegions << RegionCheckBox->item(i)->data(RegionIdRole).toInt();
    fillCategories(categoryRegions);
    // Ticking stored regions afterwards still works in read-only mode, since setCheckState does
    // not depend on the user-checkable flag.
    applyMode();
    fillFromStored();
    showPicture();
    showPdfPreview();

    const QSize screen = sys::screenSize();
    // The design size is capped by the screen size in each direction.
    setFixedSize(std::min(DesignWidth, screen.width()), std::min(DesignHeight, screen.height()));
    EditGrid->focusRow(RequestRow::ProductName);
}

// The view renders on a thread of its own: it goes before the document, the document before the
// buffer it reads.
TdlgProductRequestEdit::~TdlgProductRequestEdit()
{
    // Each pointer is nulled as it goes, so the search callback, which tests PDFViewer, does
    // nothing for the rest of the teardown.
    delete PDFViewer;
    PDFViewer = nullptr;
    delete m_pdfSearch;
    m_pdfSearch = nullptr;
    delete m_pdf;
    m_pdf = nullptr;
}

void TdlgProductRequestEdit::buildControls()
{
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, Panel);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    cxLabel1 = label("cxLabel1", QStringLiteral("Edit Product Request"));
    cxLabel4 = label("cxLabel4", QStringLiteral("Product Details"));
    cxLabel3 = label("cxLabel3", QStringLiteral("* Mandatory"));
    cxLabel6 = label("cxLabel6", QStringLiteral("Request for region :"));
    cxLabel2 = label("cxLabel2", QStringLiteral("Picture"));
    cxLabel9 = label("cxLabel9", QStringLiteral("PDF"));
    cxLabel7 = label("cxLabel7", QStringLiteral("Include PDF file : (15 MB max)"));
    PDFName = label("PDFName", NoFileIncluded);
    PDFName->setWordWrap(true);

    EditGrid = new ProductRequestGrid(Panel);
    RegionCheckBox = new QListWidget(Panel);
    // A click anywhere in a region's row toggles its tick, not only on the box.
    ui::toggleChecksInWholeCell(RegionCheckBox);
    RegionCheckBox->setObjectName(QStringLiteral("RegionCheckBox"));
    // The region list takes its accessible name from the caption label above it.
    ui::nameAfterCaption(RegionCheckBox, cxLabel6);

    cxDBImage1 = new QLabel(Panel);
    cxDBImage1->setObjectName(QStringLiteral("cxDBImage1"));
    cxDBImage1->setAlignment(Qt::AlignCenter);
    cxDBImage1->setAutoFillBackground(true);
    cxDBImage1->setFrameShape(QFrame::StyledPanel);
    cxDBImage1->setAccessibleName(QStringLiteral("Picture"));
    // The picture box gets a white background behind the picture or its placeholder.
    QPalette white = cxDBImage1->palette();
    white.setColor(QPalette::Window, Qt::white);
    cxDBImage1->setPalette(white);

    // The view and the search model share one document, so a search result's location is a place
    // the view can jump to.
    m_pdf = new QPdfDocument(this);
    PDFViewer = new QPdfView(Panel);
    PDFViewer->setObjectName(QStringLiteral("PDFViewer"));
    PDFViewer->setPageMode(QPdfView::PageMode::MultiPage);
    PDFViewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    PDFViewer->setDocument(m_pdf);
    m_pdfSearch = new QPdfSearchModel(this);
    m_pdfSearch->setDocument(m_pdf);
    PDFSearch = new QLineEdit(Panel);
    PDFSearch->setObjectName(QStringLiteral("PDFSearch"));
    PDFSearch->setPlaceholderText(QStringLiteral("Search"));
    PDFSearch->setClearButtonEnabled(true);
    PDFSearch->setAccessibleName(QStringLiteral("Search in the PDF")); // no caption beside it
    // Each change of the search text starts a new search.
    connect(PDFSearch, &QLineEdit::textChanged, m_pdfSearch, &QPdfSearchModel::setSearchString);
    // Shows the first place the text occurs as soon as the search finds it.
    auto jumpToFirst = [this] {
        if (PDFViewer && m_pdfSearch->rowCount(QModelIndex()) > 0)
            PDFViewer->pageNavigator()->jump(m_pdfSearch->resultAtIndex(0));
    };
    // Both signals are watched, since results may come as inserted rows or as a reset; the first
    // hit is index 0 either way.
    connect(m_pdfSearch, &QAbstractItemModel::rowsInserted, this, jumpToFirst);
    connect(m_pdfSearch, &QAbstractItemModel::modelReset, this, jumpToFirst);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new ui::ThemedButton(caption, Panel);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, a focused button does not become the default one that Enter
        // presses.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        return b;
    };
    btnPicture = button("btnPicture", QStringLiteral("Upload Picture"));
    btnUpload = button("btnUpload", QStringLiteral("Upload PDF"));
    btnView = button("btnView", QStringLiteral("View Fullsize"));
    btnView->setEnabled(false);
    btnSave = button("btnSave", isNew() ? QStringLiteral("Submit") : QStringLiteral("Save changes"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    btnAprove = button("btnAprove", QStringLiteral("Approve Request"));
    btnDeny = button("btnDeny", QStringLiteral("Deny Request"));
    btnCancelRequest = button("btnCancelRequest", QStringLiteral("Cancel Request"));
    btnHold = button("btnHold", QStringLiteral("Put on Hold"));
    btnHold->setToolTip(QStringLiteral("Put on Hold, more info is needed to complete request"));
    btnExport = button("btnExport", QStringLiteral("Export Product"));
    // The decision buttons start disabled; applyMode sets their visibility and state from the
    // mode.
    for (ui::ThemedButton* b : {btnAprove, btnDeny, btnCancelRequest, btnHold})
        b->setEnabled(false);
    btnExport->hide();

    connect(btnSave, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnCancelClick);
    connect(btnDeny, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnDenyClick);
    connect(btnCancelRequest, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnCancelRequestClick);
    connect(btnHold, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnHoldClick);
    connect(btnUpload, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnUploadClick);
    connect(btnView, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnViewClick);
    connect(btnPicture, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnPictureClick);
    connect(btnAprove, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnAproveClick);
    connect(btnExport, &QPushButton::clicked, this, &TdlgProductRequestEdit::btnExportClick);
}

void TdlgProductRequestEdit::buildRows()
{
    const Look& look = currentLook();
    EditGrid->setHeaderWidth(301);
    // Each row description yields one editor, its widget chosen by the row kind.
    for (const catalogue::RequestRowInfo& info : catalogue::requestRows()) {
        QWidget* editor = nullptr;
        switch (info.kind) {
        case RowKind::Memo: {
            auto* memo = new QPlainTextEdit;
            memo->setFixedHeight(MemoHeight);
            if (info.row == RequestRow::Specifications) {
                // Specifications lines do not wrap, so long lines scroll sideways instead.
                memo->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            }
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            editor = memo;
            break;
        }
        case RowKind::Price: {
            auto* price = new QDoubleSpinBox;
            price->setDecimals(4);
            // The range is symmetric, so negative prices are accepted up to the same size.
            price->setRange(-MaxPrice, MaxPrice);
            price->setPrefix(QStringLiteral("€ "));
            price->setGroupSeparatorShown(true);
            price->setButtonSymbols(QAbstractSpinBox::NoButtons);
            // The session's number locale is used only when a main window exists; otherwise the
            // spin box keeps the default locale.
            if (MainForm)
                price->setLocale(session().formats().locale);
            editor = price;
            break;
        }
        case RowKind::Category:
        case RowKind::Country: {
            auto* list = new QComboBox;
            list->setMaxVisibleItems(16);
            // Only the country list is watched, for eventFilter to open it on Tab.
            if (info.kind == RowKind::Country)
                list->installEventFilter(this);
            editor = list;
            break;
        }
        case RowKind::Number: {
            auto* number = new QLineEdit;
            number->setValidator(new QIntValidator(number));
            editor = number;
            break;
        }
        default: {
            auto* line = new QLineEdit;
            // A width of 0 leaves the text length unlimited.
            if (info.width > 0)
                line->setMaxLength(info.width);
            editor = line;
            break;
        }
        }
        editor->setObjectName(info.name);
        editor->setFont(shopFont(look, 11));
        // Memos keep their own 80-pixel height; every other editor is one 20-pixel row.
        if (info.kind != RowKind::Memo)
            editor->setFixedHeight(RowHeight);
        EditGrid->addRow(info.row, info.caption, editor);
        // Fixed rows are marked in the grid; their values live in m_values, not in the editor.
        if (catalogue::isFixedRow(info.row))
            EditGrid->setFixed(info.row);
        // Special rows take the Speciaal style, all others the Odd one.
        EditGrid->setContentStyle(info.row, contentOf(info.special ? look.Speciaal : look.Odd));
    }
    ui::CellStyle header = cellStyle(look.Header);
    header.font = shopFont(look, 11);
    EditGrid->setHeaderStyle(header);
}

void TdlgProductRequestEdit::layoutControls()
{
    // The title shares its line with the grid's own titles, so that every row fits without scrolling.
    auto* gridTitles = new QHBoxLayout;
    gridTitles->addWidget(cxLabel1);
    gridTitles->addSpacing(24);
    gridTitles->addWidget(cxLabel4, 0, Qt::AlignBottom);
    gridTitles->addStretch(1);
    gridTitles->addWidget(cxLabel3, 0, Qt::AlignBottom);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addLayout(gridTitles);
    left->addWidget(EditGrid, 1);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addSpacing(8);
    middle->addWidget(cxLabel6);
    RegionCheckBox->setFixedHeight(170);
    middle->addWidget(RegionCheckBox);
    middle->addSpacing(12);
    middle->addWidget(cxLabel2);
    cxDBImage1->setFixedHeight(240);
    middle->addWidget(cxDBImage1);
    middle->addWidget(btnPicture);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addSpacing(8);
    right->addWidget(cxLabel9);
    right->addWidget(PDFSearch);
    right->addWidget(PDFViewer, 1);
    right->addSpacing(6);
    right->addWidget(cxLabel7);
    right->addWidget(PDFName);
    auto* pdfButtons = new QHBoxLayout;
    pdfButtons->addWidget(btnUpload);
    pdfButtons->addWidget(btnView);
    right->addLayout(pdfButtons);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addLayout(left, 1);
    // The middle and right columns are fixed at 250 pixels each, and the grid takes the rest of
    // the width.
    for (QVBoxLayout* side : {middle, right}) {
        auto* box = new QWidget(Panel);
        box->setLayout(side);
        box->setFixedWidth(250);
        columns->addWidget(box);
    }

    auto* buttons = new QHBoxLayout;
    // The decision and export buttons sit on the left, Save and Cancel on the right, with a
    // stretch between.
    for (ui::ThemedButton* b : {btnAprove, btnDeny, btnCancelRequest, btnHold, btnExport}) {
        b->setMinimumWidth(128);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    for (ui::ThemedButton* b : {btnSave, btnCancel}) {
        b->setMinimumWidth(128);
        buttons->addWidget(b);
    }

    auto* outer = new QVBoxLayout(Panel);
    outer->setContentsMargins(14, 8, 14, 10);
    outer->setSpacing(8);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);
}

void TdlgProductRequestEdit::applyLook()
{
    const Look& look = currentLook();
    applyGradient(*Panel, look);
    // The labels take the panel's readable text colour.
    for (QLabel* l : {cxLabel4, cxLabel3, cxLabel6, cxLabel2, cxLabel9, cxLabel7, PDFName})
        applyLabelLook(*l, look);
    QFont title = shopFont(look, 19);
    title.setBold(true);
    cxLabel1->setFont(title);
    QFont sub = shopFont(look, 14);
    sub.setBold(true);
    cxLabel4->setFont(sub);
    for (ui::ThemedButton* b : {btnSave, btnCancel, btnUpload, btnPicture, btnView, btnAprove, btnDeny,
                                btnCancelRequest, btnHold, btnExport})
        applyButtonLook(*b, look);
    RegionCheckBox->setFont(shopFont(look, 12));
}

QString TdlgProductRequestEdit::function() const
{
    return session().user().role;
}

int TdlgProductRequestEdit::userId() const
{
    return session().user().id;
}

QString TdlgProductRequestEdit::userName(const QVariant& id) const
{
    // A null or invalid id gives an empty name, as do missing id or name columns and an id with no
    // matching row.
    if (id.isNull() || !id.isValid())
        return QString();
    db::Query& users = openedShared(MainData->dbUsers);
    const int idField = users.fieldIndex(QStringLiteral("id"));
    const int nameField = users.fieldIndex(QStringLiteral("name"));
    // The shared user rows are scanned in order, comparing ids as 64-bit integers; the first match
    // wins.
    for (int row = 0; idField >= 0 && nameField >= 0 && row < users.recordCount(); ++row)
        if (users.valueAt(row, idField).toLongLong() == id.toLongLong())
            return users.stringAt(row, nameField);
    return QString();
}

// The categories of the regions a request can be made for, each name once: the request keeps one
// id, and the approval links each region's category of that name.
void TdlgProductRequestEdit::fillCategories(const QList<int>& regions)
{
    auto* list = qobject_cast<QComboBox*>(EditGrid->editor(RequestRow::Category));
    // One query is reused for each region, closed and opened again so the new parameter takes
    // effect.
    db::Query categories(MainData->MyConnection);
    categories.setSQL(QStringLiteral("SELECT category_id, category_name FROM jos_vm_category "
                                     "where country_id = :region order by list_order"));
    QSet<QString> names;
    for (int region : regions) {
        categories.setParam(QStringLiteral("region"), region);
        categories.close();
        categories.open();
        for (categories.first(); !categories.eof(); categories.next()) {
            const QString name = categories.field(QStringLiteral("category_name")).asString();
            // Only the first category of each name is added, with the id of the first region that
            // has it: if regions 2 and 5 both have one named alike, the entry keeps region 2's id.
            if (!names.contains(name)) {
                names.insert(name);
                list->addItem(name, categories.field(QStringLiteral("category_id")).asInt());
            }
        }
    }
}

void TdlgProductRequestEdit::fillCountries()
{
    auto* list = qobject_cast<QComboBox*>(EditGrid->editor(RequestRow::Origin));
    db::Query& countries = openedShared(MainData->dbShipCountry);
    // The empty first entry lets the origin be left blank.
    list->addItem(QString());
    const int name = countries.fieldIndex(QStringLiteral("country_name"));
    for (int row = 0; name >= 0 && row < countries.recordCount(); ++row)
        list->addItem(countries.stringAt(row, name));
}

void TdlgProductRequestEdit::fillRegions()
{
    // The user's own regions, read for this list alone: the shared region list keeps its filter.
    for (const catalogue::UserRegion& r : catalogue::userRegions(MainData->MyConnection, session().user().scope)) {
        auto* item = new QListWidgetItem(r.name, RegionCheckBox);
        // Items can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(RegionIdRole, r.id);
        item->setData(RegionNummerRole, r.nummer);
    }
}

void TdlgProductRequestEdit::applyMode()
{
    for (ui::ThemedButton* b : {btnAprove, btnDeny, btnCancelRequest, btnHold}) {
        b->setVisible(m_mode.decisionsShown);
        b->setEnabled(m_mode.decisionsEnabled);
    }
    btnExport->setVisible(m_mode.exportShown);
    // Read-only mode hides the supplier row and Save, turns Cancel into OK and stops editing in
    // the grid.
    if (readOnly()) {
        // The ticks stay readable but cannot be changed: nothing is stored in this mode.
        for (int i = 0; i < RegionCheckBox->count(); ++i)
            RegionCheckBox->item(i)->setFlags(Qt::ItemIsEnabled);
        EditGrid->setRowVisible(RequestRow::Supplier, false);
        btnSave->hide();
        btnCancel->setText(QStringLiteral("OK"));
        EditGrid->setEditing(false);
    }
}

void TdlgProductRequestEdit::fillFromStored()
{
    // A row absent from m_values receives an invalid QVariant, which shows as empty text, or 0 for
    // the price.
    for (const catalogue::RequestRowInfo& info : catalogue::requestRows())
        setRowValue(info.row, m_values.value(info.row));
    // Regions are ticked by nummer, not by id, and only when the request has stored regions.
    if (!m_storedRegions.isEmpty()) {
        for (int i = 0; i < RegionCheckBox->count(); ++i) {
            QListWidgetItem* item = RegionCheckBox->item(i);
            if (catalogue::regionListHolds(m_storedRegions, item->data(RegionNummerRole).toInt()))
                item->setCheckState(Qt::Checked);
        }
    }
}

void TdlgProductRequestEdit::setRowValue(RequestRow row, const QVariant& value)
{
    QWidget* editor = EditGrid->editor(row);
    const RowKind kind = catalogue::rowInfo(row).kind;
    // Fixed rows keep the raw value, because their editors show it reformatted: a user's name, a
    // date, a status caption.
    if (catalogue::isFixedRow(row))
        m_values[row] = value;
    const QString text = value.isNull() ? QString() : value.toString();
    switch (kind) {
    case RowKind::FixedUser:
        static_cast<QLineEdit*>(editor)->setText(userName(value));
        break;
    case RowKind::FixedDate:
        static_cast<QLineEdit*>(editor)->setText(value.toDate().toString(QStringLiteral("dd-MM-yyyy")));
        break;
    case RowKind::FixedStatus:
        // The status code is shown as its caption from requestStatuses.
        static_cast<QLineEdit*>(editor)->setText(captionOf(requestStatuses(), text));
        break;
    case RowKind::Memo:
        static_cast<QPlainTextEdit*>(editor)->setPlainText(text);
        break;
    case RowKind::Price:
        static_cast<QDoubleSpinBox*>(editor)->setValue(value.toDouble());
        break;
    case RowKind::Category: {
        // A category the list does not offer keeps its id (shown by name where there is one) rather
        // than being lost on save; an unknown one, such as the preset 1, shows nothing.
        m_values[row] = value;
        auto* list = static_cast<QComboBox*>(editor);
        int at = list->findData(value.toInt());
        // The name of an id the list lacks is looked up in the category table and appended.
        if (at < 0 && !value.isNull()) {
            db::Query name(MainData->MyConnection);
            name.setSQL(QStringLiteral("SELECT category_name from jos_vm_category where category_id = "
                                       ":category_id"));
            name.setParam(QStringLiteral("category_id"), value.toInt());
            name.open();
            if (!name.isEmpty()) {
                list->addItem(name.field(QStringLiteral("category_name")).asString(), value.toInt());
                at = list->count() - 1;
            }
        }
        // An index of -1 leaves nothing selected; rowValue then returns the id kept in m_values.
        list->setCurrentIndex(at);
        break;
    }
    case RowKind::Country: {
        auto* list = static_cast<QComboBox*>(editor);
        // A stored country must match a list entry exactly.
        int at = list->findText(text, Qt::MatchExactly);
        if (at < 0) {
            list->addItem(text); // a stored name the country list lacks stays as it is
            at = list->count() - 1;
        }
        list->setCurrentIndex(at);
        break;
    }
    default:
        static_cast<QLineEdit*>(editor)->setText(text);
        break;
    }
}

QVariant TdlgProductRequestEdit::rowValue(RequestRow row) const
{
    // Fixed rows are read back from m_values, never from their formatted editors.
    if (catalogue::isFixedRow(row))
        return m_values.value(row);
    QWidget* editor = EditGrid->editor(row);
    switch (catalogue::rowInfo(row).kind) {
    case RowKind::Memo:
        return static_cast<QPlainTextEdit*>(editor)->toPlainText();
    case RowKind::Price:
        return static_cast<QDoubleSpinBox*>(editor)->value();
    case RowKind::Category: {
        const auto* list = static_cast<QComboBox*>(editor);
        // With no selection the stored value is returned, so an unlisted category id survives a
        // save.
        return list->currentIndex() >= 0 ? list->currentData() : m_values.value(row);
    }
    case RowKind::Country:
        // The origin is saved as its text; the empty first entry gives an empty string.
        return static_cast<QComboBox*>(editor)->currentText();
    default:
        return static_cast<QLineEdit*>(editor)->text();
    }
}

catalogue::RequestValues TdlgProductRequestEdit::values() const
{
    catalogue::RequestValues out;
    // Values are collected in the order of catalogue::requestRows.
    for (const catalogue::RequestRowInfo& info : catalogue::requestRows())
        out.insert(info.row, rowValue(info.row));
    return out;
}

// The three ticked-region readers walk the list in the same order, giving ids, id-and-name pairs
// or nummers.
QList<int> TdlgProductRequestEdit::tickedRegionIds() const
{
    QList<int> ids;
    for (int i = 0; i < RegionCheckBox->count(); ++i)
        if (RegionCheckBox->item(i)->checkState() == Qt::Checked)
            ids << RegionCheckBox->item(i)->data(RegionIdRole).toInt();
    return ids;
}

QList<QPair<int, QString>> TdlgProductRequestEdit::tickedRegions() const
{
    QList<QPair<int, QString>> regions;
    for (int i = 0; i < RegionCheckBox->count(); ++i)
        if (RegionCheckBox->item(i)->checkState() == Qt::Checked)
            regions.append(
                {RegionCheckBox->item(i)->data(RegionIdRole).toInt(), RegionCheckBox->item(i)->text()});
    return regions;
}

QList<int> TdlgProductRequestEdit::tickedRegionNummers() const
{
    QList<int> nummers;
    for (int i = 0; i < RegionCheckBox->count(); ++i)
        if (RegionCheckBox->item(i)->checkState() == Qt::Checked)
            nummers << RegionCheckBox->item(i)->data(RegionNummerRole).toInt();
    return nummers;
}

bool TdlgProductRequestEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The country list opens when the user moves onto it.
    auto* list = qobject_cast<QComboBox*>(watched);
    // Only the enabled origin list reacts, and only to focus from Tab or Shift+Tab, not to a
    // click.
    if (list && list == EditGrid->editor(RequestRow::Origin) && event->type() == QEvent::FocusIn &&
        list->isEnabled()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            QTimer::singleShot(0, list, [list] {
                if (list->hasFocus())
                    list->showPopup();
            });
    }
    // The event is never consumed; the base filter still sees it.
    return BorderlessDialog::eventFilter(watched, event);
}

void ShowProductRequestEditDialog(QWidget* owner, int requestId)
{
    // The list is read again however the editor ends.
    struct RefreshList
    {
        ~RefreshList()
        {
            db::Query& list = MainData->dbProductRequests;
            // A closed list is left as it is.
            if (!list.isOpen())
                return;
            try {
                list.refresh();
            } catch (const db::Error&) {
                // The list keeps its rows; the next search or opening reads it again.
            }
        }
    } refresh;
    // Declared after the refresher, the dialog is destroyed first, so the list is read again only
    // once the editor is gone.
    std::unique_ptr<TdlgProductRequestEdit> dialog;
    try {
        // Reading the request can throw while constructing; the person gets a message and the list
        // is still refreshed.
        dialog = std::make_unique<TdlgProductRequestEdit>(owner, requestId);
    } catch (const db::Error&) {
        ShowMessageDialog(owner, QStringLiteral("The product request could not be read."));
        return;
    }
    // A request that no longer exists is reported with the shared gone message, and the editor is
    // not shown.
    if (!dialog->loaded()) {
        ShowMessageDialog(owner, QString::fromLatin1(catalogue::RequestGoneMessage));
        return;
    }
    ui::runModal(*dialog);
}

} // namespace zuk
