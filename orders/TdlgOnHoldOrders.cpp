/*
 * Shows the query of held orders in an editable grid. Each of its three columns writes through
 * writeCell, and Insert, Ctrl+Delete and the remove button call the matching orders functions and
 * then refresh the query. Whether the acting user may change anything is decided once in the
 * constructor; that flag makes the model read-only, switches off the edit triggers, and stops the
 * key filter from acting. writeCell, insertRow, deleteRow and btnRemoveClick all act on the
 * query's current record through its id column. ShowOnHoldOrdersDialog opens the query, or
 * re-reads it when already open, before showing the dialog.
 */
#include "orders/TdlgOnHoldOrders.h"
#include "shell/Session.h"

#include "db/Query.h"
#include "orders/AdminCellWrite.h"
#include "orders/core/AdminError.h"
#include "orders/core/OnHoldOrders.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/EditableGridModel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace zuk {

TdlgOnHoldOrders::TdlgOnHoldOrders(QWidget* owner, const Look& look, db::Query& onHold)
    : BorderlessDialog(owner), m_onHold(onHold)
{
    setObjectName(QStringLiteral("dlgOnHoldOrders"));
    setWindowTitle(QStringLiteral("Orders OnHold"));
    // Clearing the flag undoes the frameless look that BorderlessDialog otherwise gives.
    setWindowFlag(Qt::FramelessWindowHint, false); // this one has a border and a caption
    applyWarningGradient(*Panel, look);

    OnHoldView = new ui::Grid(Panel);
    OnHoldView->setObjectName(QStringLiteral("OnHoldView"));
    OnHoldModel = new ui::EditableGridModel(&m_onHold,
                                           {db::gridColumn(QStringLiteral("OrderRef"), {}, 140),
                                            db::gridColumn(QStringLiteral("Datum"), {}, 150),
                                            db::gridColumn(QStringLiteral("Reden"))},
                                           this);
    // This permission is computed once; it is not checked again while the dialog is open.
    m_mayChange = orders::mayRemoveOnHold(orders::actingUserOf(session().user()));
    for (const char* field : {"OrderRef", "Datum", "Reden"}) {
        ui::ColumnEdit e;
        e.editable = true;
        // Every column is edited as plain text; writeCell turns a Datum value into a date itself.
        e.kind = ui::CellKind::Text; // a date is read by the row's own rule
        const QString column = QString::fromLatin1(field);
        // The column name is captured by value, so each writer knows its own column. writeCell
        // reports a refusal by throwing AdminError, and the call is wrapped by adminCellWrite.
        e.writer = [this, column](const QVariant& value) {
            orders::adminCellWrite([&] { writeCell(column, value); });
        };
        OnHoldModel->setColumnEdit(column, e);
    }
    OnHoldModel->setReadOnly(!m_mayChange);
    OnHoldView->setModel(OnHoldModel);
    ui::editWithKit(OnHoldView);
    OnHoldView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without permission, no key or click opens an editor, on top of the model being read-only.
    OnHoldView->setEditTriggers(m_mayChange
                                    ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    // The filter on the grid is what turns Insert and Ctrl+Delete into row commands.
    OnHoldView->installEventFilter(this);
    connect(OnHoldModel, &ui::EditableGridModel::writeFailed, this,
            [this](const QString& message) { ShowMessageDialog(this, message); });
    OnHoldView->horizontalHeader()->setStretchLastSection(true);
    applyGridLook(*OnHoldView, look);

    btnRemove = new ui::ThemedButton(QStringLiteral("Remove selected order from On Hold"), Panel);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnClose = new ui::ThemedButton(QStringLiteral("Close"), Panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (ui::ThemedButton* b : {btnRemove, btnClose}) {
        applyButtonLook(*b, look);
        b->setMinimumHeight(30);
        b->setAutoDefault(false);
    }
    btnClose->setMinimumWidth(110);
    connect(btnRemove, &QPushButton::clicked, this, &TdlgOnHoldOrders::btnRemoveClick);
    connect(btnClose, &QPushButton::clicked, this, &TdlgOnHoldOrders::btnCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(OnHoldView, 1);
    layout->addLayout(buttons);

    setFixedSize(DesignWidth, DesignHeight);
}

void TdlgOnHoldOrders::btnRemoveClick()
{
    // It acts only when exactly one row is selected and the list is not empty. The id comes from
    // the query's current record.
    if (OnHoldView->selectionModel()->selectedRows().size() != 1 || m_onHold.isEmpty())
        return;
    const orders::ActionResult r =
        orders::removeFromOnHold(m_onHold.connection(), m_onHold.value(QStringLiteral("id")),
                                 orders::actingUserOf(session().user()));
    if (!r.done())
        ShowMessageDialog(this, r.message);
    // The query is refreshed even when the removal failed, so the list reflects the server.
    m_onHold.refresh();
}

void TdlgOnHoldOrders::btnCloseClick()
{
    done(mrOk);
}

void TdlgOnHoldOrders::writeCell(const QString& column, const QVariant& value)
{
    QVariant stored = value;
    if (column == QLatin1String("Datum") && !value.toString().trimmed().isEmpty()) {
        // As the grid shows it, or as the server writes it.
        const QString text = value.toString().trimmed();
        // The locale's short format is tried first, then each ISO-like form in turn, until one
        // gives a valid date. Input such as "yyyy-MM-dd HH:mm" therefore matches the third
        // pattern.
        QDateTime when = QLocale().toDateTime(text, QLocale::ShortFormat);
        for (const char* f :
             {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"})
            if (!when.isValid())
                when = QDateTime::fromString(text, QLatin1String(f));
        // Text that fits no format is refused before anything is sent, and the cell keeps its old
        // value.
        if (!when.isValid())
            throw orders::AdminError(QStringLiteral("\"") + text + QStringLiteral("\" is not a date."));
        stored = when;
    } else if (value.toString().trimmed().isEmpty()) {
        // A blank cell in any column is written as null, not as empty text.
        stored = QVariant(); // an emptied cell
    }
    const orders::ActionResult r =
        orders::changeOnHold(m_onHold.connection(), m_onHold.value(QStringLiteral("id")), column, stored,
                             orders::actingUserOf(session().user()));
    if (r.done()) {
        m_onHold.refreshRecord(); // this row only: the cell's editor is still closing
        return;
    }
    // A row gone meanwhile leaves the list once the editor has closed.
    QTimer::singleShot(0, this, [this] { m_onHold.refresh(); });
    throw orders::AdminError(r.message, r.detail);
}

void TdlgOnHoldOrders::insertRow()
{
    qint64 id = 0;
    const orders::ActionResult r =
        orders::addToOnHold(m_onHold.connection(), sys::now(), orders::actingUserOf(session().user()), &id);
    m_onHold.refresh();
    if (!r.done()) {
        ShowMessageDialog(this, r.message);
        return;
    }
    // The new row, ready for its order reference.
    if (m_onHold.locate(QStringLiteral("id"), id)) {
        const QModelIndex ref = OnHoldView->model()->index(m_onHold.currentRow(), 0);
        OnHoldView->setCurrentIndex(ref);
        OnHoldView->edit(ref);
    }
}

void TdlgOnHoldOrders::deleteRow()
{
    if (m_onHold.isEmpty())
        return;
    const QString ref = m_onHold.value(QStringLiteral("OrderRef")).toString();
    if (!ShowYesNoDialog(this, QStringLiteral("Delete order ") + ref + QStringLiteral(" from On Hold ?"),
                         true))
        return;
    const orders::ActionResult r =
        orders::removeFromOnHold(m_onHold.connection(), m_onHold.value(QStringLiteral("id")),
                                 orders::actingUserOf(session().user()));
    if (!r.done())
        ShowMessageDialog(this, r.message);
    m_onHold.refresh();
}

bool TdlgOnHoldOrders::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into an open cell editor go to the editor, not here.
    if (watched == OnHoldView && m_mayChange && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly: Shift+Insert or Ctrl+Insert is not taken as a row
        // insert.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            insertRow();
            return true;
        }
        // Plain Delete is passed on unchanged; only Ctrl+Delete deletes a row, after a yes/no
        // question.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            deleteRow();
            return true;
        }
    }
    return BorderlessDialog::eventFilter(watched, event);
}

void ShowOnHoldOrdersDialog(QWidget* owner)
{
    db::Query& onHold = MainData->QryOnHold;
    if (onHold.isOpen())
        onHold.refresh();
    else
        onHold.open();
    TdlgOnHoldOrders dialog(owner, currentLook(), onHold);
    ui::runModal(dialog);
}

} // namespace zuk
