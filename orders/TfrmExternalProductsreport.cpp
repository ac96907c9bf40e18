/*
 * Lists the order lines sent to one external account between two days, in a grid that can be
 * exported to a spreadsheet. The constructor builds two queries on MainData's shared connection:
 * one for the accounts and one for the sent lines. It also builds the edits, the grid and the
 * export button. Initialize has to be called before the account list holds anything. Choosing an
 * account or changing either day calls CheckOrder, which binds and reruns the sent-lines query
 * only when all inputs are set. resizeEvent places the inputs in one row above the grid.
 */
#include "orders/TfrmExternalProductsreport.h"

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "orders/OrderDateEdit.h"
#include "orders/core/ExternalProductsReport.h"
#include "report/GridExport.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace zuk {

namespace {

// Opens a closed query, or refreshes an open one in place, so callers need not track whether it
// has run before.
void openOrRefresh(db::Query& q)
{
    if (q.isOpen())
        q.refresh();
    else
        q.open();
}

// Builds the column spec the dataset model takes; the final true makes the column visible.
db::GridColumn column(const char* field, const QString& caption, int width,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, const QString& format = {})
{
    return {QString::fromLatin1(field), caption, width, alignment, format, true};
}

} // namespace

TfrmExternalProductsreport::TfrmExternalProductsreport(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("TfrmExternalProductsreport"));
    // Both queries have the frame as their Qt parent, so they are deleted with it.
    dbAccounts = new db::Query(MainData->MyConnection, this);
    dbAccounts->setObjectName(QStringLiteral("dbAccounts"));
    dbAccounts->setSQL(orders::externalAccountsSql());
    dbVerstuurd = new db::Query(MainData->MyConnection, this);
    dbVerstuurd->setObjectName(QStringLiteral("dbVerstuurd"));
    dbVerstuurd->setSQL(orders::sentLinesSql());

    AccountEdit = new QComboBox(Panel);
    AccountEdit->setObjectName(QStringLiteral("AccountEdit"));
    AccountEdit->setEditable(false);
    lblAccount = new QLabel(QStringLiteral("Email of FTP account :"), Panel);
    lblAccount->setBuddy(AccountEdit);
    BeginEdit = new OrderDateEdit(Panel);
    BeginEdit->setObjectName(QStringLiteral("BeginEdit"));
    lblBegin = new QLabel(QStringLiteral("From :"), Panel);
    lblBegin->setBuddy(BeginEdit);
    EndEdit = new OrderDateEdit(Panel);
    EndEdit->setObjectName(QStringLiteral("EndEdit"));
    lblEnd = new QLabel(QStringLiteral("Until (included) :"), Panel);
    lblEnd->setBuddy(EndEdit);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    GridVerstuurd = new ui::Grid(Panel);
    GridVerstuurd->setObjectName(QStringLiteral("GridVerstuurd"));
    GridVerstuurdModel =
        new db::DatasetModel(dbVerstuurd,
                             {column("customerref", QStringLiteral("Order Reference"), 150),
                              column("order_date", QStringLiteral("Order date"), 130,
                                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dd-MM-yyyy HH:mm")),
                              column("product_quantity", QStringLiteral("Quantity"), 70, right),
                              column("order_item_name", QStringLiteral("Product Name"), 330),
                              column("product_sku", QStringLiteral("Product SKU"), 150),
                              column("external_sku", QStringLiteral("3rd party SKU"), 150)},
                             this);
    GridVerstuurd->setModel(GridVerstuurdModel);

    btnExport = new ui::ThemedButton(QStringLiteral("Export to Excel"), Panel);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    // Export starts off; only CheckOrder turns it on, and only after a run that returned rows.
    btnExport->setEnabled(false);

    const Look& look = currentLook();
    applyButtonLook(*btnExport, look);
    applyGridLook(*GridVerstuurd, look);

    // activated fires on a choice by the user, so the programmatic index changes in fillAccounts
    // do not start a run.
    connect(AccountEdit, &QComboBox::activated, this, &TfrmExternalProductsreport::CheckOrder);
    connect(BeginEdit, &OrderDateEdit::valueChanged, this, &TfrmExternalProductsreport::CheckOrder);
    connect(EndEdit, &OrderDateEdit::valueChanged, this, &TfrmExternalProductsreport::CheckOrder);
    connect(btnExport, &QPushButton::clicked, this, &TfrmExternalProductsreport::btnExportClick);

    // Open from the start: with nothing bound it holds no rows, and the grid has its columns.
    dbVerstuurd->open();
}

TfrmExternalProductsreport::~TfrmExternalProductsreport() = default;

void TfrmExternalProductsreport::Initialize()
{
    // The account combo stays empty until this runs; a second call rereads the accounts and keeps
    // the choice.
    openOrRefresh(*dbAccounts);
    fillAccounts();
}

void TfrmExternalProductsreport::fillAccounts()
{
    // The chosen text is saved before clear() discards it. If "x" was chosen and the reread still
    // has "x", findText gives its new index. If "x" is gone, findText gives -1 and nothing is
    // chosen.
    const QString chosen = AccountEdit->currentIndex() >= 0 ? AccountEdit->currentText() : QString();
    const bool wasChosen = AccountEdit->currentIndex() >= 0;
    // Blocks the combo's signals while it is emptied and refilled, so no handler sees the
    // half-built list.
    const QSignalBlocker quiet(AccountEdit);
    AccountEdit->clear();
    const int field = dbAccounts->fieldIndex(QString::fromLatin1(orders::ExternalAccountField));
    for (int r = 0; r < dbAccounts->recordCount(); ++r) {
        const QVariant key = dbAccounts->valueAt(r, field);
        // Each item shows the account value as text and carries the raw value as data; CheckOrder
        // reads the data.
        AccountEdit->addItem(key.toString(), key);
    }
    AccountEdit->setCurrentIndex(wasChosen ? AccountEdit->findText(chosen) : -1);
}

void TfrmExternalProductsreport::CheckOrder()
{
    // Export goes off first, so it stays off when the inputs are incomplete. The grid keeps
    // showing the last run.
    btnExport->setEnabled(false);
    orders::SentLinesInputs inputs;
    if (AccountEdit->currentIndex() >= 0)
        inputs.account = AccountEdit->currentData();
    // Only the date part of each edit's value is passed on; an empty edit leaves that input unset.
    if (const auto from = BeginEdit->value())
        inputs.from = from->date();
    if (const auto until = EndEdit->value())
        inputs.until = until->date();
    // The query is neither rebound nor rerun until sentLinesInputsComplete accepts the inputs.
    if (!orders::sentLinesInputsComplete(inputs))
        return;
    orders::bindSentLines(*dbVerstuurd, inputs);
    const ui::WaitCursor wait;
    openOrRefresh(*dbVerstuurd);
    // An empty result leaves export disabled.
    btnExport->setEnabled(dbVerstuurd->recordCount() > 0);
}

void TfrmExternalProductsreport::btnExportClick()
{
    report::exportGrid(this, *GridVerstuurd, {.objectName = QStringLiteral("FileSaveDialog")}, ShowMessageDialog);
}

void TfrmExternalProductsreport::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    const int m = 10;
    const int rowH = 24;
    int x = m;
    const int y = m;
    // Places a label and its edit left to right on the one row. For a label 60 px wide at x=10,
    // the edit starts at 76; the next pair starts 20 px after the edit's right edge, at 396 for a
    // 300 px edit.
    const auto place = [&](QLabel* label, QWidget* edit, int editWidth) {
        label->adjustSize();
        label->setGeometry(x, y, label->sizeHint().width(), rowH);
        x += label->width() + 6;
        edit->setGeometry(x, y, editWidth, rowH);
        x += editWidth + 20;
    };
    place(lblAccount, AccountEdit, 300);
    place(lblBegin, BeginEdit, 120);
    place(lblEnd, EndEdit, 120);
    // The button sits one pixel higher and two taller than the row, so it lines up with the edits.
    btnExport->setGeometry(x, y - 1, 120, rowH + 2);
    const int top = y + rowH + m;
    // The grid fills the space down to 10 px above btnSluiten. std::max keeps its height at zero,
    // not negative, when the window is too short.
    const int bottom = btnSluiten->y() - m;
    GridVerstuurd->setGeometry(m, top, width() - 2 * m, std::max(0, bottom - top));
}

} // namespace zuk
