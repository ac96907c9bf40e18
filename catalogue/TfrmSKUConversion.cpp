/*
 * Edits the SKU side tables in place, each shown in a grid on its own tab: conversions, order
 * types (the shared MainData->dbTamberLixSKU), external suppliers, and composite products with
 * their parts. The constructor sets up the queries and their update tables and builds the pages.
 * Initialize then applies the look, opens the tables, hides the controls or tab of any table that
 * can't be opened, and fills the region filter. Rows still in edit are posted by savePending when
 * the tab closes, where a refusal keeps the tab open, and by postPending in the destructor, where
 * a refusal is logged and the row cancelled.
 */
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

// Logs tables this database lacks and rows that could not be written at the end.
ZUK_LOGGING_CATEGORY(lcSkuTables, "zuk.catalogue.skutables")

namespace zuk {

// Every query of this screen runs on the shared MainData->MyConnection.
TfrmSKUConversion::TfrmSKUConversion(QWidget* parent)
    : TfrmZUKFrame(parent), dbSKUConversie(MainData->MyConnection), dbSKUExternal(MainData->MyConnection),
      QryBom(MainData->MyConnection), QryBomParts(MainData->MyConnection),
      dbProductChoice(MainData->MyConnection)
{
    dbProductChoice.setObjectName(QStringLiteral("dbProductChoice"));
    dbProductChoice.setSQL(QStringLiteral(
        "SELECT distinct product_sku, product_name from jos_vm_product order by product_sku"));
    setObjectName(QStringLiteral("TfrmSKUConversion"));
    dbSKUConversie.setObjectName(QStringLiteral("dbSKUConversie"));
    dbSKUConversie.setSQL(QStringLiteral("SELECT * from jos_zuk_skuconversie"));
    // Posted rows are written back to jos_zuk_skuconversie and identified by their id column.
    dbSKUConversie.setUpdateTable(QStringLiteral("jos_zuk_skuconversie"), {QStringLiteral("id")});
    dbSKUExternal.setObjectName(QStringLiteral("dbSKUExternal"));
    dbSKUExternal.setSQL(QStringLiteral("select * from jos_zuk_handledexternal"));
    dbSKUExternal.setUpdateTable(QStringLiteral("jos_zuk_handledexternal"), {QStringLiteral("id")});
    QryBom.setObjectName(QStringLiteral("QryBom"));
    // A read-only list of distinct composite SKUs. The left join keeps a composite whose SKU has
    // no product row, with an empty name.
    QryBom.setSQL(
        QStringLiteral("SELECT DISTINCT BOMSKU, Product_name FROM jos_zuk_bom left join jos_vm_product on "
                       "(bomsku=jos_vm_product.product_sku)"));
    QryBomParts.setObjectName(QStringLiteral("QryBomParts"));
    QryBomParts.setSQL(QStringLiteral("SELECT * from jos_zuk_bom"));
    QryBomParts.setUpdateTable(QStringLiteral("jos_zuk_bom"), {QStringLiteral("id")});
    // The parts of the composite that is current on the left.
    QryBomParts.setMaster(&QryBom, {{QStringLiteral("BOMSKU"), QStringLiteral("BOMSKU")}});

    PageControlConversion = new QTabWidget(Panel);
    PageControlConversion->setObjectName(QStringLiteral("PageControlConversion"));
    // The pages are light whatever the panel's gradient, so their texts keep the dark colour.
    QPalette pagePalette = PageControlConversion->palette();
    pagePalette.setColor(QPalette::WindowText,
                         QApplication::palette(PageControlConversion).color(QPalette::WindowText));
    PageControlConversion->setPalette(pagePalette);
    TabSKUConversie = buildConversionPage();
    TabOrderType = buildOrderTypePage();
    TabExternal = buildExternalPage();
    TabSamengesteld = buildCompositePage();
    // The tabs appear in this order; later code finds them by widget, through indexOf.
    PageControlConversion->addTab(TabSKUConversie, QStringLiteral("SKU Conversie"));
    PageControlConversion->addTab(TabOrderType, QStringLiteral("Ordertype"));
    PageControlConversion->addTab(TabExternal, QStringLiteral("External Supplier"));
    PageControlConversion->addTab(TabSamengesteld, QStringLiteral("Samengestelde producten"));
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(8, 8, 8, 36);
    layout->addWidget(PageControlConversion);
}

TfrmSKUConversion::~TfrmSKUConversion()
{
    // Closing the tab has asked already; this is for an end without that step.
    postPending();
}

void TfrmSKUConversion::postPending()
{
    // Each dataset left in edit or insert is posted. A refusal is logged with the dataset's object
    // name and the row cancelled, so no db::Error leaves this method.
    for (db::Dataset* ds :
         {static_cast<db::Dataset*>(&dbSKUConversie), static_cast<db::Dataset*>(&dbSKUExternal),
          static_cast<db::Dataset*>(&QryBomParts), static_cast<db::Dataset*>(&MainData->dbTamberLixSKU)}) {
        if (ds->state() != db::Dataset::State::Edit && ds->state() != db::Dataset::State::Insert)
            continue;
        try {
            ds->post();
        } catch (const db::Error& e) {
            qCWarning(lcSkuTables).noquote() << "pending row not written:" << ds->objectName() << e.message();
            ds->cancel();
        }
    }
}

bool TfrmSKUConversion::savePending()
{
    // Posted in this order. The first refusal stops the walk, so the datasets after it stay in
    // edit.
    const std::pair<db::Dataset*, ui::Grid*> pending[] = {
        {&dbSKUConversie, ConversieView},
        {&MainData->dbTamberLixSKU, GridView},
        {&dbSKUExternal, GridExternal},
        {&QryBomParts, BomPartsView},
    };
    for (const auto& [ds, view] : pending) {
        if (ds->state() != db::Dataset::State::Edit && ds->state() != db::Dataset::State::Insert)
            continue;
        try {
            ds->post();
        } catch (const db::Error& e) {
            // Climbs from the grid through its parents to the widget that is a page of the tab
            // control, and makes that page current so the refused row can be seen.
            for (QWidget* w = view; w; w = w->parentWidget())
                if (PageControlConversion->indexOf(w) >= 0) {
                    PageControlConversion->setCurrentWidget(w);
                    break;
                }
            ShowMessageDialog(this, QStringLiteral("The row could not be saved.\n") + db::plainRefusalLogged(e));
            view->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmSKUConversion::TabSheetClosing(QObject* send, bool& allowChange)
{
    TfrmZUKFrame::TabSheetClosing(send, allowChange);
    // Saving is tried only when the base class allowed the close. A refusal then vetoes it.
    if (allowChange && !savePending())
        allowChange = false; // the refused row stays for correction
}

// A row the database refuses stays in edit, for the user to put right.
void TfrmSKUConversion::refuseMovesWithMessage(ui::Grid* g)
{
    // Only a grid with a dataset binding gets this. Leaving a refused row shows the database's
    // message instead of moving.
    if (ui::DatasetBinding* binding = ui::DatasetBinding::of(g))
        binding->setMoveRefused([this](const QString& message) {
            ShowMessageDialog(this, QStringLiteral("The row could not be saved.\n") + message);
        });
}

void TfrmSKUConversion::bindGrid(ui::Grid* g, ui::EditableGridModel* model, db::Dataset&)
{
    g->setModel(model);
    ui::editWithKit(g);
    // Editing starts on a double click, the edit key, any typed key, or a click on an already
    // selected cell.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // A cell write that fails is reported with the model's message.
    connect(model, &ui::EditableGridModel::writeFailed, this, [this](const QString& message) {
        ShowMessageDialog(this, QStringLiteral("The row could not be saved.\n") + message);
    });
    refuseMovesWithMessage(g);
}

// The side tables' columns: what a cell takes is the column's own; nothing is written before the
// row is posted.
void TfrmSKUConversion::makeEditable(ui::EditableGridModel* model, const QStringList& fields)
{
    for (const QString& f : fields) {
        // Each named field gets an editable column; every other ColumnEdit setting keeps its
        // default.
        ui::ColumnEdit e;
        e.editable = true;
        model->setColumnEdit(f, e);
    }
}

// Runs the write and answers true when it returns. A WorkFailed shows its own message as it
// stands; any other db::Error shows the generic line with plainRefusalLogged's text. Both answer
// false.
bool TfrmSKUConversion::guarded(db::Dataset&, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return false;
    } catch (const db::Error& e) {
        ShowMessageDialog(this, QStringLiteral("The row could not be saved.\n") + db::plainRefusalLogged(e));
        return false;
    }
}

void TfrmSKUConversion::Initialize()
{
    const Look& look = currentLook();
    // Buttons and labels take the current look, except Logo and KleurVoorbeeld, which are left
    // out.
    for (ui::ThemedButton* b : findChildren<ui::ThemedButton*>())
        applyButtonLook(*b, look);
    for (QLabel* l : findChildren<QLabel*>())
        if (l != Logo && l != KleurVoorbeeld)
            applyLabelLook(*l, look);
    for (ui::Grid* g : {ConversieView, GridView, GridExternal, BomView, BomPartsView}) {
        applyGridLook(*g, look);
        // Each grid gets the shop font at size 12.
        g->setFont(shopFont(look, 12));
    }

    // The order types are opened by the opener; a database without the table fails here.
    if (!MainData->dbTamberLixSKU.isOpen())
        MainData->dbTamberLixSKU.open();
    // A table this database lacks is simply not offered.
    try {
        // Without this table the conversion grid and its three buttons are hidden, while the tab
        // itself stays.
        dbSKUConversie.open();
    } catch (const db::Error& e) {
        qCInfo(lcSkuTables).noquote() << "no SKU conversions:" << e.message();
        for (QWidget* w :
             {static_cast<QWidget*>(ConversieView), static_cast<QWidget*>(btnConversieAdd),
              static_cast<QWidget*>(btnConversieDelete), static_cast<QWidget*>(btnConversieSave)})
            w->hide();
    }
    try {
        // Without this table the whole External Supplier tab is hidden.
        dbSKUExternal.open();
    } catch (const db::Error& e) {
        qCInfo(lcSkuTables).noquote() << "no external suppliers:" << e.message();
        PageControlConversion->setTabVisible(PageControlConversion->indexOf(TabExternal), false);
    }
    try {
        // The composite tab shows only when both queries open. If QryBom opens but QryBomParts
        // fails, the tab is still hidden.
        QryBom.open();
        QryBomParts.open();
        PageControlConversion->setTabVisible(PageControlConversion->indexOf(TabSamengesteld), true);
    } catch (const db::Error& e) {
        qCInfo(lcSkuTables).noquote() << "no composite products:" << e.message();
        PageControlConversion->setTabVisible(PageControlConversion->indexOf(TabSamengesteld), false);
    }
    rereadProductChoice();

    // The region filter copies the main form's region choices. Index -1 leaves none chosen.
    FilterRegio->clear();
    if (MainForm && MainForm->RegionSelected)
        for (int i = 0; i < MainForm->RegionSelected->count(); ++i)
            FilterRegio->addItem(MainForm->RegionSelected->itemText(i));
    FilterRegio->setCurrentIndex(-1);

    // The External Supplier tab is brought forward when it is offered; otherwise the tab control
    // keeps its current page.
    if (PageControlConversion->isTabVisible(PageControlConversion->indexOf(TabExternal)))
        PageControlConversion->setCurrentWidget(TabExternal);
    showOrderTypeExtras();
}

// ---- SKU conversions ----

} // namespace zuk
