/*
 * Shows the shared user list and the address list in two read-only grids, and copies the listed
 * addresses to the one user marked. Both grid models are built directly on the main data's dbUsers
 * and dbAddress datasets. The click handler therefore reads the marked user's id and name from
 * dbUsers at the grid's row number. AddressCopy judges the selection count, words the question and
 * the result, and runs the copy under the logged-in user's role.
 */
#include "shop/TdlgCopyAddress.h"
#include "shell/Session.h"

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/core/AddressCopy.h"
#include "shop/core/AddressError.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuk {

namespace {

// The logged-in user's role: the acting user of the copy.
QString actingRole()
{
    return session().user().role;
}

} // namespace

TdlgCopyAddresses::TdlgCopyAddresses(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dlgCopyAddresses"));
    setWindowTitle(QStringLiteral("Copy Addresses to other user"));

    auto* usersLabel = new QLabel(QStringLiteral("Users :"), this);
    UserView = new ui::Grid(this);
    UserView->setObjectName(QStringLiteral("UserView"));
    // The user grid shows only these four columns; the address grid below is built without a
    // column list.
    UserModel =
        new db::DatasetModel(&MainData->dbUsers,
                             {db::gridColumn(QStringLiteral("name"), QStringLiteral("name"), 200),
                              db::gridColumn(QStringLiteral("username"), QStringLiteral("username"), 150),
                              db::gridColumn(QStringLiteral("email"), QStringLiteral("email"), 240),
                              db::gridColumn(QStringLiteral("function"), QStringLiteral("function"))},
                             this);
    UserView->setModel(UserModel);
    // Several may be marked; the copy asks for exactly one.
    UserView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UserView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UserView->horizontalHeader()->setStretchLastSection(true);
    UserView->clearSelection();
    // The grids keep the program's rows and selection colours, so the chosen user shows.
    applyGridLook(*UserView, currentLook());
    usersLabel->setBuddy(UserView);

    auto* addressesLabel = new QLabel(QStringLiteral("Addresses to copy :"), this);
    AddressView = new ui::Grid(this);
    AddressView->setObjectName(QStringLiteral("AddressView"));
    AddressModel = new db::DatasetModel(&MainData->dbAddress, this);
    AddressView->setModel(AddressModel);
    AddressView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyGridLook(*AddressView, currentLook());
    addressesLabel->setBuddy(AddressView);

    auto* hint = new QLabel(QStringLiteral("Please select 1 user to copy these addresses to"), this);
    cxButton2 = new QPushButton(QStringLiteral("Copy addresses to this user"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    for (QPushButton* b : {cxButton1, cxButton2}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    connect(cxButton2, &QPushButton::clicked, this, &TdlgCopyAddresses::cxButton2Click);
    connect(cxButton1, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch(1);
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->addWidget(usersLabel);
    outer->addWidget(UserView, 1);
    outer->addSpacing(6);
    outer->addWidget(addressesLabel);
    outer->addWidget(AddressView, 1);
    outer->addLayout(buttons);
    resize(900, 620);
}

void TdlgCopyAddresses::cxButton2Click()
{
    const QModelIndexList selected = UserView->selectionModel()->selectedRows();
    // A non-empty message means the number of marked rows is not accepted. The dialog then stays
    // open so the user can change the marking.
    const QString refusal = shop::AddressCopy::selectionMessage(static_cast<int>(selected.size()));
    if (!refusal.isEmpty()) {
        ShowMessageDialog(this, refusal);
        return;
    }
    db::Query& users = MainData->dbUsers;
    // The marked grid row is used as a row of dbUsers, the dataset the grid's model was built on.
    // With exactly one row marked, first() is that user.
    const int row = selected.first().row();
    const int userId = users.valueAt(row, users.fieldIndex(QStringLiteral("id"))).toInt();
    const QString name = users.stringAt(row, users.fieldIndex(QStringLiteral("name")));
    // Only a yes runs the copy; a no still falls through to closing the dialog below.
    if (ShowYesNoDialog(this, shop::AddressCopy::question(name), false)) {
        try {
            // The ids are taken from the address list as the address book lists it at this moment.
            const shop::AddressCopyResult result =
                shop::AddressCopy::copy(MainData->MyConnection, actingRole(), userId,
                                        shop::AddressCopy::listedIds(MainData->dbAddress));
            ShowMessageDialog(this, shop::AddressCopy::resultMessage(result));
        } catch (const shop::AddressError& error) {
            ShowMessageDialog(this, error.message());
        }
    }
    // Reached after yes or no, and after success or an AddressError. In each of those cases the
    // dialog closes with mrOk; only a selection refusal keeps it open.
    done(mrOk);
}

void ShowCopyAddressesDialog(QWidget* owner)
{
    // The dialog lives on the stack and is destroyed when runModal returns; the result is not
    // used.
    TdlgCopyAddresses dialog(owner);
    ui::runModal(dialog);
}

} // namespace zuk
