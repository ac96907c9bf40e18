/*
 * Shows the user's quick lists beside the items of the current list, as two grids over the shared
 * datasets MainData->dbQuickLists and dbQuickListItems. Each button reads the current row of its
 * dataset, hands the change to shop::QuickListRules for the session user, and then refreshes that
 * dataset so the grids show the result. Initialize applies the current look after construction,
 * and resizeEvent places every control by hand.
 */
#include "shop/TfrmQuickLists.h"
#include "shell/Session.h"

#include "db/DatasetModel.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/TdlgEditQuickListDescription.h"
#include "shop/core/CartError.h"
#include "shop/core/QuickListRules.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>

namespace zuk {

namespace {

// "Permanent" as a check box: ticked for 'Y'.
class PermanentColumn : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only column 1 (permanent) is changed: its raw text becomes a check state, and its display
    // text is blanked so that only the box shows.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() != 1)
            return QIdentityProxyModel::data(index, role);
        // Any text other than exactly "Y" shows as unticked, including an empty value and a
        // lowercase "y".
        const bool yes = QIdentityProxyModel::data(index, Qt::DisplayRole).toString() == QLatin1String("Y");
        if (role == Qt::CheckStateRole)
            return yes ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::AccessibleTextRole) // a box shows no text; tools name it by its column
            return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole);
        return QIdentityProxyModel::data(index, role);
    }
};

int userId()
{
    return session().user().id;
}

QString userOptions()
{
    return session().user().opties;
}

} // namespace

TfrmQuickLists::TfrmQuickLists(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("TfrmQuickLists"));
    lblLists = new QLabel(QStringLiteral("QuickLists"), Panel);
    lblContent = new QLabel(QStringLiteral("Content"), Panel);
    QuicklistView = new ui::Grid(Panel);
    QuicklistView->setObjectName(QStringLiteral("QuicklistView"));
    // The list grid sees this model only through PermanentColumn, so the permanent field is drawn
    // as a check box.
    auto* listModel = new db::DatasetModel(
        &MainData->dbQuickLists,
        {{QStringLiteral("description"), QStringLiteral("Name Quicklist"), 300,
          Qt::AlignLeft | Qt::AlignVCenter, QString(), true},
         {QStringLiteral("permanent"), QStringLiteral("Permanent"), 80, Qt::AlignCenter, QString(), true}},
        this);
    auto* permanent = new PermanentColumn(this);
    permanent->setSourceModel(listModel);
    QuicklistView->setModel(permanent);
    QuickListItemView = new ui::Grid(Panel);
    QuickListItemView->setObjectName(QStringLiteral("QuickListItemView"));
    QuickListItemView->setModel(new db::DatasetModel(
        &MainData->dbQuickListItems,
        {{QStringLiteral("sku"), QStringLiteral("SKU"), 160, Qt::AlignLeft | Qt::AlignVCenter, QString(),
          true},
         {QStringLiteral("quantity"), QStringLiteral("Quantity"), 80, Qt::AlignCenter, QString(), true},
         {QStringLiteral("description"), QStringLiteral("Description"), 300, Qt::AlignLeft | Qt::AlignVCenter,
          QString(), true}},
        this));
    // Both grids stretch their last column to the full width and show no row numbers.
    for (ui::Grid* g : {QuicklistView, QuickListItemView}) {
        g->horizontalHeader()->setStretchLastSection(true);
        g->verticalHeader()->hide();
    }
    btnDeleteQuicklist = new ui::ThemedButton(QStringLiteral("Delete selected Quicklist"), Panel);
    btnDeleteQuicklist->setObjectName(QStringLiteral("btnDeleteQuicklist"));
    btnDeleteLines = new ui::ThemedButton(QStringLiteral("Delete selected item"), Panel);
    btnDeleteLines->setObjectName(QStringLiteral("btnDeleteLines"));
    cxButton1 = new ui::ThemedButton(QStringLiteral("Edit Name"), Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(btnDeleteQuicklist, &QPushButton::clicked, this, &TfrmQuickLists::btnDeleteQuicklistClick);
    connect(btnDeleteLines, &QPushButton::clicked, this, &TfrmQuickLists::btnDeleteLinesClick);
    connect(cxButton1, &QPushButton::clicked, this, &TfrmQuickLists::cxButton1Click);
}

void TfrmQuickLists::Initialize()
{
    const Look& look = currentLook();
    for (ui::ThemedButton* b : {btnDeleteQuicklist, btnDeleteLines, cxButton1, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : {lblLists, lblContent}) {
        applyLabelLook(*l, look);
        l->setFont(shopFont(look, 15));
    }
    for (ui::Grid* g : {QuicklistView, QuickListItemView}) {
        applyGridLook(*g, look);
        g->setFont(shopFont(look, 12));
    }
}

void TfrmQuickLists::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    const int h = height();
    const int w = width();
    // The list side gets half the width that is left after 40 px of margins, capped at 420 px. A
    // width of 1000 gives 420; a width of 600 gives 280.
    const int listW = std::min(420, (w - 40) / 2);
    lblLists->setGeometry(12, 10, listW, 26);
    // Both grids leave 90 px at the bottom for the buttons. At a height of 700 they run from y 40
    // down to y 610.
    QuicklistView->setGeometry(12, 40, listW, h - 40 - 90);
    lblContent->setGeometry(24 + listW, 10, 300, 26);
    QuickListItemView->setGeometry(24 + listW, 40, w - 36 - listW, h - 40 - 90);
    // This works out to h − 80, which is 10 px below the grids' bottom edge at h − 90. At a height
    // of 700 the buttons sit at y 620.
    const int y = h - 40 - 90 + 50;
    btnDeleteQuicklist->setGeometry(12, y, 190, 30);
    cxButton1->setGeometry(210, y, 110, 30);
    btnDeleteLines->setGeometry(24 + listW, y, 170, 30);
}

void TfrmQuickLists::btnDeleteQuicklistClick()
{
    db::Query& lists = MainData->dbQuickLists;
    // A closed or empty dataset has no current row, so there is nothing to delete. Otherwise the
    // current row is the list that is deleted.
    if (!lists.isOpen() || lists.isEmpty())
        return;
    if (!ShowYesNoDialog(this, shop::kDeleteListQuestion, true))
        return;
    // A refusal from the rules arrives as a CartError and is shown as a message. The lists are
    // refreshed in either case.
    try {
        shop::QuickListRules(MainData->MyConnection, userId())
            .deleteList(lists.value(QStringLiteral("id")).toInt());
    } catch (const shop::CartError& e) {
        ShowMessageDialog(this, e.message());
    }
    lists.refresh();
}

void TfrmQuickLists::btnDeleteLinesClick()
{
    db::Query& items = MainData->dbQuickListItems;
    if (!items.isOpen() || items.isEmpty())
        return;
    const QString sku = items.value(QStringLiteral("sku")).toString();
    // The user's option string decides whether to ask first. When it says not to ask, the item is
    // deleted straight away.
    if (shop::deleteQuickListItemAsks(userOptions()) &&
        !ShowYesNoDialog(this, shop::deleteQuickListItemQuestion(sku), true))
        return;
    // An item is identified by its list id together with its line number.
    shop::QuickListRules(MainData->MyConnection, userId())
        .deleteItem(items.value(QStringLiteral("id")).toInt(), items.value(QStringLiteral("line")).toInt());
    items.refresh();
}

void TfrmQuickLists::cxButton1Click()
{
    db::Query& lists = MainData->dbQuickLists;
    if (!lists.isOpen() || lists.isEmpty())
        return;
    const int id = lists.value(QStringLiteral("id")).toInt();
    // The dialog opens on the current name. Rename reports a rejected name in the returned
    // NameCheck instead of by throwing.
    const QString name =
        ShowEditQuickListDescriptionDialog(this, lists.value(QStringLiteral("description")).toString());
    const shop::NameCheck check = shop::QuickListRules(MainData->MyConnection, userId()).rename(id, name);
    if (!check.ok)
        ShowMessageDialog(this, check.message);
    // The refresh can move the dataset cursor, so the renamed list is found again by id and made
    // current.
    lists.refresh();
    lists.locate(QStringLiteral("id"), id);
}

} // namespace zuk
