/*
 * Shows an order's texts from MainData.tblOrders beside its status history from
 * MainData.dbOrderStatus. Each history comment sits in a persistent memo editor, and status codes
 * appear as their captions. Staff also get a box for adding a status comment, and an editable
 * delivery instruction that is saved when the dialog closes by either OK or Escape. A shipping
 * caption and a track-and-trace link come from the last history record, the postcode and the
 * carrier sites. Stored texts use bare carriage returns and the editors use line feeds; forDisplay
 * and forStorage convert between the two.
 */
#include "orders/TdlgOrderDetail.h"
#include "shell/Session.h"

#include "db/DatasetModel.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/OrderComments.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "sys/Settings.h"
#include "ui/EditableGridModel.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/MemoEdit.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

namespace zuk {

namespace {

// Stored texts separate their lines by a carriage return alone; the editors want line feeds.
QString forDisplay(QString text)
{
    // CRLF pairs are replaced first so they become one line feed, not two: "a\r\nb\rc" gives
    // "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString forStorage(QString text)
{
    // The reverse of forDisplay for single line feeds. "a\r\nb" read and saved back becomes
    // "a\rb".
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

// Positions in the history grid's column list: 0 date, 1 status, 2 comments.
constexpr int StatusColumn = 1;
constexpr int CommentsColumn = 2;
// Rows are tall enough for this many comment lines.
constexpr int CommentLines = 5;

// The history as the grid shows it: status letters as their captions.
class HistoryModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        // The comments are read in a memo of their own, with a scroll bar.
        if (role == ui::CellKindRole && index.column() == CommentsColumn)
            return int(ui::CellKind::Memo);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return v;
        // Only the Display and Edit roles are converted; other roles keep the source values.
        if (index.column() == StatusColumn)
            return captionOf(historyStatuses(), v.toString());
        if (index.column() == CommentsColumn)
            return forDisplay(v.toString());
        return v;
    }
};

QPlainTextEdit* readOnlyMemo(const QString& name, const QString& text, QWidget* parent, const Look& look,
                             int maxLength = std::numeric_limits<int>::max())
{
    auto* m = new ui::MemoEdit(maxLength, parent);
    m->setObjectName(name);
    m->setPlainText(forDisplay(text));
    m->setReadOnly(true);
    m->setTabChangesFocus(true);
    m->setFont(shopFont(look, LabelPixelSize));
    return m;
}

bool isStaffRole(const QString& role)
{
    // Only these three roles count as staff; any other role, including an empty one, sees the
    // dialog read-only.
    return roleIs(role, Role::ShopAdministrator) || roleIs(role, Role::QorManagement) ||
           roleIs(role, Role::QorEmployee);
}

} // namespace

TdlgOrderDetail::TdlgOrderDetail(QWidget* owner, const Look& look, db::Query& order, db::Query& history,
                                 const QString& role, const QString& zip, const orders::CarrierSites& sites)
    : BorderlessDialog(owner), m_order(order), m_history(history), m_staff(isStaffRole(role))
{
    setObjectName(QStringLiteral("dlgOrderDetail"));
    setWindowTitle(QStringLiteral("Order Details"));
    applyGradient(*Panel, look);

    // Reads the order query's current record, so the dialog shows whatever record tblOrders is on
    // when it opens.
    auto text = [&](const char* column) { return m_order.field(QLatin1String(column)).asString(); };
    auto label = [&](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, Panel);
        l->setBuddy(buddy);
        applyLabelLook(*l, look);
        return l;
    };

    edtCustomerRef = new QLineEdit(text("customerref"), Panel);
    edtCustomerRef->setObjectName(QStringLiteral("edtCustomerRef"));
    edtCustomerRef->setReadOnly(true);
    edtCustomerRef->setFont(shopFont(look, LabelPixelSize));
    memoCustomerNote = readOnlyMemo(QStringLiteral("memoCustomerNote"), text("customer_note"), Panel, look);
    // The raw stored text is kept so RzButton1Click can tell whether it changed, and can pass it
    // along as the previous value.
    m_storedDeliveryInstr = text("deliveryinstr");
    memoDeliveryInstr = readOnlyMemo(QStringLiteral("memoDeliveryInstr"), m_storedDeliveryInstr, Panel, look,
                                     DeliveryInstrWidth);
    memoPersonalMsg = readOnlyMemo(QStringLiteral("memoPersonalMsg"), text("personalmsg"), Panel, look);
    memoSenderComment = readOnlyMemo(QStringLiteral("memoSenderComment"), text("sendercomment"), Panel, look);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    int row = 0;
    // The row counter advances twice per pair, placing each caption above its editor: five pairs
    // fill rows 0..9 of one column.
    for (auto [caption, editor] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Customer Ref", edtCustomerRef},
             {"Comment to Warehouse", memoCustomerNote},
             {"Delivery instructions", memoDeliveryInstr},
             {"Content Compliments card", memoPersonalMsg},
             {"Comment to End Customer", memoSenderComment}}) {
        fields->addWidget(label(QLatin1String(caption), editor), row++, 0);
        fields->addWidget(editor, row++, 0);
    }

    HistoryView = new ui::Grid(Panel);
    HistoryView->setObjectName(QStringLiteral("HistoryView"));
    m_historyModel = new db::DatasetModel(
        &m_history,
        {db::gridColumn(QStringLiteral("date_added"), QStringLiteral("date"), 130),
         db::gridColumn(QStringLiteral("order_status_code"), QStringLiteral("Status"), 80),
         db::gridColumn(QStringLiteral("comments"))},
        this);
    auto* shown = new HistoryModel(this);
    shown->setSourceModel(m_historyModel);
    HistoryView->setModel(shown);
    // No triggers open editors on demand; the comment memos are opened as persistent editors by
    // openCommentCells instead.
    HistoryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistoryView->horizontalHeader()->setStretchLastSection(true);
    applyGridLook(*HistoryView, look);
    ui::editWithKit(HistoryView);
    HistoryView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: with a line spacing of 16 pixels, each row is 16 * 5 + 10 = 90 pixels.
    HistoryView->verticalHeader()->setDefaultSectionSize(
        HistoryView->fontMetrics().lineSpacing() * CommentLines + 10);
    // A model reset drops persistent editors, and inserted rows have none, so both events reopen
    // the comment memos.
    connect(shown, &QAbstractItemModel::modelReset, this, &TdlgOrderDetail::openCommentCells);
    connect(shown, &QAbstractItemModel::rowsInserted, this, &TdlgOrderDetail::openCommentCells);
    openCommentCells();

    lblShipped = new QLabel(QStringLiteral("Shipped via unknown "), Panel);
    lblShipped->setObjectName(QStringLiteral("lblShipped"));
    applyLabelLook(*lblShipped, look);
    QFont strong = lblShipped->font();
    strong.setBold(true);
    lblShipped->setFont(strong);
    lblShipped->hide();
    URLLabel = new QLabel(Panel);
    URLLabel->setObjectName(QStringLiteral("URLLabel"));
    // A link colour that stays readable on the panel's gradient, dark or light.
    const bool darkPanel = Panel->readableTextColor() == QColor(Qt::white);
    // The href is ignored by URLLabelClick, which opens the text held in the hidden lblURL.
    URLLabel->setText(QStringLiteral("<a href=\"track\" style=\"color:%1\">Click for track &amp; Trace</a>")
                          .arg(darkPanel ? QStringLiteral("#9cc9ff") : QStringLiteral("#0645ad")));
    URLLabel->setAccessibleName(QStringLiteral("Click for track & Trace"));
    URLLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    applyLabelLook(*URLLabel, look);
    URLLabel->hide();
    connect(URLLabel, &QLabel::linkActivated, this, &TdlgOrderDetail::URLLabelClick);
    lblURL = new QLabel(Panel);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblURL->hide();

    cxMemo1 = new QPlainTextEdit(Panel);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setTabChangesFocus(true);
    cxMemo1->setFont(shopFont(look, LabelPixelSize));
    cxMemo1->setMaximumHeight(70);
    lblNewComment = label(QStringLiteral("New status comment :"), cxMemo1);
    btnComment = new ui::ThemedButton(QStringLiteral("Add comment"), Panel);
    btnComment->setObjectName(QStringLiteral("btnComment"));
    RzButton1 = new ui::ThemedButton(QStringLiteral("OK / Close"), Panel);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    for (ui::ThemedButton* b : {btnComment, RzButton1}) {
        applyButtonLook(*b, look);
        b->setMinimumHeight(30);
        b->setMinimumWidth(120);
        b->setAutoDefault(false);
    }
    // Only the OK button is the default; auto-default is off for both buttons.
    RzButton1->setDefault(true);
    connect(btnComment, &QPushButton::clicked, this, &TdlgOrderDetail::btnCommentClick);
    connect(RzButton1, &QPushButton::clicked, this, &TdlgOrderDetail::RzButton1Click);

    auto* historyTitle = new QLabel(QStringLiteral("Order history :"), Panel);
    historyTitle->setBuddy(HistoryView);
    applyLabelLook(*historyTitle, look);
    auto* shipping = new QHBoxLayout;
    shipping->addWidget(lblShipped);
    shipping->addSpacing(16);
    shipping->addWidget(URLLabel);
    shipping->addStretch();
    auto* comment = new QHBoxLayout;
    comment->addWidget(cxMemo1, 1);
    comment->addWidget(btnComment, 0, Qt::AlignBottom);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(historyTitle);
    right->addWidget(HistoryView, 1);
    right->addLayout(shipping);
    right->addWidget(lblNewComment);
    right->addLayout(comment);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addLayout(fields, 2);
    columns->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzButton1);
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Staff add comments and may correct the delivery instruction.
    lblNewComment->setVisible(m_staff);
    cxMemo1->setVisible(m_staff);
    btnComment->setVisible(m_staff);
    if (m_staff)
        memoDeliveryInstr->setReadOnly(false);
    prepareTrackAndTrace(zip, sites);
    // The height is capped by the screen's height and kept at least 1: on a screen 600 pixels
    // high, the dialog is at most 600 pixels tall.
    setFixedSize(DesignWidth, std::min(DesignHeight, std::max(1, sys::screenSize().height())));
}

void TdlgOrderDetail::openCommentCells()
{
    QAbstractItemModel* m = HistoryView->model();
    // Tab goes through the comments top to bottom, whichever was opened first.
    QWidget* before = HistoryView;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex cell = m->index(r, CommentsColumn);
        HistoryView->openPersistentEditor(cell);
        // A row whose editor did not open is skipped, and the chain continues from the previous
        // memo.
        if (QWidget* memo = HistoryView->indexWidget(cell)) {
            QWidget::setTabOrder(before, memo);
            before = memo;
        }
    }
}

void TdlgOrderDetail::prepareTrackAndTrace(const QString& zip, const orders::CarrierSites& sites)
{
    // With no history, the shipping caption and link stay hidden.
    if (!m_history.isOpen() || m_history.isEmpty())
        return;
    // The last record in the query's order is the one used for the tracking lookup.
    const int last = m_history.recordCount() - 1;
    const orders::TrackAndTrace t = orders::trackAndTrace(
        m_history.stringAt(last, m_history.fieldIndex(QStringLiteral("order_status_code"))),
        m_history.stringAt(last, m_history.fieldIndex(QStringLiteral("comments"))), zip, sites);
    // Not shipped leaves both labels hidden. Shipped without a link shows the caption only.
    if (!t.shipped)
        return;
    lblShipped->setText(t.shippedCaption);
    lblShipped->show();
    if (!t.link.isEmpty()) {
        lblURL->setText(t.link);
        URLLabel->setToolTip(t.link);
        URLLabel->show();
    }
}

void TdlgOrderDetail::URLLabelClick()
{
    if (!lblURL->text().isEmpty())
        ShowBrowseDialog(this, lblURL->text());
}

void TdlgOrderDetail::btnCommentClick()
{
    orders::StaffComment c;
    c.text = cxMemo1->toPlainText();
    // The order id and status come from the last history record; with no history, they fall back
    // to the order's own fields.
    if (!m_history.isEmpty()) {
        const int last = m_history.recordCount() - 1;
        c.orderId = m_history.valueAt(last, m_history.fieldIndex(QStringLiteral("order_id"))).toLongLong();
        c.statusCode = m_history.stringAt(last, m_history.fieldIndex(QStringLiteral("order_status_code")));
    } else {
        c.orderId = m_order.field(QStringLiteral("order_id")).asInt64();
        c.statusCode = m_order.field(QStringLiteral("order_status")).asString();
    }
    // The text is sent as typed; an empty one is not stopped here, so addStaffComment decides.
    const orders::ActionResult r = orders::addStaffComment(m_history.connection(), c,
                                                           orders::actingUserOf(session().user()), sys::now());
    // On failure the typed text stays in the box so it can be sent again.
    if (!r.done()) {
        ShowMessageDialog(this, r.message);
        return;
    }
    cxMemo1->clear();
    // After the refresh, the query moves to its last record and the grid scrolls to the bottom, so
    // the newly added comment is in view.
    m_history.refresh();
    m_history.last();
    HistoryView->scrollToBottom();
}

void TdlgOrderDetail::RzButton1Click()
{
    // Both sides are in display form, so an untouched text stored with CRLF endings is not seen as
    // changed. The new text is saved back with bare carriage returns.
    if (m_staff && memoDeliveryInstr->toPlainText() != forDisplay(m_storedDeliveryInstr)) {
        const orders::ActionResult r = orders::saveDeliveryInstructions(
            m_order.connection(), m_order.field(QStringLiteral("order_id")).asInt64(), m_storedDeliveryInstr,
            forStorage(memoDeliveryInstr->toPlainText()), orders::actingUserOf(session().user()));
        // A failed save is reported, but the dialog still closes and the edit is lost.
        if (!r.done())
            ShowMessageDialog(this, r.message);
    }
    done(mrOk);
}

// Escape and the window's close button take the same path as OK, so the dialog always ends with
// mrOk and a staff edit is saved.
void TdlgOrderDetail::reject()
{
    RzButton1Click();
}

orders::CarrierSites carrierSites()
{
    // Without MainForm no settings are read. Otherwise each carrier falls back to its default when
    // its setting is absent.
    orders::CarrierSites sites = orders::CarrierSites::defaults();
    if (!MainForm)
        return sites;
    const sys::Settings settings(MainForm->editionKey());
    sites.bpost = settings.stringValue(QLatin1String(orders::CarrierSites::BpostSetting), sites.bpost);
    sites.dpd = settings.stringValue(QLatin1String(orders::CarrierSites::DpdSetting), sites.dpd);
    sites.ups = settings.stringValue(QLatin1String(orders::CarrierSites::UpsSetting), sites.ups);
    return sites;
}

void ShowOrderDetailDialog(QWidget* owner)
{
    const QString role = session().user().role;
    // The postcode comes from qryOrders' current record. The two queries passed in are used as
    // they are, without being opened or refreshed here.
    const QString zip = MainData->qryOrders.value(QStringLiteral("zip")).toString();
    TdlgOrderDetail dialog(owner, currentLook(), MainData->tblOrders, MainData->dbOrderStatus, role, zip,
                           carrierSites());
    ui::runModal(dialog);
}

} // namespace zuk
