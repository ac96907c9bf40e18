/*
 * The address book screen: a search box, a grid over the shared MainData->dbAddress query, a
 * detail panel for that query's current row, and buttons to move through, add, edit, delete and
 * copy addresses, to move stock or to go on to checkout. Because checkout reads the same shared
 * query, the row chosen here is the one that gets used. The detail panel follows the query through
 * its signals to showCurrentRow; every move through the buttons or the grid ends in afterMove,
 * which sets the state of the checkout buttons. Which buttons are visible or enabled comes from
 * AddressBook::layout, based on role, edition, cart state and screen height.
 */
#include "shop/TfrmAddresses.h"

#include "db/DatasetModel.h"
#include "db/Field.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "shop/TdlgCopyAddress.h"
#include "shop/TdlgExternalWarehouse.h"
#include "shop/TdlgNewAddress.h"
#include "shop/core/AddressBook.h"
#include "shop/core/ShopContext.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace zuk {

namespace {

QString currentRole()
{
    return session().user().role;
}

int currentUserId()
{
    return session().user().id;
}

int currentRegion()
{
    return session().region();
}

// Lower-cased edition key, or an empty string when there is no main form.
QString currentEdition()
{
    return MainForm ? MainForm->editionKey().toLower() : QString();
}

// A closed cart counts as 0 lines, so the layout rules treat it as empty.
int cartLines()
{
    db::Query& cart = MainData->dbShoppingCart;
    return cart.isOpen() ? cart.recordCount() : 0;
}

ui::ThemedButton* makeButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* makeLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TfrmAddresses::TfrmAddresses(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("frmAddresses"));
    buildControls();
}

// Only creates widgets, layouts and connections; loading the list and deciding visibility is left
// to Initialize.
void TfrmAddresses::buildControls()
{
    const Look& look = currentLook();

    lblSearch = makeLabel(QStringLiteral("Search-filter :"), QStringLiteral("lblSearch"), Panel);
    SearchEdit = new QLineEdit(Panel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setMinimumWidth(320);
    lblSearch->setBuddy(SearchEdit);
    TimerSlowSearch = new QTimer(this);
    TimerSlowSearch->setObjectName(QStringLiteral("TimerSlowSearch"));
    // Each text change calls start() again, which restarts the countdown, and the handler stops
    // the timer first thing. For example, typing "a" and then "b" within the delay gives a single
    // search, for "ab".
    TimerSlowSearch->setSingleShot(false);
    TimerSlowSearch->setInterval(sys::searchDelay(shop::AddressBook::SearchDelayMs));

    Grid = new ui::Grid(Panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    GridModel = new db::DatasetModel(
        &MainData->dbAddress,
        {db::gridColumn(QStringLiteral("company"), QStringLiteral("Company"), 260),
         db::gridColumn(QStringLiteral("kontakt"), QStringLiteral("Contact"), 220),
         db::gridColumn(QStringLiteral("address_type_name"), QStringLiteral("Reference"))},
        this);
    Grid->setModel(GridModel);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // The grid is read-only; addresses change only through the dialogs and the delete button.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyGridLook(*Grid, look);

    // The detail panel: the chosen address, in a lighter box so it reads on any gradient.
    auto* detail = new QFrame(Panel);
    detail->setObjectName(QStringLiteral("DetailPanel"));
    detail->setFixedWidth(380);
    detail->setStyleSheet(
        QStringLiteral("#DetailPanel { background: rgba(255,255,255,235); border-radius: 6px; }"
                       "#DetailPanel QLabel { color: #202020; }"));
    btnCheckoutExtra = makeButton(QStringLiteral("Next"), QStringLiteral("btnCheckoutExtra"), detail);
    // Stays hidden unless Initialize finds that the layout calls for it.
    btnCheckoutExtra->setVisible(false);
    cxLabel1 = makeLabel(QStringLiteral("Currently selected Address :"), QStringLiteral("cxLabel1"), detail);
    QFont heading = shopFont(look, 15);
    heading.setBold(true);
    cxLabel1->setFont(heading);

    lblCompany = makeLabel({}, QStringLiteral("lblCompany"), detail);
    lblKontakt = makeLabel({}, QStringLiteral("lblKontakt"), detail);
    lblPhone = makeLabel({}, QStringLiteral("lblPhone"), detail);
    lblFax = makeLabel({}, QStringLiteral("lblFax"), detail);
    lblAddress1 = makeLabel({}, QStringLiteral("lblAddress1"), detail);
    lblAddress2 = makeLabel({}, QStringLiteral("lblAddress2"), detail);
    lblZipCity = makeLabel({}, QStringLiteral("lblZipCity"), detail);
    cxLabel7 = makeLabel({}, QStringLiteral("cxLabel7"), detail);
    lblEmail = makeLabel({}, QStringLiteral("lblEmail"), detail);
    lblRef = makeLabel({}, QStringLiteral("lblRef"), detail);
    for (QLabel* l : {lblCompany, lblKontakt, lblPhone, lblFax, lblAddress1, lblAddress2, lblZipCity,
                      cxLabel7, lblEmail, lblRef}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
    }
    cxLabel9 = makeLabel(QStringLiteral("Extra text Sendercomment :"), QStringLiteral("cxLabel9"), detail);
    cxDBMemo1 = new QPlainTextEdit(detail);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setReadOnly(true);
    cxDBMemo1->setTabChangesFocus(true); // Tab goes on past it, not into it
    cxDBMemo1->setMaximumHeight(130);
    // Mouse events reach the viewport, not the QPlainTextEdit itself, so the filter watches the
    // viewport; a click there moves focus to "Edit Address".
    cxDBMemo1->viewport()->installEventFilter(this);
    cxLabel9->setBuddy(cxDBMemo1);

    btnCheckOut = makeButton(QStringLiteral("Next"), QStringLiteral("btnCheckOut"), detail);
    btnCheckOut->setMinimumHeight(56);
    // Disabled until a row is chosen; afterMove or a search enables it.
    btnCheckOut->setEnabled(false);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    const std::pair<const char*, QLabel*> rows[] = {
        {"Company :", lblCompany},  {"", lblKontakt},  {"Phone :", lblPhone}, {"Fax :", lblFax},
        {"Address :", lblAddress1}, {"", lblAddress2}, {"", lblZipCity},      {"", cxLabel7},
        {"Email : ", lblEmail},     {"Ref :", lblRef}};
    for (const auto& [caption, value] : rows) {
        auto* c = new QLabel(QString::fromLatin1(caption), detail);
        applyLabelLook(*c, look);
        applyLabelLook(*value, look);
        form->addRow(c, value);
    }

    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(16, 14, 16, 14);
    detailLayout->setSpacing(8);
    detailLayout->addWidget(btnCheckoutExtra);
    detailLayout->addWidget(cxLabel1);
    detailLayout->addLayout(form);
    detailLayout->addSpacing(6);
    detailLayout->addWidget(cxLabel9);
    detailLayout->addWidget(cxDBMemo1);
    detailLayout->addStretch(1);
    detailLayout->addWidget(btnCheckOut);

    btnNewAddress = makeButton(QStringLiteral("New Address"), QStringLiteral("btnNewAddress"), Panel);
    cxButton1 = makeButton(QStringLiteral("Prior"), QStringLiteral("cxButton1"), Panel);
    cxButton2 = makeButton(QStringLiteral("Next"), QStringLiteral("cxButton2"), Panel);
    btnEditAddress = makeButton(QStringLiteral("Edit Address"), QStringLiteral("btnEditAddress"), Panel);
    cxButton3 = makeButton(QStringLiteral("Delete Address"), QStringLiteral("cxButton3"), Panel);
    btnMoveStock =
        makeButton(QStringLiteral("Move stock to external warehouse"), QStringLiteral("btnMoveStock"), Panel);
    btnMoveStock->setVisible(false);
    btnMoveStock->setEnabled(false);
    btnCopyAddress =
        makeButton(QStringLiteral("Copy Address to other user"), QStringLiteral("btnCopyAddress"), Panel);
    btnCopyAddress->setVisible(false);
    for (ui::ThemedButton* b : {btnNewAddress, cxButton1, cxButton2, btnEditAddress, cxButton3})
        b->setMinimumWidth(100);

    auto* top = new QHBoxLayout;
    top->addWidget(lblSearch);
    top->addWidget(SearchEdit, 1);
    top->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addWidget(Grid, 1);
    middle->addWidget(detail);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (ui::ThemedButton* b : {btnNewAddress, cxButton1, cxButton2, btnEditAddress, cxButton3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnMoveStock);
    buttons->addWidget(btnCopyAddress);

    auto* outer = new QVBoxLayout(Panel);
    // Room at the bottom right for the inherited "Back (F5)".
    outer->setContentsMargins(14, 12, 14, 34);
    outer->setSpacing(10);
    outer->addLayout(top);
    outer->addLayout(middle, 1);
    outer->addLayout(buttons);

    connect(SearchEdit, &QLineEdit::textChanged, this, &TfrmAddresses::SearchEditChange);
    connect(TimerSlowSearch, &QTimer::timeout, this, &TfrmAddresses::TimerSlowSearchTimer);
    // Both a click and activation on a row lead to the same handler.
    connect(Grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { GridDBTableView1CellClick(index.row()); });
    // Enter on a row chooses it, as a click does.
    connect(Grid, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { GridDBTableView1CellClick(index.row()); });
    connect(cxButton1, &QPushButton::clicked, this, &TfrmAddresses::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TfrmAddresses::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TfrmAddresses::cxButton3Click);
    connect(btnNewAddress, &QPushButton::clicked, this, &TfrmAddresses::btnNewAddressClick);
    connect(btnEditAddress, &QPushButton::clicked, this, &TfrmAddresses::btnEditAddressClick);
    connect(btnMoveStock, &QPushButton::clicked, this, &TfrmAddresses::btnMoveStockClick);
    connect(btnCheckOut, &QPushButton::clicked, this, &TfrmAddresses::btnCheckOutClick);
    connect(btnCheckoutExtra, &QPushButton::clicked, this, &TfrmAddresses::btnCheckoutExtraClick);
    connect(btnCopyAddress, &QPushButton::clicked, this, &TfrmAddresses::btnCopyAddressClick);

    db::Query& list = MainData->dbAddress;
    // All four list signals refresh the detail panel, so it follows moves, edits, deletions and
    // reloads, including the refresh that ShowNewAddressDialog performs.
    connect(&list, &db::Dataset::currentRowChanged, this, &TfrmAddresses::showCurrentRow);
    connect(&list, &db::Dataset::rowDataChanged, this, &TfrmAddresses::showCurrentRow);
    connect(&list, &db::Dataset::rowRemoved, this, &TfrmAddresses::showCurrentRow);
    connect(&list, &db::Dataset::reset, this, &TfrmAddresses::showCurrentRow);
}

// Computes the layout with the cart's real open state, loads the shared list for the session's
// role, region and user, and opens or refreshes the ship countries that the country label is
// looked up in. It ends with showCurrentRow because the list may just have been reloaded.
void TfrmAddresses::Initialize()
{
    const Look& look = currentLook();
    const QString role = currentRole();
    const shop::AddressBookLayout layout = shop::AddressBook::layout(
        role, currentEdition(), MainData->dbShoppingCart.isOpen(), cartLines(), sys::screenSize().height());
    // On a low screen the top "Next" stands above the detail panel; the label follows it there.
    btnCheckoutExtra->setVisible(layout.checkoutExtraVisible);

    // The shared list itself, so that checkout ships to the row chosen here.
    shop::AddressBook::initialize(MainData->dbAddress, role, currentRegion(), currentUserId());
    if (MainData->dbShipCountry.isOpen())
        MainData->dbShipCountry.refresh();
    else
        MainData->dbShipCountry.open();

    btnMoveStock->setVisible(layout.moveStockVisible);
    btnCopyAddress->setVisible(layout.copyAddressVisible);
    cxLabel9->setVisible(layout.senderCommentVisible);
    cxDBMemo1->setVisible(layout.senderCommentVisible);
    showMoveStockState();

    // The inherited btnSluiten gets the same look as the screen's own buttons.
    for (ui::ThemedButton* b : {cxButton1, cxButton2, cxButton3, btnEditAddress, btnSluiten, btnNewAddress,
                                btnCheckoutExtra, btnCopyAddress})
        applyButtonLook(*b, look);
    applyButtonLook(*btnCheckOut, look);
    btnCheckOut->setFont(shopFont(look, 20));
    for (QLabel* l : {cxLabel9, lblSearch})
        applyLabelLook(*l, look);
    SearchEdit->setFont(shopFont(look, LabelPixelSize));

    showCurrentRow();
    SearchEdit->setFocus();
    PanelEnter();
}

void TfrmAddresses::ScopeChanged()
{
    // A region of 0 or less closes the screen with a message.
    if (currentRegion() <= 0) {
        closeWithWord(shop::addressBookClosedByScopeMessage());
        return;
    }
    // As Initialize: the new region's list, without the search, and "Next" waits for a choice.
    TimerSlowSearch->stop();
    {
        // The blocker keeps clear() from emitting textChanged, which would restart the timer and
        // run a search over the freshly loaded list.
        const QSignalBlocker quiet(SearchEdit);
        SearchEdit->clear();
    }
    shop::AddressBook::initialize(MainData->dbAddress, currentRole(), currentRegion(), currentUserId());
    // "Next" is disabled but keeps its themed colours until a row is chosen.
    setCheckoutState(false, true);
    showMoveStockState();
    PanelEnter();
    showCurrentRow();
}

void TfrmAddresses::TabActivated()
{
    showMoveStockState();
    PanelEnter();
}

// Staff may send the cart's goods away only while the cart holds lines.
void TfrmAddresses::showMoveStockState()
{
    // With the cart closed the button keeps its previous state; otherwise the layout is computed
    // with the cart known to be open.
    if (!MainData->dbShoppingCart.isOpen())
        return;
    const shop::AddressBookLayout layout =
        shop::AddressBook::layout(currentRole(), currentEdition(), true, cartLines(), sys::screenSize().height());
    btnMoveStock->setEnabled(layout.moveStockEnabled);
    // Only an enabled button is given the themed look again; a disabled one keeps whatever look it
    // already had.
    if (layout.moveStockEnabled)
        applyButtonLook(*btnMoveStock, currentLook());
}

void TfrmAddresses::PanelEnter()
{
    // Shows or hides the checkout button according to the current number of cart lines.
    btnCheckOut->setVisible(shop::AddressBook::checkoutVisibleOnEnter(cartLines()));
}

void TfrmAddresses::SearchEditChange()
{
    TimerSlowSearch->start();
}

void TfrmAddresses::TimerSlowSearchTimer()
{
    // Stopping here lets the repeating timer fire only once per pause in typing.
    TimerSlowSearch->stop();
    shop::AddressBook::applySearch(MainData->dbAddress, SearchEdit->text());
    // Whether checkout is allowed after the search depends on the cart and on how many addresses
    // the search left.
    const shop::CheckoutButtonState s = shop::AddressBook::checkoutAfterSearch(
        MainData->dbShoppingCart.isOpen(), cartLines(), MainData->dbAddress.recordCount());
    // The themed look comes back only with a move; a search shows the plain button.
    setCheckoutState(false, false);
    btnCheckOut->setEnabled(s.enabled);
}

void TfrmAddresses::setCheckoutState(bool enabled, bool themed)
{
    btnCheckOut->setEnabled(enabled);
    if (themed) {
        applyButtonLook(*btnCheckOut, currentLook());
    } else {
        // The plain colours used when the themed look is off; the 20-pixel font is applied again
        // below in both cases.
        btnCheckOut->setColors({QColor(), QColor(), QColor(Qt::black), QColor(Qt::black)});
    }
    btnCheckOut->setFont(shopFont(currentLook(), 20));
}

void TfrmAddresses::afterMove()
{
    // The themed look and the enabled state both come from checkoutAfterMove, and the extra "Next"
    // is enabled alongside.
    const shop::CheckoutButtonState s = shop::AddressBook::checkoutAfterMove();
    setCheckoutState(s.enabled, s.themed);
    btnCheckoutExtra->setEnabled(true);
    applyButtonLook(*btnCheckoutExtra, currentLook());
}

void TfrmAddresses::GridDBTableView1CellClick(int row)
{
    // Grid rows count from 0 and setRecNo from 1, so row 2 selects record 3. An out-of-range row
    // leaves the list where it is, but afterMove still runs.
    if (row >= 0 && row < MainData->dbAddress.recordCount())
        MainData->dbAddress.setRecNo(row + 1);
    afterMove();
}

void TfrmAddresses::cxButton1Click()
{
    MainData->dbAddress.prior();
    afterMove();
}

void TfrmAddresses::cxButton2Click()
{
    MainData->dbAddress.next();
    afterMove();
}

void TfrmAddresses::cxButton3Click()
{
    db::Query& list = MainData->dbAddress;
    if (!list.isOpen() || list.isEmpty())
        return;
    // Asks with the current row's company in the question. On yes, remove() fires rowRemoved,
    // which refreshes the detail panel.
    if (ShowYesNoDialog(this, shop::AddressBook::deleteQuestion(list.value(QStringLiteral("company"))), true))
        list.remove();
}

void TfrmAddresses::btnNewAddressClick()
{
    // The dialog's result is not needed here: the list and its signals already show the outcome.
    ShowNewAddressDialog(this, true);
    showSearchInForce();
}

void TfrmAddresses::btnEditAddressClick()
{
    if (MainData->dbAddress.isOpen() && !MainData->dbAddress.isEmpty())
        ShowNewAddressDialog(this, false);
    showSearchInForce();
}

void TfrmAddresses::showSearchInForce()
{
    // The dialog lifts a search that would hide the saved row; the box then shows none either.
    if (MainData->dbAddress.filterSQL().isEmpty() && !SearchEdit->text().isEmpty()) {
        TimerSlowSearch->stop();
        const QSignalBlocker quiet(SearchEdit);
        SearchEdit->clear();
    }
}

void TfrmAddresses::btnMoveStockClick()
{
    // The search text is handed to the warehouse dialog, and checkout opens only when that dialog
    // returns true.
    if (ShowExternalWarehouseDialog(this, SearchEdit->text()))
        clickCheckOut1();
}

void TfrmAddresses::btnCheckOutClick()
{
    clickCheckOut1();
}

void TfrmAddresses::btnCheckoutExtraClick()
{
    clickCheckOut1();
}

void TfrmAddresses::btnCopyAddressClick()
{
    // Closing and reopening reloads the user list before the copy dialog reads it.
    MainData->dbUsers.close();
    MainData->dbUsers.open();
    ShowCopyAddressesDialog(this);
}

void TfrmAddresses::clickCheckOut1()
{
    // The tab host this frame lives in opens checkout (or shows its open tab).
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<WorkTabs*>(w)) {
            tabs->openScreen(QStringLiteral("TfrmCheckOut"));
            return;
        }
    }
}

// Looks up the name of m_countryCode with a linear scan of the ship countries. An empty code, a
// closed query, a missing column or no match leaves the label empty.
void TfrmAddresses::cxDBLookupComboBox1PropertiesChange()
{
    QString name;
    db::Query& countries = MainData->dbShipCountry;
    if (countries.isOpen() && !m_countryCode.isEmpty()) {
        const int code = countries.fieldIndex(QStringLiteral("country_3_code"));
        const int text = countries.fieldIndex(QStringLiteral("country_name"));
        for (int row = 0; code >= 0 && text >= 0 && row < countries.recordCount(); ++row) {
            if (countries.stringAt(row, code) == m_countryCode) {
                name = countries.stringAt(row, text);
                break;
            }
        }
    }
    cxLabel7->setText(name);
}

void TfrmAddresses::cxDBMemo1Click()
{
    btnEditAddress->setFocus();
}

bool TfrmAddresses::eventFilter(QObject* watched, QEvent* event)
{
    // Passes the event on afterwards, so the memo still handles the release itself.
    if (watched == cxDBMemo1->viewport() && event->type() == QEvent::MouseButtonRelease)
        cxDBMemo1Click();
    return TfrmZUKFrame::eventFilter(watched, event);
}

void TfrmAddresses::showCurrentRow()
{
    db::Query& list = MainData->dbAddress;
    // With no current row, every label and the memo are cleared.
    const bool has = list.isOpen() && !list.isEmpty() && list.currentRow() >= 0;
    auto text = [&](const char* column) {
        return has ? list.value(QLatin1String(column)).toString() : QString();
    };
    lblCompany->setText(text("company"));
    lblKontakt->setText(text("kontakt"));
    lblPhone->setText(text("phone_1"));
    lblFax->setText(text("fax"));
    lblAddress1->setText(text("address_1"));
    lblAddress2->setText(text("address_2"));
    // Zip and city are joined with two spaces and then trimmed, so zip "1234" with an empty city
    // shows just "1234".
    lblZipCity->setText((text("zip") + QStringLiteral("  ") + text("city")).trimmed());
    lblEmail->setText(text("user_email"));
    lblRef->setText(text("address_type_name"));
    cxDBMemo1->setPlainText(text("sendercomment"));
    const QString code = text("country");
    // The scan runs only when the code changes, or when the label is still empty, for example
    // because the country list was not yet loaded last time.
    if (code != m_countryCode || cxLabel7->text().isEmpty()) {
        m_countryCode = code;
        cxDBLookupComboBox1PropertiesChange();
    }
}

} // namespace zuk
