/*
 * Shows the product catalogue: a list of products on the left and, for the focused product, its
 * details, thumbnail, status per region and short description on the right. The one grid switches
 * between two MainData lists: every product (dbMiniProduct), or those of the category chosen in
 * the combo box (dbMiniProductExtra); shownList picks the one in use. A move in the shown list is
 * coalesced through scheduleFocus into ProductViewFocusedRecordChanged, which passes the SKU to
 * the details and picture queries and reloads the status table. Searching is delayed by a
 * single-shot timer and narrows the shown list with an SQL filter built from edition, region, user
 * scope, text and the active/unpublished choices. Initialize must run first: it reads the rights
 * for role and edition, which decide the buttons and columns shown, and it opens the lists.
 */
#include "catalogue/TfrmProducts.h"

#include "catalogue/TfrmProductsParts.h"

#include "catalogue/TdlgProductEdit.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductActivation.h"
#include "catalogue/core/ProductListFilter.h"
#include "catalogue/core/RegionProductRows.h"
#include "catalogue/core/RegionStatusTable.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/DisplayFormat.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/UnitOfWork.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/EditableGridModel.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace zuk {

// Reads a field of the current row of the users query; the result is empty when the query is
// closed or has no such field.
QString products::userText(const char* field)
{
    db::Query& u = MainData->qryUsers;
    const QString name = QString::fromLatin1(field);
    return u.isOpen() && u.hasField(name) ? u.value(name).toString() : QString();
}

using namespace products;

namespace {

const QString kAllCategories = QStringLiteral("All Categories");
const QString kStockFormat = QStringLiteral(",0; -,0");

// Reads a field of the current parameters row; an invalid QVariant stands for a closed or empty
// table or a missing field, which callers read as empty text or false.
QVariant setting(const QString& field)
{
    db::Query& p = MainData->dbParameters;
    return p.isOpen() && !p.isEmpty() && p.hasField(field) ? p.value(field) : QVariant();
}

QString editionKey()
{
    return MainForm ? MainForm->editionKey() : QString();
}

int scopeRegion()
{
    return session().region();
}

ScopeUser scopeUser()
{
    return session().user().scope;
}

// An open query is refreshed in place; a closed one is opened, so callers need not know which
// state it is in.
void reread(db::Query& q)
{
    if (q.isOpen())
        q.refresh();
    else
        q.open();
}

ui::ThemedButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(name);
    // Buttons start hidden; Initialize shows each one only when the rights allow it.
    b->hide();
    return b;
}

QLabel* label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TfrmProducts::TfrmProducts(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("TfrmProducts"));
    QWidget* p = Panel;

    cxLabel5 = label(QStringLiteral("cxLabel5"), QStringLiteral("Search"), p);
    SearchEdit = new QLineEdit(p);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    cxLabel5->setBuddy(SearchEdit);
    SearchEditClear = SearchEdit->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                            QLineEdit::TrailingPosition);
    SearchEditClear->setObjectName(QStringLiteral("SearchEditClear"));
    SearchEditClear->setToolTip(QStringLiteral("Clear"));
    SearchEditClear->setVisible(false);
    connect(SearchEdit, &QLineEdit::textChanged, this, &TfrmProducts::SearchEditPropertiesChange);
    connect(SearchEditClear, &QAction::triggered, this, &TfrmProducts::SearchEditPropertiesButtonClick);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(sys::searchDelay(300));
    connect(Timer1, &QTimer::timeout, this, &TfrmProducts::Timer1Timer);

    CategoryEdit = new QComboBox(p);
    CategoryEdit->setObjectName(QStringLiteral("CategoryEdit"));
    CategoryEdit->setAccessibleName(QStringLiteral("Category"));
    CategoryEdit->setMaxVisibleItems(12);
    CategoryEdit->addItem(kAllCategories);
    connect(CategoryEdit, &QComboBox::currentTextChanged, this, &TfrmProducts::CategoryEditPropertiesChange);

    // The two lists: all products, and those of one category.
    const QList<db::GridColumn> listColumns = {
        db::gridColumn(QStringLiteral("product_sku"), QStringLiteral("SKU"), 145),
        db::gridColumn(QStringLiteral("product_name"), QStringLiteral("Product name"), 410),
        db::gridColumn(QStringLiteral("active"), QStringLiteral("InActive"), 60)};
    m_fullModel = new ui::EditableGridModel(&MainData->dbMiniProduct, listColumns, this);
    m_extraModel = new ui::EditableGridModel(&MainData->dbMiniProductExtra, listColumns, this);
    // The "active" flag shows as a check box that cannot be edited.
    for (ui::EditableGridModel* m : {m_fullModel, m_extraModel})
        m->setColumnEdit(QStringLiteral("active"), ui::readOnlyCheck(true));
    ProductGrid = new ui::Grid(p);
    ProductGrid->setObjectName(QStringLiteral("ProductGrid"));
    ProductGrid->setAccessibleName(QStringLiteral("Products"));
    for (db::DatasetModel* m : {m_fullModel, m_extraModel}) {
        // Hidden until Initialize shows it for editing roles.
        m->setColumnVisible(QStringLiteral("active"), false);
        db::Query* list = static_cast<db::Query*>(m->dataset());
        // Both lists are watched, but only a move in the list now shown refreshes the focused
        // product; a locate in the hidden list leaves the details alone.
        connect(list, &db::Dataset::recordMoved, this, [this, list] {
            if (list == &shownList())
                scheduleFocus();
        });
    }

    Previous = button(QStringLiteral("Previous"), QStringLiteral("Previous"), p);
    Next = button(QStringLiteral("Next"), QStringLiteral("Next"), p);
    Previous->show();
    Next->show();
    connect(Previous, &QPushButton::clicked, this, &TfrmProducts::PreviousClick);
    connect(Next, &QPushButton::clicked, this, &TfrmProducts::NextClick);

    ContentGrid = new QTableWidget(p);
    ContentGrid->setObjectName(QStringLiteral("ContentGrid"));
    ContentGrid->setAccessibleName(QStringLiteral("Product details"));
    buildDetails();
    // The details grid is repainted on any move or row change of the full product query, not only
    // when this screen asks for it.
    connect(&MainData->dbFullProduct, &db::Dataset::recordMoved, this, &TfrmProducts::showDetails);
    connect(&MainData->dbFullProduct, &db::Dataset::rowDataChanged, this, &TfrmProducts::showDetails);

    cxLabel1 = label(QStringLiteral("cxLabel1"), QStringLiteral("Status per region"), p);
    m_statusModel = new ui::EditableGridModel(
        &MainData->PublishedTable,
        {[] {
             db::GridColumn c = db::gridColumn(QStringLiteral("Created"), QStringLiteral("Created"), 95);
             c.format = QStringLiteral("dd-MMM-yyyy");
             return c;
         }(),
         db::gridColumn(QStringLiteral("Check"), QStringLiteral("Published"), 70),
         db::gridColumn(QStringLiteral("CountryName"), QStringLiteral("Region"), 165),
         [] {
             db::GridColumn c = db::gridColumn(QStringLiteral("Stock"), QStringLiteral("AV Stock"), 75);
             c.format = kStockFormat;
             c.alignment = Qt::AlignRight | Qt::AlignVCenter;
             return c;
         }(),
         [] {
             db::GridColumn c = db::gridColumn(QStringLiteral("Reserved"), QStringLiteral("RES Stock"), 75);
             c.format = kStockFormat;
             c.alignment = Qt::AlignRight | Qt::AlignVCenter;
             c.visible = false;
             return c;
         }(),
         [] {
             db::GridColumn c =
                 db::gridColumn(QStringLiteral("TotalStock"), QStringLiteral("Total Stock"), 80);
             c.format = kStockFormat;
             c.alignment = Qt::AlignRight | Qt::AlignVCenter;
             c.visible = false;
             return c;
         }()},
        this);
    m_statusModel->setColumnEdit(QStringLiteral("Check"), ui::readOnlyCheck(false));
    // Dynamic sorting is off and header clicks are disabled, so rows keep the order set on reset
    // and do not jump while their values change.
    m_statusSort = new QSortFilterProxyModel(this);
    m_statusSort->setSourceModel(m_statusModel);
    m_statusSort->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_statusSort->setDynamicSortFilter(false);
    cxGrid1 = new ui::Grid(p);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAccessibleName(QStringLiteral("Status per region"));
    cxGrid1->setModel(m_statusSort);
    cxGrid1->setSortingEnabled(false);
    cxGrid1->horizontalHeader()->setSectionsClickable(false);
    cxGrid1->horizontalHeader()->setSectionsMovable(false);
    cxLabel1->setBuddy(cxGrid1);
    connect(cxGrid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { GridViewCellClick(index.column(), index.row()); });
    // Each reset of the status table sorts its rows by region name, ascending.
    connect(m_statusModel, &QAbstractItemModel::modelReset, this, [this] {
        const int region = m_statusModel->columnOf(QStringLiteral("CountryName"));
        if (region >= 0)
            m_statusSort->sort(region, Qt::AscendingOrder);
    });

    cxLabel4 = label(QStringLiteral("cxLabel4"), QStringLiteral("Thumbnail"), p);
    ProductGraphic = label(QStringLiteral("ProductGraphic"), QString(), p);
    ProductGraphic->setAlignment(Qt::AlignCenter);
    ProductGraphic->setFrameShape(QFrame::StyledPanel);
    ProductGraphic->setAccessibleName(QStringLiteral("Thumbnail"));
    NoProduct = label(QStringLiteral("NoProduct"), QString(), p);
    NoProduct->setAlignment(Qt::AlignCenter);
    NoProduct->hide();

    cxLabel2 = label(QStringLiteral("cxLabel2"), QStringLiteral("Short Description :"), p);
    cxDBMemo1 = new QPlainTextEdit(p);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setReadOnly(true);
    cxLabel2->setBuddy(cxDBMemo1);

    btnEdit = button(QStringLiteral("btnEdit"), QStringLiteral("Edit"), p);
    btnNew = button(QStringLiteral("btnNew"), QStringLiteral("New Product"), p);
    btnChangeSKU = button(QStringLiteral("btnChangeSKU"), QStringLiteral("Rename SKU"), p);
    btnReservations = button(QStringLiteral("btnReservations"), QStringLiteral("Change Reservations"), p);
    btnNoLongerUsed =
        button(QStringLiteral("btnNoLongerUsed"), QString::fromLatin1(catalogue::IncludeInactiveCaption), p);
    btnDeActivate = button(QStringLiteral("btnDeActivate"), QStringLiteral("Deactivate Product"), p);
    btnBoutique = button(QStringLiteral("btnBoutique"), QStringLiteral("Transfer to Boutique"), p);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmProducts::btnEditClick);
    connect(btnNew, &QPushButton::clicked, this, &TfrmProducts::btnNewClick);
    connect(btnChangeSKU, &QPushButton::clicked, this, &TfrmProducts::btnChangeSKUClick);
    connect(btnReservations, &QPushButton::clicked, this, &TfrmProducts::btnReservationsClick);
    connect(btnNoLongerUsed, &QPushButton::clicked, this, &TfrmProducts::btnNoLongerUsedClick);
    connect(btnDeActivate, &QPushButton::clicked, this, &TfrmProducts::btnDeActivateClick);
    connect(btnBoutique, &QPushButton::clicked, this, &TfrmProducts::btnBoutiqueClick);

    bindList(false);
    layoutControls();
}

TfrmProducts::~TfrmProducts() = default;

// ---- layout ----

void TfrmProducts::layoutControls()
{
    const int w = width();
    const int h = height();
    const int top = 10;
    const int listW = 634;
    const int bottomBar = 48;
    cxLabel5->setGeometry(8, top, 52, 26);
    SearchEdit->setGeometry(62, top, 300, 26);
    // The chooser fills the gap up to the list's right edge: 634 + 8 − 372 = 270 wide, ending at x
    // 642.
    CategoryEdit->setGeometry(372, top, listW + 8 - 372, 26);
    ProductGrid->setGeometry(8, top + 34, listW, h - top - 34 - bottomBar);
    Previous->setGeometry(8, h - bottomBar + 10, 100, 30);
    Next->setGeometry(116, h - bottomBar + 10, 100, 30);

    const int x = 650;
    const int detailsW = 380;
    int shownRows = 0;
    for (int r = 0; r < ContentGrid->rowCount(); ++r)
        shownRows += ContentGrid->isRowHidden(r) ? 0 : 1;
    // Only visible detail rows count toward the height, and the grid never takes more than half
    // the frame.
    const int detailsH = qMin(shownRows * DetailsRowHeight + 4, h / 2);
    ContentGrid->setGeometry(x, top, detailsW, detailsH);
    ContentGrid->setColumnWidth(0, 150);

    const int side = x + detailsW + 12;
    // The side column is never narrower than the thumbnail, even on narrow frames.
    const int sideW = qMax(ThumbnailSize, w - side - 8);
    cxLabel4->setGeometry(side, top, sideW, 20);
    ProductGraphic->setGeometry(side, top + 22, ThumbnailSize, ThumbnailSize);
    NoProduct->setGeometry(ProductGraphic->geometry());
    int y = top + 22 + ThumbnailSize + 12;
    for (ui::ThemedButton* b :
         {btnEdit, btnNew, btnChangeSKU, btnReservations, btnNoLongerUsed, btnDeActivate}) {
        b->setGeometry(side, y, qMin(sideW, 210), 30);
        y += 34;
    }

    const int statusTop = top + detailsH + 12;
    // The wider status grid leaves room for the reserved and total stock columns that this edition
    // shows.
    const int statusW = m_wideStatus ? 523 : 420;
    cxLabel1->setGeometry(x, statusTop, 300, 20);
    const int memoH = 80;
    // The height left over once the details, memo, labels and bottom bar are placed; the grid
    // keeps at least 60 pixels even when nothing is left.
    const int statusH = h - statusTop - 22 - memoH - 30 - bottomBar;
    cxGrid1->setGeometry(x, statusTop + 22, statusW, qMax(60, statusH));
    const int memoTop = statusTop + 22 + qMax(60, statusH) + 8;
    cxLabel2->setGeometry(x, memoTop, 300, 20);
    cxDBMemo1->setGeometry(x, memoTop + 22, qMin(w - x - 8, 620), memoH);
    btnBoutique->setGeometry(x, h - bottomBar + 10, 200, 30);
}

void TfrmProducts::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layoutControls();
}

// ---- lists ----

db::Query& TfrmProducts::shownList() const
{
    // The combo's text decides it: any text other than "All Categories" means the category list.
    return categoryChosen() ? MainData->dbMiniProductExtra : MainData->dbMiniProduct;
}

bool TfrmProducts::categoryChosen() const
{
    return CategoryEdit->currentText() != kAllCategories;
}

bool TfrmProducts::activeOnly() const
{
    // The toggle's caption still offers to include inactive products, so only active ones are
    // listed.
    return btnNoLongerUsed->text() == QLatin1String(catalogue::IncludeInactiveCaption);
}

void TfrmProducts::bindList(bool category)
{
    ui::EditableGridModel* model = category ? m_extraModel : m_fullModel;
    // Binding the model already shown would refocus for nothing, so it is skipped.
    if (ProductGrid->model() == model)
        return;
    ProductGrid->setModel(model);
    scheduleFocus();
}

void TfrmProducts::applyCondition(db::Query& list, const db::Condition& condition)
{
    const ui::WaitCursor wait;
    // If setting the filter did not change the list's contents generation, the same condition was
    // set again; the explicit refresh makes sure the rows are read anew anyway.
    const quint64 before = list.contentsGeneration();
    list.setFilterSQL(condition.sql, condition.values);
    if (!list.isOpen())
        list.open();
    else if (list.contentsGeneration() == before)
        list.refresh(); // the same condition: read again all the same
}

void TfrmProducts::fillCategories()
{
    // Signals are blocked so that refilling does not run CategoryEditPropertiesChange for each
    // item.
    const QSignalBlocker block(CategoryEdit);
    CategoryEdit->clear();
    db::Query& cats = MainData->QryUniqueCat;
    for (cats.first(); !cats.eof(); cats.next())
        CategoryEdit->addItem(cats.field(QStringLiteral("description")).asString());
    // "All Categories" is put first unless a category has that very description, so the entry
    // appears only once.
    if (CategoryEdit->findText(kAllCategories) < 0)
        CategoryEdit->insertItem(0, kAllCategories);
    CategoryEdit->setCurrentText(kAllCategories);
}

void TfrmProducts::scheduleFocus()
{
    // Several moves in one pass of the event loop, such as a model swap followed by a locate, end
    // in a single refresh of the focused product.
    if (m_focusPending)
        return;
    m_focusPending = true;
    QTimer::singleShot(0, this, [this] {
        m_focusPending = false;
        ProductViewFocusedRecordChanged();
    });
}

void TfrmProducts::setHookButton(ui::ThemedButton* b, bool available)
{
    b->setEnabled(available);
    // An unavailable button is greyed out and tells why in its tooltip.
    b->setToolTip(available ? QString() : QString::fromLatin1(NotAvailableYet));
}

// ---- Initialize ----

void TfrmProducts::Initialize()
{
    const ui::WaitCursor wait;
    const Look& look = currentLook();
    const QString function = session().user().role;
    const QString edition = editionKey();
    const int region = scopeRegion();
    m_rights = catalogue::productScreenRights(function, edition);

    // 1, 2: what the role and the edition show.
    for (int r = 1; r < ContentGrid->rowCount(); ++r)
        if (ContentGrid->item(r, 0)->data(NameRole).toString() == QLatin1String("ContentGridDBEditorRow12"))
            ContentGrid->setRowHidden(r, m_rights.hidesPrice);
    m_statusModel->setColumnVisible(QStringLiteral("Stock"), !m_rights.hidesPrice);
    m_wideStatus = isEdition(edition, EditionKey::Varuzeroze);
    m_statusModel->setColumnVisible(QStringLiteral("Reserved"), m_wideStatus);
    m_statusModel->setColumnVisible(QStringLiteral("TotalStock"), m_wideStatus);
    if (MainForm)
        NoProduct->setPixmap(
            (m_wideStatus ? MainForm->KolvanNoProduct : MainForm->NoProduct)
                .scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // 3, 4: the details, picture and status start empty; the category chooser.
    reread(MainData->dbPictures);
    reread(MainData->dbFullProduct);
    // Closing and opening again empties the status table of the previous product before a new one
    // is focused.
    MainData->PublishedTable.close();
    MainData->PublishedTable.open();
    // The chooser's categories are those under the user's "catagory_id".
    MainData->QryUniqueCat.setParam(QStringLiteral("top"), userText("catagory_id").toInt());
    reread(MainData->QryUniqueCat);
    fillCategories();
    bindList(false);

    // 5, 8, 9: the opening list.
    const catalogue::OpeningList opening =
        catalogue::openingList({function, session().user().opties, scopeUser()}, edition, region);
    btnNoLongerUsed->setText(opening.toggleCaption);
    // The detail rows follow the caption: a tab opened again starts on the active rows.
    MainData->dbFullProduct.setParam(QStringLiteral("active"), true);
    m_showUnpublished = opening.showUnpublished;

    // 6: the free rows the settings caption.
    for (int r = 1; r < ContentGrid->rowCount(); ++r) {
        QTableWidgetItem* caption = ContentGrid->item(r, 0);
        const QString name = caption->data(NameRole).toString();
        if (!isFreeRow(name))
            continue;
        // The setting's field is the row name with its "Content" prefix removed: "ContentAbc"
        // reads the field "Abc".
        const QString field = name.mid(QStringLiteral("Content").size());
        const QString text = trimmed(setting(field).toString());
        if (!text.isEmpty()) {
            ContentGrid->setRowHidden(r, false);
            // The caption shows the setting as stored, untrimmed.
            caption->setText(setting(field).toString());
        }
    }

    // 7: the region list is the user's own regions: a list of the screen's own, so that the shared
    // region list stays as the scope (and other screens) set it.
    m_regionFilter = regionFilter(scopeUser(), QStringLiteral("country_id"), QStringLiteral("region"));

    // 8: staff switch inactive products in and out.
    btnNoLongerUsed->setVisible(m_rights.inactiveToggle);
    btnDeActivate->setVisible(m_rights.inactiveToggle);

    // 10 to 12: the list, the status rows, the first product.
    applyCondition(MainData->dbMiniProduct, opening.condition);
    fillStatusTable();
    MainData->dbMiniProduct.first();

    // 13, 14: editing roles.
    btnEdit->setVisible(m_rights.editing);
    btnReservations->setVisible(m_rights.editing);
    for (db::DatasetModel* m : {m_fullModel, m_extraModel})
        m->setColumnVisible(QStringLiteral("active"), m_rights.editing);
    btnBoutique->setVisible(m_rights.boutique);
    btnChangeSKU->setVisible(m_rights.renameSku);
    btnNew->setVisible(m_rights.newProduct);
    // Functions of other parts of the program: usable once they are there.
    setHookButton(btnNew, MainForm && MainForm->ShowNewProductDialog);
    setHookButton(btnChangeSKU, MainForm && MainForm->ShowChangeSKUDialog);
    setHookButton(btnReservations, MainForm && MainForm->ShowReservationEditDialog);

    for (ui::ThemedButton* b : {btnEdit, btnNew, btnChangeSKU, btnReservations, btnNoLongerUsed,
                                btnDeActivate, btnBoutique, Previous, Next, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : {cxLabel1, cxLabel2, cxLabel4, cxLabel5})
        applyLabelLook(*l, look);
    applyGridLook(*ProductGrid, look);
    applyGridLook(*cxGrid1, look);
    layoutControls();
    // Called directly rather than scheduled, so the details match the first row before Initialize
    // returns.
    ProductViewFocusedRecordChanged();
}

void TfrmProducts::fillStatusTable()
{
    QList<ScopeRegion> regions = catalogue::userScopeRegions(MainData->MyConnection, scopeUser());
    const int region = scopeRegion();
    // This edition shows just the scope's region when one is set; if that region is not among the
    // user's regions, its name stays empty.
    if (isEdition(editionKey(), EditionKey::Qorshop) && region > 0) {
        QString name;
        for (const ScopeRegion& r : regions)
            if (r.id == region)
                name = r.name;
        regions = {{region, name}};
    }
    catalogue::fillStatusTable(MainData->PublishedTable, regions);
}

// ---- the focused product ----

void TfrmProducts::ProductViewFocusedRecordChanged()
{
    db::Query& list = shownList();
    // A closed or empty list counts as inactive, so the button then offers to activate.
    const bool active = list.isOpen() && !list.isEmpty() && list.field(QStringLiteral("active")).asBool();
    btnDeActivate->setText(
        QString::fromLatin1(active ? catalogue::DeactivateCaption : catalogue::ActivateCaption));
    UpdateSaldo();
}

void TfrmProducts::UpdateSaldo()
{
    db::Query& list = shownList();
    // With no product focused the SKU is empty and the details and picture queries are read with
    // an empty SKU.
    const QString sku =
        list.isOpen() && !list.isEmpty() ? list.field(QStringLiteral("product_sku")).asString() : QString();
    MainData->dbFullProduct.setParam(QStringLiteral("sku"), sku);
    MainData->dbPictures.setParam(QStringLiteral("sku"), sku);
    reread(MainData->dbPictures);
    // The placeholder picture shows whenever no picture row came back for the SKU.
    NoProduct->setVisible(MainData->dbPictures.isEmpty());
    showPicture();
    reread(MainData->dbFullProduct);
    catalogue::loadStatus(MainData->PublishedTable, MainData->dbFullProduct, catalogue::StatusLoad::Focus,
                          m_wideStatus);
    showDetails();
}

// The list is read again and the same SKU is found again, so the cursor stays on the product; if
// the SKU has gone, the locate leaves the cursor wherever the reread put it.
void TfrmProducts::rereadShown()
{
    db::Query& list = shownList();
    const QString sku =
        list.isOpen() && !list.isEmpty() ? list.field(QStringLiteral("product_sku")).asString() : QString();
    reread(list);
    if (!sku.isEmpty())
        list.locate(QStringLiteral("product_sku"), sku);
    ProductViewFocusedRecordChanged();
}

void TfrmProducts::PublishedRefresh()
{
    reread(MainData->dbFullProduct);
    catalogue::loadStatus(MainData->PublishedTable, MainData->dbFullProduct, catalogue::StatusLoad::Refresh,
                          setting(QStringLiteral("Reservations")).toString() == QLatin1String("J"));
    showDetails();
}

// ---- search ----

void TfrmProducts::SearchEditPropertiesChange()
{
    SearchEditClear->setVisible(!SearchEdit->text().isEmpty());
    // Restarting on each keystroke means the search runs only once typing pauses for the timer's
    // interval.
    Timer1->stop();
    Timer1->start();
}

void TfrmProducts::SearchEditPropertiesButtonClick()
{
    SearchEdit->clear();
    SearchEditClear->setVisible(false);
    // Clearing text that was there also emits textChanged, which restarts the timer again; both
    // paths end in one search.
    Timer1->start();
}

void TfrmProducts::Timer1Timer()
{
    Timer1->stop();
    // The search narrows only the list now shown; the other keeps its last condition.
    applyCondition(shownList(),
                   catalogue::searchCondition({editionKey(), scopeRegion(), scopeUser(), SearchEdit->text(),
                                               m_showUnpublished, activeOnly()}));
}

db::Condition TfrmProducts::listCondition() const
{
    return catalogue::searchCondition(
        {editionKey(), scopeRegion(), scopeUser(), QString(), m_showUnpublished, activeOnly()});
}

db::Condition TfrmProducts::renameCondition() const
{
    return catalogue::renameListCondition(scopeRegion(), scopeUser(), activeOnly());
}

void TfrmProducts::showAllCategories()
{
    const QSignalBlocker block(CategoryEdit);
    CategoryEdit->setCurrentText(kAllCategories);
    bindList(false);
}

void TfrmProducts::ScopeChanged()
{
    fillStatusTable();
    // The search runs before the category list is narrowed again, so the shown list follows the
    // new scope either way; UpdateSaldo then reloads the focused product.
    Timer1Timer();
    if (categoryChosen())
        CategoryEditPropertiesChange();
    UpdateSaldo();
}

void TfrmProducts::CategoryEditPropertiesChange()
{
    const ui::WaitCursor wait;
    if (categoryChosen()) {
        db::Query& extra = MainData->dbMiniProductExtra;
        extra.setParam(QStringLiteral("category"), CategoryEdit->currentText());
        // The list of the category is narrowed at once as the search will narrow it, so that it never
        // shows what the full list would not (unpublished products, other regions').
        const db::Condition condition = listCondition();
        extra.setFilterSQL(condition.sql, condition.values);
        reread(extra);
        bindList(true);
    } else {
        bindList(false);
    }
    // Clearing the search starts the timer, so the empty-text search then runs once more on the
    // list just bound.
    SearchEdit->clear();
}

void TfrmProducts::NextClick()
{
    // Steps only the full list; while a category is chosen, the move is ignored by the handler
    // that follows the shown list.
    if (MainData->dbMiniProduct.isOpen())
        MainData->dbMiniProduct.next();
}

void TfrmProducts::PreviousClick()
{
    if (MainData->dbMiniProduct.isOpen())
        MainData->dbMiniProduct.prior();
}

// ---- buttons ----

void TfrmProducts::btnEditClick()
{
    db::Query& list = shownList();
    const QString sku =
        list.isOpen() && !list.isEmpty() ? list.field(QStringLiteral("product_sku")).asString() : QString();
    db::Query& details = MainData->dbFullProduct;
    const QVariant productId =
        details.isOpen() && !details.isEmpty() ? details.value(QStringLiteral("product_id")) : QVariant();
    // When the editor returns false, the shown list is only read again around the same SKU.
    if (!ShowProductEditDialog(this, false)) {
        rereadShown();
        return;
    }
    // The editor reads the whole list again; the category's list shows the saved name as well.
    if (categoryChosen() && !sku.isEmpty()) {
        db::Query& extra = MainData->dbMiniProductExtra;
        reread(extra);
        extra.locate(QStringLiteral("product_sku"), sku);
        if (productId.isValid() && details.locate(QStringLiteral("product_id"), productId))
            showDetails();
    }
    UpdateSaldo();
}

void TfrmProducts::btnReservationsClick()
{
    if (!MainForm || !MainForm->ShowReservationEditDialog)
        return;
    db::Query& full = MainData->dbMiniProduct;
    if (categoryChosen()) {
        db::Query& extra = MainData->dbMiniProductExtra;
        const QString sku = extra.isOpen() && !extra.isEmpty()
                                ? extra.field(QStringLiteral("product_sku")).asString()
                                : QString();
        // The reservation dialog works on the full list's current row, so that row must be the
        // product chosen in the category list.
        if (!full.locate(QStringLiteral("product_sku"), sku)) {
            // The full list may be narrowed by an earlier search: narrow it as the category list is.
            applyCondition(full, listCondition());
            if (!full.locate(QStringLiteral("product_sku"), sku))
                return; // never redistribute another product's stock
        }
    }
    MainForm->ShowReservationEditDialog(this);
    PublishedRefresh();
}

void TfrmProducts::setInactiveShown(bool shown)
{
    btnNoLongerUsed->setText(
        QString::fromLatin1(shown ? catalogue::ExcludeInactiveCaption : catalogue::IncludeInactiveCaption));
    btnDeActivate->setText(
        QString::fromLatin1(shown ? catalogue::ActivateCaption : catalogue::DeactivateCaption));
    // The details query's "active" parameter is the inverse of showing inactive products.
    MainData->dbFullProduct.setParam(QStringLiteral("active"), !shown);
}

void TfrmProducts::btnNoLongerUsedClick()
{
    // The caption decides the new state: while it offers to include inactive products, a click
    // includes them.
    setInactiveShown(btnNoLongerUsed->text() == QLatin1String(catalogue::IncludeInactiveCaption));
    // Starting the timer applies the search again with the new active rule.
    Timer1->start();
    reread(MainData->dbFullProduct);
}

void TfrmProducts::btnDeActivateClick()
{
    // Changing the active flag needs exactly one selected row; none, or several, only shows a
    // message.
    if (ProductGrid->selectionModel()->selectedRows().size() != 1) {
        ShowMessageDialog(this, QString::fromLatin1(catalogue::SelectOneProductMessage));
        return;
    }
    // The button's caption tells which way to go: any caption other than "Deactivate" sets the
    // product active.
    const bool active = btnDeActivate->text() != QLatin1String(catalogue::DeactivateCaption);
    try {
        catalogue::changeActive(shownList(), MainData->DeActivateProduct, userText("Function"), active);
    } catch (const catalogue::ProductEditRefused& e) {
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
    } catch (const catalogue::ProductChangedMeanwhile& e) {
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        // The row changed elsewhere, so the button caption is set again from the row as read now.
        ProductViewFocusedRecordChanged();
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
    }
}

void TfrmProducts::btnBoutiqueClick()
{
    // The SKU comes from the details query, not from the list's row.
    db::Query& details = MainData->dbFullProduct;
    if (!details.isOpen() || details.isEmpty())
        return;
    const QString sku = details.field(QStringLiteral("product_sku")).asString();
    if (!ShowYesNoDialog(
            this, QStringLiteral("Are you sure you want send SKU ") + sku + QStringLiteral(" to Boutique ?"),
            true))
        return;
    // After the person agrees, the SKU goes to the stored procedure; the message then shows
    // without its result being checked.
    MainData->spTransferToBoutique.setParam(QStringLiteral("pSKU"), sku);
    MainData->spTransferToBoutique.execute();
    ShowMessageDialog(this, QStringLiteral("Product information will be send to the Boutique."));
}

} // namespace zuk
