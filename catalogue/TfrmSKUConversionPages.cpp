// The four pages of the SKU tables, built once with their grids and buttons.

#include "catalogue/TfrmSKUConversion.h"

#include "catalogue/core/SkuSideTables.h"
#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "db/Field.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/SearchDelay.h"
#include "ui/DatasetBinding.h"
#include "ui/EditableGridModel.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace zuk {

namespace {

// Creates a ThemedButton owned by parent, under the given object name.
ui::ThemedButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Hides the row numbers and lets the last column fill the width left over.
ui::Grid* grid(const QString& name, QWidget* parent)
{
    auto* g = new ui::Grid(parent);
    g->setObjectName(name);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

db::GridColumn column(const QString& field, const QString& caption, int width)
{
    return db::gridColumn(field, caption, width);
}

// Lays the widgets out left to right; the stretch at the end pushes them to the left. The layout
// has no parent until the caller adds it.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretchAtEnd = true)
{
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w);
    if (stretchAtEnd)
        h->addStretch(1);
    return h;
}

// A SKU chooser over the distinct products: SKU and name in the list, the SKU in the box.
QComboBox* skuChooser(const QString& name, db::DatasetModel* model, int dropDownWidth, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    auto* view = new QTableView(box);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->setShowGrid(false);
    // setModelColumn(0) makes the box show, and findText match, the first model column, which is
    // product_sku in miniProducts.
    box->setModel(model);
    box->setView(view);
    box->setModelColumn(0);
    // SKU column 200 wide with the name stretching after it; the drop-down's minimum width leaves
    // room for the name.
    view->setColumnWidth(0, 200);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(dropDownWidth);
    // Starts with nothing selected, so chosenSku returns empty until a product is picked.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(220);
    return box;
}

} // namespace

// Builds a grid over dbSKUConversie with three typed columns and Add, Delete and Save buttons
// wired to the action handlers. The grid takes all the spare height above the buttons.
QWidget* TfrmSKUConversion::buildConversionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSKUConversie"));
    ConversieView = grid(QStringLiteral("ConversieView"), page);
    // Parented to the form, so the model lives as long as the form, not the page.
    m_conversion = new ui::EditableGridModel(
        &dbSKUConversie,
        {column(QStringLiteral("OrigSKU"), QStringLiteral("Oginele sku c.q. DisActie"), 250),
         column(QStringLiteral("NewSKU"), QStringLiteral("SKU te gebruiken"), 250),
         column(QStringLiteral("Shipper"), QString(), 200)},
        this);
    // Only the fields named here can be typed into.
    makeEditable(m_conversion, {QStringLiteral("OrigSKU"), QStringLiteral("NewSKU"), QStringLiteral("Shipper")});
    bindGrid(ConversieView, m_conversion, dbSKUConversie);
    btnConversieAdd = button(QStringLiteral("btnConversieAdd"), QStringLiteral("Toevoegen"), page);
    btnConversieDelete = button(QStringLiteral("btnConversieDelete"), QStringLiteral("Verwijder"), page);
    btnConversieSave =
        button(QStringLiteral("btnConversieSave"),
               QStringLiteral("Opslaan (voor de zekerheid als je niet van regel wisselt)"), page);
    connect(btnConversieAdd, &QPushButton::clicked, this, &TfrmSKUConversion::btnConversieAddClick);
    connect(btnConversieDelete, &QPushButton::clicked, this, &TfrmSKUConversion::btnConversieDeleteClick);
    connect(btnConversieSave, &QPushButton::clicked, this, &TfrmSKUConversion::btnConversieSaveClick);
    auto* v = new QVBoxLayout(page);
    v->addWidget(ConversieView, 1);
    v->addLayout(row({btnConversieAdd, btnConversieDelete, btnConversieSave}));
    return page;
}

// Builds the order type grid over the shared MainData->dbTamberLixSKU, with a side panel for the
// logo and the email button colour. The colour field is not a grid column, so it is edited only in
// the side panel. The logo column is left out of makeEditable and shown as a Picture cell.
QWidget* TfrmSKUConversion::buildOrderTypePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabOrderType"));
    db::Query& types = MainData->dbTamberLixSKU;
    GridView = grid(QStringLiteral("GridView"), page);
    m_orderTypes = new ui::EditableGridModel(
        &types,
        {column(QStringLiteral("product_sku"), QStringLiteral("SKU customer / Title"), 180),
         column(QStringLiteral("tamberlix_sku"), QStringLiteral("SKU in Tamberlix / Ordertype"), 180),
         column(QString::fromLatin1(kFieldLogo), QString(), 120),
         column(QStringLiteral("shopurl"), QString(), 200),
         column(QStringLiteral("reply"), QStringLiteral("Reply Email Address"), 200)},
        this);
    makeEditable(m_orderTypes, {QStringLiteral("product_sku"), QStringLiteral("tamberlix_sku"),
                                QStringLiteral("shopurl"), QStringLiteral("reply")});
    ui::ColumnEdit logo;
    logo.kind = ui::CellKind::Picture; // loaded beside the grid, never typed
    logo.pictureText = QStringLiteral("(Logo)");
    // The cell shows the text "(Logo)" instead of the bytes; the picture itself is loaded through
    // the Logo label.
    m_orderTypes->setColumnEdit(QString::fromLatin1(kFieldLogo), logo);
    bindGrid(GridView, m_orderTypes, types);

    auto* lblLogo = new QLabel(QStringLiteral("Logo"), page);
    Logo = new QLabel(page);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setAccessibleName(QStringLiteral("Logo"));
    // The fixed size sets the 212x132 box that showOrderTypeExtras scales the picture into.
    Logo->setFixedSize(220, 140);
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setFrameShape(QFrame::StyledPanel);
    Logo->setAutoFillBackground(true);
    // StrongFocus lets the label take keyboard focus, so the Delete key reaches eventFilter.
    Logo->setFocusPolicy(Qt::StrongFocus);
    Logo->setToolTip(QStringLiteral("Double-click to load a picture, Delete to remove it"));
    Logo->installEventFilter(this);
    lblKleurKnop = new QLabel(QStringLiteral("Kleur Knop in email"), page);
    KleurKnop = new QLineEdit(page);
    KleurKnop->setObjectName(QStringLiteral("KleurKnop"));
    lblKleurKnop->setBuddy(KleurKnop);
    KleurKnop->setMaximumWidth(160);
    btnKleurKies = new QToolButton(page);
    btnKleurKies->setObjectName(QStringLiteral("btnKleurKies"));
    btnKleurKies->setText(QStringLiteral("..."));
    btnKleurKies->setAccessibleName(QStringLiteral("Choose colour"));
    KleurVoorbeeld = new QLabel(page);
    KleurVoorbeeld->setObjectName(QStringLiteral("KleurVoorbeeld"));
    KleurVoorbeeld->setFixedSize(40, 22);
    KleurVoorbeeld->setFrameShape(QFrame::Box);
    KleurVoorbeeld->setAutoFillBackground(true);
    // editingFinished also fires on Enter or focus loss when nothing changed. Comparing against
    // the stored value avoids rewriting the row then. When KleurKnopChange refuses or fails, the
    // stored text is put back. After a successful write the box holds the stored hex, so the next
    // editingFinished writes nothing.
    connect(KleurKnop, &QLineEdit::editingFinished, this, [this] {
        const QString stored =
            MainData->dbTamberLixSKU.isOpen() && !MainData->dbTamberLixSKU.isEmpty()
                ? MainData->dbTamberLixSKU.value(QString::fromLatin1(kFieldColour)).toString()
                : QString();
        if (KleurKnop->text() != stored && !KleurKnopChange(KleurKnop->text()))
            showOrderTypeExtras();
    });
    connect(btnKleurKies, &QToolButton::clicked, this, &TfrmSKUConversion::chooseColour);
    // Both the row-change and reset signals redraw the side panel, so it follows the cursor and a
    // reopened dataset.
    connect(&types, &db::Dataset::currentRowChanged, this, &TfrmSKUConversion::showOrderTypeExtras);
    connect(&types, &db::Dataset::reset, this, &TfrmSKUConversion::showOrderTypeExtras);

    btnOrderTypeAdd = button(QStringLiteral("btnOrderTypeAdd"), QStringLiteral("Add"), page);
    btnOrderTypeRemove = button(QStringLiteral("btnOrderTypeRemove"), QStringLiteral("Remove"), page);
    btnOrderTypeSave =
        button(QStringLiteral("btnOrderTypeSave"),
               QStringLiteral("Save  (only needed if you don't change to a different line)"), page);
    connect(btnOrderTypeAdd, &QPushButton::clicked, this, &TfrmSKUConversion::btnOrderTypeAddClick);
    connect(btnOrderTypeRemove, &QPushButton::clicked, this, &TfrmSKUConversion::btnOrderTypeRemoveClick);
    connect(btnOrderTypeSave, &QPushButton::clicked, this, &TfrmSKUConversion::btnOrderTypeSaveClick);

    // The logo and colour column sits to the right of the grid; the stretch keeps it at the top.
    auto* side = new QVBoxLayout;
    side->addWidget(lblLogo);
    side->addWidget(Logo);
    side->addSpacing(12);
    side->addWidget(lblKleurKnop);
    side->addLayout(row({KleurKnop, btnKleurKies, KleurVoorbeeld}));
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(GridView, 1);
    top->addLayout(side);
    auto* v = new QVBoxLayout(page);
    v->addLayout(top, 1);
    v->addLayout(row({btnOrderTypeAdd, btnOrderTypeRemove, btnOrderTypeSave}));
    return page;
}

// Builds the external SKU grid with nine columns. export and frequentie are not in makeEditable
// but get code-list editors instead. Add, Remove and Save buttons go beneath the grid.
QWidget* TfrmSKUConversion::buildExternalPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabExternal"));
    GridExternal = grid(QStringLiteral("GridExternal"), page);
    m_external =
        new ui::EditableGridModel(&dbSKUExternal,
                           {column(QStringLiteral("product_sku"), QStringLiteral("SKU"), 110),
                            column(QStringLiteral("external_sku"), QStringLiteral("SKU 3rd party"), 110),
                            column(QStringLiteral("product_name"), QStringLiteral("Product name"), 170),
                            column(QStringLiteral("email"), QString(), 150),
                            column(QStringLiteral("emailcc"), QStringLiteral("email CC"), 120),
                            column(QStringLiteral("export"), QStringLiteral("Type"), 70),
                            column(QStringLiteral("sftp"), QStringLiteral("sFTP Account"), 110),
                            column(QStringLiteral("frequentie"), QStringLiteral("Frequency"), 120),
                            column(QStringLiteral("vrijveld1"), QStringLiteral("Vrijveld"), 100)},
                           this);
    makeEditable(m_external, {QStringLiteral("product_sku"), QStringLiteral("external_sku"),
                              QStringLiteral("product_name"), QStringLiteral("email"), QStringLiteral("emailcc"),
                              QStringLiteral("sftp"), QStringLiteral("vrijveld1")});
    // Each pair couples a stored field with the list of codes the user may pick from for it.
    for (const auto& [field, codes] : {std::pair{QStringLiteral("export"), catalogue::exportCodes()},
                                       std::pair{QStringLiteral("frequentie"), catalogue::frequencyCodes()}}) {
        ui::ColumnEdit e;
        e.editable = true;
        e.kind = ui::CellKind::Codes;
        e.emptyCode = true;
        for (const catalogue::CodeEntry& c : codes)
            e.codes.append({c.code, c.caption});
        // The list shows a stored code by its caption.
        const QList<catalogue::CodeEntry> entries = codes;
        e.display = [entries](const QVariant& v) { return catalogue::codeCaption(entries, v.toString()); };
        m_external->setColumnEdit(field, e);
    }
    bindGrid(GridExternal, m_external, dbSKUExternal);
    btnAddExternal = button(QStringLiteral("btnAddExternal"), QStringLiteral("Add External SKU"), page);
    btnRemoveExternal =
        button(QStringLiteral("btnRemoveExternal"), QStringLiteral("Remove External SKU"), page);
    btnSaveExternal =
        button(QStringLiteral("btnSaveExternal"),
               QStringLiteral("Save changes (only needed if you don't change to a different line)"), page);
    connect(btnAddExternal, &QPushButton::clicked, this, &TfrmSKUConversion::btnAddExternalClick);
    connect(btnRemoveExternal, &QPushButton::clicked, this, &TfrmSKUConversion::btnRemoveExternalClick);
    connect(btnSaveExternal, &QPushButton::clicked, this, &TfrmSKUConversion::btnSaveExternalClick);
    auto* v = new QVBoxLayout(page);
    v->addWidget(GridExternal, 1);
    v->addLayout(row({btnAddExternal, btnRemoveExternal, btnSaveExternal}));
    return page;
}

// Builds the composite page. At the top is a search text and a region filter. Below are the
// composite grid (left, 3 parts of the width) and the parts grid (right, 2 parts), then a
// read-only note, two SKU choosers with a quantity, and the add and remove buttons.
QWidget* TfrmSKUConversion::buildCompositePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSamengesteld"));
    auto* lblZoek = new QLabel(QStringLiteral("Zoekfilter bestaand samengesteld artikel :"), page);
    ZoekFilter = new QLineEdit(page);
    ZoekFilter->setObjectName(QStringLiteral("ZoekFilter"));
    // The filter text can be no longer than a composite SKU.
    ZoekFilter->setMaxLength(catalogue::kBomSkuMaxLength);
    lblZoek->setBuddy(ZoekFilter);
    // Every keystroke restarts the single-shot timer, so the filter runs once when typing pauses.
    // Typing "AB12" quickly restarts it four times but runs one query.
    ZoekTimer = new QTimer(this);
    ZoekTimer->setSingleShot(true);
    ZoekTimer->setInterval(sys::searchDelay(300));
    connect(ZoekTimer, &QTimer::timeout, this, &TfrmSKUConversion::ZoekFilterTimer);
    connect(ZoekFilter, &QLineEdit::textChanged, this, [this] { ZoekTimer->start(); });
    auto* lblRegio = new QLabel(QStringLiteral("Filter op Regio / Klant"), page);
    FilterRegio = new QComboBox(page);
    FilterRegio->setObjectName(QStringLiteral("FilterRegio"));
    FilterRegio->setMinimumWidth(180);
    lblRegio->setBuddy(FilterRegio);
    // activated fires only on a user's choice, not when the code sets the index, so filling the
    // list runs no filter.
    connect(FilterRegio, &QComboBox::activated, this, &TfrmSKUConversion::applyCompositeFilter);

    BomView = grid(QStringLiteral("BomView"), page);
    BomView->setModel(
        new db::DatasetModel(&QryBom,
                             {column(QStringLiteral("BOMSKU"), QStringLiteral("Samengestelde SKU"), 160),
                              column(QStringLiteral("Product_name"), QStringLiteral("Beschrijving"), 240)},
                             this));
    refuseMovesWithMessage(BomView);
    BomPartsView = grid(QStringLiteral("BomPartsView"), page);
    // Only Count is given an editor; BOMSKU and SKU are shown but not made editable here. Count is
    // right-aligned by adjusting the column that the helper built.
    m_parts = new ui::EditableGridModel(
        &QryBomParts,
        {column(QStringLiteral("BOMSKU"), QString(), 150), column(QStringLiteral("SKU"), QString(), 150),
         [] {
             db::GridColumn c = column(QStringLiteral("Count"), QStringLiteral("Aantal"), 70);
             c.alignment = Qt::AlignRight | Qt::AlignVCenter;
             return c;
         }()},
        this);
    ui::ColumnEdit count;
    count.editable = true;
    count.kind = ui::CellKind::Whole;
    // The grid accepts whole counts from 1 to 1,000,000,000.
    count.range = ui::NumberRange{1, 1000000000};
    count.keepWhenEmptied = true;
    m_parts->setColumnEdit(QStringLiteral("Count"), count);
    bindGrid(BomPartsView, m_parts, QryBomParts);

    // Tab moves focus past the read-only note instead of inserting a tab.
    BomNote = new QPlainTextEdit(catalogue::kCompositeNote, page);
    BomNote->setObjectName(QStringLiteral("BomNote"));
    BomNote->setReadOnly(true);
    BomNote->setTabChangesFocus(true); // Tab goes on past it, not into it
    BomNote->setMaximumHeight(96);

    // One model feeds both choosers, so re-reading dbProductChoice refreshes both lists at once.
    auto* miniProducts = new db::DatasetModel(&dbProductChoice,
                                              {column(QStringLiteral("product_sku"), QString(), 200),
                                               column(QStringLiteral("product_name"), QString(), 400)},
                                              this);
    auto* lblSamengesteld = new QLabel(QStringLiteral("Samengestelde SKU"), page);
    SamengesteldEdit = skuChooser(QStringLiteral("SamengesteldEdit"), miniProducts, 800, page);
    lblSamengesteld->setBuddy(SamengesteldEdit);
    auto* lblOnderdeel = new QLabel(QStringLiteral("Onderdeel"), page);
    OnderDeelEdit = skuChooser(QStringLiteral("OnderDeelEdit"), miniProducts, 700, page);
    lblOnderdeel->setBuddy(OnderDeelEdit);
    // Each chooser holds what the person picked, whatever its list does afterwards.
    for (QComboBox* chooser : {SamengesteldEdit, OnderDeelEdit})
        connect(chooser, &QComboBox::currentIndexChanged, this, [this, chooser](int index) {
            if (index < 0)
                m_chosen.remove(chooser);
            else
                m_chosen[chooser] = chooser->itemText(index);
        });
    auto* lblAantal = new QLabel(QStringLiteral("Aantal"), page);
    AantalEdit = new QSpinBox(page);
    AantalEdit->setObjectName(QStringLiteral("AantalEdit"));
    // New parts take a quantity from 1 to 1,000,000, starting at 1.
    AantalEdit->setRange(1, 1000000);
    AantalEdit->setValue(1);
    lblAantal->setBuddy(AantalEdit);
    auto* hint = new QLabel(QStringLiteral("(Eerst rechts alvast toe te voegen onderdeel kiezen)"), page);
    btnAddComposite =
        button(QStringLiteral("btnAddComposite"), QStringLiteral("Voeg Samengesteld Artikel toe"), page);
    btnAddPart = button(QStringLiteral("btnAddPart"),
                        QStringLiteral("Voeg onderdeel aan samengesteld artikel toe"), page);
    btnRemovePart = button(QStringLiteral("btnRemovePart"),
                           QStringLiteral("Verwijder onderdeel uit samengesteld artikel"), page);
    connect(btnAddComposite, &QPushButton::clicked, this, &TfrmSKUConversion::btnAddCompositeClick);
    connect(btnAddPart, &QPushButton::clicked, this, &TfrmSKUConversion::btnAddPartClick);
    connect(btnRemovePart, &QPushButton::clicked, this, &TfrmSKUConversion::btnRemovePartClick);

    auto* left = new QVBoxLayout;
    left->addWidget(BomView, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(BomPartsView, 1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(left, 3);
    grids->addLayout(right, 2);
    auto* choose = new QHBoxLayout;
    choose->addWidget(lblSamengesteld);
    choose->addWidget(SamengesteldEdit, 1);
    choose->addSpacing(12);
    choose->addWidget(lblOnderdeel);
    choose->addWidget(OnderDeelEdit, 1);
    choose->addSpacing(12);
    choose->addWidget(lblAantal);
    choose->addWidget(AantalEdit);
    auto* v = new QVBoxLayout(page);
    v->addLayout(row({lblZoek, ZoekFilter, lblRegio, FilterRegio}));
    v->addLayout(grids, 1);
    v->addWidget(BomNote);
    v->addLayout(choose);
    v->addLayout(row({btnAddComposite, hint}));
    v->addLayout(row({btnAddPart, btnRemovePart}));
    return page;
}

} // namespace zuk
