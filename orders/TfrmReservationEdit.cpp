/*
 * Shows a modal dialog for moving one product's stock between its internal regions and external
 * warehouses, then books the change. Load reads the product's stock for the user's scope into two
 * in-memory tables: internal rows keep old stock, new stock and difference, and external rows keep
 * original stock and typed stock. Stepper clicks, the "+" key and typed values all pass the
 * current row's figures through the orders rules, and setCurrentFigures writes the result back and
 * recomputes the totals. Save refuses a changed total unless the user unlocked it and holds the
 * right; it then books every row through bookRedistribution and reloads after a conflict.
 * ShowReservationEditDialog is the entry point and checks permission and the chosen SKU before
 * Load.
 */
#include "orders/TfrmReservationEdit.h"
#include "shell/Session.h"

#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/Query.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/EditableGridModel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <utility>

// Warnings go here when a booking is refused with detail or when the stock cannot be read.
ZUK_LOGGING_CATEGORY(lcReservationEdit, "zuk.reservationedit")

namespace zuk {

namespace {

// Field names shared by declareTables, the grid columns, Load and changes; the external country id
// is the lowercase "country" field.
const QString kCountryID = QStringLiteral("CountryID");
const QString kCountryName = QStringLiteral("CountryName");
const QString kOldStock = QStringLiteral("OldStock");
const QString kNewStock = QStringLiteral("NewStock");
const QString kDifference = QStringLiteral("Difference");
const QString kPublished = QStringLiteral("Published");
const QString kRegion = QStringLiteral("Region");
const QString kCountry = QStringLiteral("country");
const QString kStock = QStringLiteral("Stock");
const QString kOriginalStock = QStringLiteral("OriginalStock");

// Shown when Load throws db::Error, both when the dialog opens and when it reloads after a failed
// save.
const char* const kReadFailed = "The stock of this product could not be read from the database.";

// A grid column with its figures right-aligned, used for every stock column.
db::GridColumn number(const QString& field, const QString& caption, int width)
{
    db::GridColumn c = db::gridColumn(field, caption, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// Reads a row by position instead of the dataset's current record, so loops over every row don't
// move the cursor; a null or non-numeric value gives 0, as QVariant::toLongLong does.
qint64 numberAt(const db::VirtualTable& table, int row, const QString& field)
{
    return table.valueAt(row, table.fieldIndex(field)).toLongLong();
}

// A typed whole number; empty (or what is no number) counts as 0.
qint64 typedNumber(const QVariant& value)
{
    // For example "12" gives 12, while "abc" or an empty value gives 0, because a failed
    // conversion clears ok.
    bool ok = false;
    const qint64 n = zuk::trimmed(value.toString()).toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// The window keeps only its title and close button. The dialog holds a reference to fullProduct,
// which must outlive it, and Load and Save also reach the database through that query's
// connection.
TfrmReservationEdit::TfrmReservationEdit(QWidget* owner, const Look& look, db::Query& fullProduct,
                                         orders::StockUser user)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_fullProduct(fullProduct), m_user(std::move(user))
{
    setObjectName(QStringLiteral("frmReservationEdit"));
    setWindowTitle(QStringLiteral("Internal Stock Reservations"));
    // The tables must be open before buildGrids binds the grid models to them.
    declareTables();

    auto label = [&](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        applyLabelLook(*l, look);
        return l;
    };
    auto heading = [&](const QString& name, const QString& text) {
        QLabel* l = label(name, text);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // An empty right-aligned figure wide enough for six digits; its caption stays in the
    // accessible description so UpdateTotals can build names such as "New stock : 120".
    auto figure = [&](const QString& name, const QString& caption) {
        QLabel* l = label(name, QString());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        l->setAccessibleDescription(caption);
        return l;
    };

    lblProductDetails = heading(QStringLiteral("lblProductDetails"), QStringLiteral("Product details :"));
    lblSKUCaption = label(QStringLiteral("lblSKUCaption"), QStringLiteral("SKU :"));
    lblSKU = label(QStringLiteral("lblSKU"), QString());
    lblNameCaption = label(QStringLiteral("lblNameCaption"), QStringLiteral("Productname :"));
    lblProductName = label(QStringLiteral("lblProductName"), QString());
    for (QLabel* l : {lblSKU, lblProductName})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The grids are built here because lblExternal below needs ExternalView as its buddy and the
    // layout places both grids.
    buildGrids(look);

    lblTotals = heading(QStringLiteral("lblTotals"), QStringLiteral("Internal stock totals :"));
    lblOldStockCaption = label(QStringLiteral("lblOldStockCaption"), QStringLiteral("Current stock :"));
    lblOldStock = figure(QStringLiteral("lblOldStock"), QStringLiteral("Current stock :"));
    lblNewStockCaption = label(QStringLiteral("lblNewStockCaption"), QStringLiteral("New stock :"));
    lblNewStock = figure(QStringLiteral("lblNewStock"), QStringLiteral("New stock :"));
    lblDifferenceCaption = label(QStringLiteral("lblDifferenceCaption"), QStringLiteral("Difference :"));
    lblDifference = figure(QStringLiteral("lblDifference"), QStringLiteral("Difference :"));
    // Before Load runs, the difference reads 0 so the figure and its accessible name agree.
    lblDifference->setText(QStringLiteral("0"));
    lblDifference->setAccessibleName(QStringLiteral("Difference : 0"));
    // This hint stays visible until btnStockEditClick unlocks total changes and hides it.
    lblAllowed =
        label(QStringLiteral("lblAllowed"),
              QStringLiteral("Total amount of stock can not be changed,\nso difference must be zero."));
    lblExternal = heading(QStringLiteral("lblExternal"), QStringLiteral("External Stock"));
    lblExternal->setBuddy(ExternalView);

    cxButton1 = new ui::ThemedButton(QStringLiteral("Save"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new ui::ThemedButton(QStringLiteral("Cancel"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    btnStockEdit = new ui::ThemedButton(QStringLiteral("Allow stock change"), this);
    btnStockEdit->setObjectName(QStringLiteral("btnStockEdit"));
    // With autoDefault off, no focused button becomes the dialog's default, so Enter while a grid
    // has focus doesn't press Save.
    for (ui::ThemedButton* b : {cxButton1, cxButton2, btnStockEdit}) {
        applyButtonLook(*b, look);
        b->setMinimumSize(120, 30);
        b->setAutoDefault(false);
    }
    btnStockEdit->setMinimumWidth(160);
    // Only roles allowed to change the total stock see the unlock button, and btnStockEditClick
    // checks the same right again.
    btnStockEdit->setVisible(orders::mayChangeTotalStock(m_user.function));
    connect(cxButton1, &QPushButton::clicked, this, &TfrmReservationEdit::cxButton1Click);
    // Cancel closes with mrCancel and books nothing.
    connect(cxButton2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnStockEdit, &QPushButton::clicked, this, &TfrmReservationEdit::btnStockEditClick);

    auto* details = new QGridLayout;
    details->setContentsMargins(12, 0, 0, 0);
    details->setHorizontalSpacing(12);
    details->addWidget(lblSKUCaption, 0, 0);
    details->addWidget(lblSKU, 0, 1);
    details->addWidget(lblNameCaption, 1, 0);
    details->addWidget(lblProductName, 1, 1);
    details->setColumnStretch(1, 1);

    auto* totals = new QHBoxLayout;
    totals->setContentsMargins(12, 0, 0, 0);
    totals->setSpacing(8);
    for (auto [caption, value] :
         {std::pair{lblOldStockCaption, lblOldStock}, std::pair{lblNewStockCaption, lblNewStock},
          std::pair{lblDifferenceCaption, lblDifference}}) {
        totals->addWidget(caption);
        totals->addWidget(value);
        totals->addSpacing(18);
    }
    totals->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStockEdit);
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addSpacing(8);
    buttons->addWidget(cxButton2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    layout->addWidget(lblProductDetails);
    layout->addLayout(details);
    layout->addSpacing(6);
    // The internal grid gets three parts of the spare height and the external grid two.
    layout->addWidget(ReservationView, 3);
    layout->addSpacing(4);
    layout->addWidget(lblTotals);
    layout->addLayout(totals);
    layout->addWidget(lblAllowed);
    layout->addSpacing(6);
    layout->addWidget(lblExternal);
    layout->addWidget(ExternalView, 2);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    setTabOrder(ReservationView, ExternalView);
    setTabOrder(ExternalView, cxButton1);
    setTabOrder(cxButton1, cxButton2);
    setTabOrder(cxButton2, btnStockEdit);
    resize(DesignWidth, DesignHeight);
}

// Declares the two in-memory tables: one internal row per region with published flag and old, new
// and difference figures, and one external row per warehouse region with its typed stock beside
// the stock it was read with.
void TfrmReservationEdit::declareTables()
{
    dbInternal.setObjectName(QStringLiteral("dbInternal"));
    dbInternal.addField(kCountryID, db::FieldType::Int);
    dbInternal.addField(kCountryName, db::FieldType::Text, 30);
    dbInternal.addField(kOldStock, db::FieldType::Int);
    dbInternal.addField(kNewStock, db::FieldType::Int);
    dbInternal.addField(kDifference, db::FieldType::Int);
    dbInternal.addField(kPublished, db::FieldType::Bool);
    dbInternal.open();
    dbExternal.setObjectName(QStringLiteral("dbExternal"));
    dbExternal.addField(kRegion, db::FieldType::Text, 30);
    dbExternal.addField(kCountry, db::FieldType::Int);
    dbExternal.addField(kStock, db::FieldType::Int);
    dbExternal.addField(kOriginalStock, db::FieldType::Int);
    dbExternal.open();
}

// Builds both grids over their tables. Internal edits go through the orders rules, not straight
// into cells. External stock is written directly, clamped at zero.
void TfrmReservationEdit::buildGrids(const Look& look)
{
    ReservationView = new ui::Grid(this);
    ReservationView->setObjectName(QStringLiteral("ReservationView"));
    ReservationView->setAccessibleName(QStringLiteral("Internal stock"));
    m_internalModel =
        new ui::EditableGridModel(&dbInternal,
                                 {db::gridColumn(kPublished, kPublished, 72),
                                  db::gridColumn(kCountryName, QStringLiteral("Region"), 170),
                                  number(kOldStock, QStringLiteral("Current Stock"), 100),
                                  number(kNewStock, kNewStock, 120), number(kDifference, kDifference, 120)},
                                 this);
    // Published is shown as a tick box only, with no writer.
    ui::ColumnEdit published;
    published.kind = ui::CellKind::Boolean; // shown, never changed here
    m_internalModel->setColumnEdit(kPublished, published);
    // A typed new stock isn't stored as typed: the writer sends the text to the validate handler,
    // which recomputes both new stock and difference for the row.
    ui::ColumnEdit newStock;
    newStock.kind = ui::CellKind::Stepper;
    newStock.range = ui::NumberRange{-999999999, 999999999};
    newStock.editable = true;
    newStock.writer = [this](const QVariant& v) { ReservationViewNewStockPropertiesValidate(v.toString()); };
    m_internalModel->setColumnEdit(kNewStock, newStock);
    // Difference shares the stepper kind, range and editability but sends its text to the
    // difference rules.
    ui::ColumnEdit difference = newStock;
    difference.writer = [this](const QVariant& v) {
        ReservationViewDifferencePropertiesValidate(v.toString());
    };
    m_internalModel->setColumnEdit(kDifference, difference);
    ReservationView->setModel(m_internalModel);
    // The delegate reports stepper clicks as a signed delta; a positive delta means Plus and
    // anything else means Minus.
    m_buttons = ui::editWithKit(ReservationView);
    ReservationView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    ReservationView->horizontalHeader()->setStretchLastSection(false);
    ReservationView->horizontalHeader()->setSectionResizeMode(m_internalModel->columnOf(kCountryName),
                                                              QHeaderView::Stretch);
    ReservationView->verticalHeader()->setDefaultSectionSize(ReservationView->fontMetrics().height() + 12);
    applyGridLook(*ReservationView, look);
    // The filter lets "+" on a stepper cell act as the Plus button.
    ReservationView->installEventFilter(this);
    connect(m_buttons, &ui::GridEditDelegate::stepClicked, this, [this](const QModelIndex& index, int delta) {
        pressButton(index, delta > 0 ? orders::StockButton::Plus : orders::StockButton::Minus);
    });
    connect(ReservationView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmReservationEdit::keepOffRegionColumn);
    // The grid follows the dataset's row; this keeps the cursor on the figure to type.
    connect(m_internalModel, &db::DatasetModel::currentRowChanged, this, [this](int row) {
        // Example: if the dataset moves to row 2 while the grid sits on Published, the cursor
        // lands on row 2's NewStock cell; if it sat on Difference, that column is kept because it
        // lies right of NewStock.
        if (row >= 0 && ReservationView->currentIndex().row() != row)
            ReservationView->setCurrentIndex(m_internalModel->index(
                row, qMax(m_internalModel->columnOf(kNewStock), ReservationView->currentIndex().column())));
    });

    ExternalView = new ui::Grid(this);
    ExternalView->setObjectName(QStringLiteral("ExternalView"));
    m_externalModel = new ui::EditableGridModel(
        &dbExternal, {db::gridColumn(kRegion, kRegion, 242), number(kStock, kStock, 120)}, this);
    ui::ColumnEdit stock;
    stock.editable = true;
    // A warehouse holds no stock below zero.
    stock.writer = [this](const QVariant& v) {
        dbExternal.edit();
        // The edit goes to dbExternal's current record; "-5" becomes 0, "abc" becomes 0 and "12"
        // stays 12.
        dbExternal.setValue(kStock, qMax<qint64>(0, typedNumber(v)));
        dbExternal.post();
    };
    m_externalModel->setColumnEdit(kStock, stock);
    ExternalView->setModel(m_externalModel);
    ui::editWithKit(ExternalView);
    ExternalView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    ExternalView->horizontalHeader()->setStretchLastSection(false);
    ExternalView->horizontalHeader()->setSectionResizeMode(m_externalModel->columnOf(kRegion),
                                                           QHeaderView::Stretch);
    applyGridLook(*ExternalView, look);
    // A write the model rejects is reported to the user in a message dialog.
    for (ui::EditableGridModel* m : {m_internalModel, m_externalModel})
        connect(m, &ui::EditableGridModel::writeFailed, this,
                [this](const QString& message) { ShowMessageDialog(this, message); });
    // This overlay sits on the external grid's viewport and lets mouse events through to the grid;
    // Load and the viewport resize filter size it to cover the viewport.
    ExternalEmpty =
        new QLabel(QStringLiteral("<No External stock for this product>"), ExternalView->viewport());
    ExternalEmpty->setObjectName(QStringLiteral("ExternalEmpty"));
    ExternalEmpty->setAlignment(Qt::AlignCenter);
    ExternalEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    ExternalView->viewport()->installEventFilter(this);
}

// Reloads everything from the database and drops any unsaved edits, so Save calls it again after a
// conflict. readProductStock may throw db::Error, which this method leaves for its callers to
// catch.
void TfrmReservationEdit::Load()
{
    m_product = orders::readProductStock(m_fullProduct.connection(), m_fullProduct, m_user.scope);
    lblSKU->setText(m_product.sku);
    lblProductName->setText(m_product.name);

    // Each internal row starts with new stock equal to old stock and a difference of 0, so a fresh
    // load shows a zero total change.
    dbInternal.emptyTable();
    for (const orders::RegionStock& r : m_product.internal) {
        dbInternal.append();
        dbInternal.setValue(kCountryID, r.countryId);
        dbInternal.setValue(kCountryName, r.regionName);
        dbInternal.setValue(kOldStock, r.stock);
        dbInternal.setValue(kNewStock, r.stock);
        dbInternal.setValue(kDifference, 0);
        dbInternal.setValue(kPublished, r.published);
        dbInternal.post();
    }
    dbInternal.first();
    dbExternal.emptyTable();
    for (const orders::RegionStock& r : m_product.external) {
        dbExternal.append();
        dbExternal.setValue(kRegion, r.regionName);
        dbExternal.setValue(kCountry, r.countryId);
        dbExternal.setValue(kStock, r.stock);
        // OriginalStock keeps the figure as read, so changes can report each warehouse's stock
        // before and after.
        dbExternal.setValue(kOriginalStock, r.stock);
        dbExternal.post();
    }
    dbExternal.first();
    ExternalEmpty->setVisible(dbExternal.isEmpty());
    ExternalEmpty->setGeometry(ExternalView->viewport()->rect());
    // The cursor starts on the first row's NewStock cell, which is ready to type.
    if (!dbInternal.isEmpty())
        ReservationView->setCurrentIndex(m_internalModel->index(0, m_internalModel->columnOf(kNewStock)));
    UpdateTotals();
}

// Sums old and new stock over every internal row, not just the current one. Example: old 100 and
// 50 with new 90 and 70 gives 150, 160 and a difference of 10.
void TfrmReservationEdit::UpdateTotals()
{
    qint64 oldTotal = 0;
    qint64 newTotal = 0;
    for (int r = 0; r < dbInternal.recordCount(); ++r) {
        oldTotal += numberAt(dbInternal, r, kOldStock);
        newTotal += numberAt(dbInternal, r, kNewStock);
    }
    lblOldStock->setText(orders::stockTotalText(oldTotal));
    lblNewStock->setText(orders::stockTotalText(newTotal));
    lblDifference->setText(orders::stockTotalText(newTotal - oldTotal));
    // The figures are read with their captions ("New stock : 120").
    for (QLabel* figure : {lblOldStock, lblNewStock, lblDifference})
        figure->setAccessibleName(figure->accessibleDescription() + QLatin1Char(' ') + figure->text());
    // The difference turns red whenever the totals differ, and otherwise takes the dialog's normal
    // text colour.
    QPalette p = lblDifference->palette();
    p.setColor(QPalette::WindowText,
               newTotal != oldTotal ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    lblDifference->setPalette(p);
}

// The current row's figures in the order old, new, difference, as the orders rules take them.
orders::StockFigures TfrmReservationEdit::currentFigures() const
{
    return {dbInternal.value(kOldStock).toLongLong(), dbInternal.value(kNewStock).toLongLong(),
            dbInternal.value(kDifference).toLongLong()};
}

// Only new stock and difference are written back, so old stock never changes after Load. The
// totals are recomputed after each write.
void TfrmReservationEdit::setCurrentFigures(const orders::StockFigures& f)
{
    dbInternal.edit();
    dbInternal.setValue(kNewStock, f.newStock);
    dbInternal.setValue(kDifference, f.difference);
    dbInternal.post();
    UpdateTotals();
}

// This handler and the three below do nothing on an empty table, because there is then no current
// row to read or write.
void TfrmReservationEdit::ReservationViewNewStockPropertiesButtonClick(orders::StockButton button)
{
    if (!dbInternal.isEmpty())
        setCurrentFigures(orders::pressNewStock(currentFigures(), button));
}

void TfrmReservationEdit::ReservationViewNewStockPropertiesValidate(const QString& text)
{
    if (!dbInternal.isEmpty())
        setCurrentFigures(orders::typeNewStock(currentFigures(), text));
}

void TfrmReservationEdit::ReservationViewDifferencePropertiesButtonClick(orders::StockButton button)
{
    if (!dbInternal.isEmpty())
        setCurrentFigures(orders::pressDifference(currentFigures(), button));
}

void TfrmReservationEdit::ReservationViewDifferencePropertiesValidate(const QString& text)
{
    if (!dbInternal.isEmpty())
        setCurrentFigures(orders::typeDifference(currentFigures(), text));
}

// Makes the clicked row current first, so currentFigures reads that row; a click in any column
// other than NewStock or Difference changes nothing.
void TfrmReservationEdit::pressButton(const QModelIndex& index, orders::StockButton button)
{
    if (!index.isValid() || dbInternal.isEmpty())
        return;
    m_internalModel->setCurrentRow(index.row());
    if (index.column() == m_internalModel->columnOf(kNewStock))
        ReservationViewNewStockPropertiesButtonClick(button);
    else if (index.column() == m_internalModel->columnOf(kDifference))
        ReservationViewDifferencePropertiesButtonClick(button);
}

// Example with Region in column 1: moving left from OldStock (2) lands on Published (0), and
// moving right from Published, or arriving with no previous cell, lands on OldStock (2).
void TfrmReservationEdit::keepOffRegionColumn(const QModelIndex& current, const QModelIndex& previous)
{
    const int region = m_internalModel->columnOf(kCountryName);
    if (!current.isValid() || current.column() != region)
        return;
    // The region column takes no focus: the cell beyond it in the direction of the move does.
    const int to = previous.isValid() && previous.column() > region ? region - 1 : region + 1;
    ReservationView->setCurrentIndex(current.siblingAtColumn(to));
}

// Unlocking lasts for the dialog's life, since Load does not reset m_unlocked; the right is
// checked again here and again on Save.
void TfrmReservationEdit::btnStockEditClick()
{
    if (!orders::mayChangeTotalStock(m_user.function))
        return;
    m_unlocked = true;
    lblAllowed->hide();
}

// Reports every row, changed or not: internal rows as country id, name, old and new stock, and
// external rows as country, region, original and typed stock.
orders::Redistribution TfrmReservationEdit::changes() const
{
    orders::Redistribution r;
    r.sku = m_product.sku;
    for (int row = 0; row < dbInternal.recordCount(); ++row)
        r.internal.append({static_cast<int>(numberAt(dbInternal, row, kCountryID)),
                           dbInternal.stringAt(row, dbInternal.fieldIndex(kCountryName)),
                           numberAt(dbInternal, row, kOldStock), numberAt(dbInternal, row, kNewStock)});
    for (int row = 0; row < dbExternal.recordCount(); ++row)
        r.external.append({static_cast<int>(numberAt(dbExternal, row, kCountry)),
                           dbExternal.stringAt(row, dbExternal.fieldIndex(kRegion)),
                           numberAt(dbExternal, row, kOriginalStock), numberAt(dbExternal, row, kStock)});
    return r;
}

// The total check reads the shown difference text, so any text other than "0" counts as a changed
// total. A changed total is refused unless the user unlocked it and still holds the right.
void TfrmReservationEdit::cxButton1Click()
{
    if (trimmed(lblDifference->text()) != QLatin1String("0") &&
        (!m_unlocked || !orders::mayChangeTotalStock(m_user.function))) {
        ShowMessageDialog(this, QString::fromLatin1(orders::TotalChangeRefused));
        return;
    }
    using Outcome = orders::RedistributionResult::Outcome;
    const orders::RedistributionResult result =
        orders::bookRedistribution(m_fullProduct.connection(), changes(), m_user, sys::now());
    if (result.booked()) {
        done(mrOk);
        return;
    }
    if (!result.detail.isEmpty())
        qCWarning(lcReservationEdit) << "stock not booked:" << result.detail;
    ShowMessageDialog(this, result.message);
    // After a conflict or an unknown outcome, the figures are read again so the user sees the
    // stored stock. Other refusals keep the edits for correction, and the dialog stays open either
    // way.
    if (result.outcome == Outcome::ChangedElsewhere || result.outcome == Outcome::Unknown) {
        try {
            Load();
        } catch (const db::Error& e) {
            qCWarning(lcReservationEdit) << "stock not read again:" << e.message();
            ShowMessageDialog(this, QString::fromLatin1(kReadFailed));
        }
    }
}

// Handles the "+" key on stepper cells of the internal grid and keeps the empty-stock overlay
// sized to the external viewport; every other event goes on to QDialog.
bool TfrmReservationEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the grid itself only while no editor is open.
    if (watched == ReservationView && event->type() == QEvent::KeyPress) {
        // "+" is the default button of the stock cells.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = ReservationView->currentIndex();
        // Stepper cells are NewStock and Difference; the key is consumed so it doesn't also open
        // an editor.
        if (key->key() == Qt::Key_Plus && m_internalModel->kindOf(current.column()) == ui::CellKind::Stepper) {
            pressButton(current, orders::StockButton::Plus);
            return true;
        }
    }
    if (watched == ExternalView->viewport() && event->type() == QEvent::Resize)
        ExternalEmpty->setGeometry(ExternalView->viewport()->rect());
    return QDialog::eventFilter(watched, event);
}

// Opens the dialog for the product chosen in the main data. It returns silently when there is no
// main data, when the user may not redistribute stock, or when no SKU parameter is set.
void ShowReservationEditDialog(QWidget* owner)
{
    if (!MainData)
        return;
    const SessionUser& user = session().user();
    // The session user's role becomes the function that the permission checks test.
    orders::StockUser acting{user.id, user.role, user.scope};
    if (!orders::mayRedistributeStock(acting.function))
        return;
    db::Query& fullProduct = MainData->dbFullProduct;
    if (fullProduct.param(QStringLiteral("sku")).toString().isEmpty())
        return; // no product chosen
    // The dialog lives on the stack for the modal run. If reading fails, a message is shown and
    // the dialog never opens.
    TfrmReservationEdit form(owner, currentLook(), fullProduct, std::move(acting));
    try {
        form.Load();
    } catch (const db::Error& e) {
        qCWarning(lcReservationEdit) << "stock not read:" << e.message();
        ShowMessageDialog(owner, QString::fromLatin1(kReadFailed));
        return;
    }
    ui::runModal(form);
}

} // namespace zuk
