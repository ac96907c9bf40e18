/*
 * Offers three ways to store the shopping cart as a quick list, and runs the chosen one after the
 * dialog has closed. The buttons end the dialog with 6, 4 or 1, and Back ends it with 2. All but
 * Back first check the typed name with QuickListRules and stay open when it is refused.
 * ShowMoveToQuickListDialog opens the user's quick lists if needed and copies the result, name and
 * checkbox out before the dialog is destroyed. It then passes that code on to saveCart.
 */
#include "shop/TdlgMoveToQuickList.h"
#include "shell/Session.h"

#include "db/DatasetModel.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/core/CartError.h"
#include "shop/core/QuickListRules.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zuk {

namespace {

int userId()
{
    return session().user().id;
}

} // namespace

TdlgMoveToQuickList::TdlgMoveToQuickList(QWidget* owner) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgMoveToQuickList"));
    setWindowTitle(QStringLiteral("Save / Move Cart to Quicklist"));
    const Look& look = currentLook();
    applyGradient(*Panel, look);
    auto* v = new QVBoxLayout(Panel);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(8);
    lblTitle = new QLabel(QStringLiteral("Save / Move Cart to Quicklist"), Panel);
    applyLabelLook(*lblTitle, look);
    lblTitle->setFont(shopFont(look, 16));
    v->addWidget(lblTitle);
    auto* existing = new QLabel(QStringLiteral("Existing Quicklists"), Panel);
    applyLabelLook(*existing, look);
    v->addWidget(existing);
    auto* grid = new ui::Grid(Panel);
    QuickListGrid = grid;
    grid->setObjectName(QStringLiteral("QuickListGrid"));
    // A single column shows the description, read directly from the main data's quick lists.
    grid->setModel(new db::DatasetModel(&MainData->dbQuickLists,
                                        {{QStringLiteral("description"), QStringLiteral("Quicklist"), 300,
                                          Qt::AlignLeft | Qt::AlignVCenter, QString(), true}},
                                        grid));
    applyGridLook(*grid, look);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    v->addWidget(grid, 1);
    lblName = new QLabel(QStringLiteral("Name quicklist :"), Panel);
    applyLabelLook(*lblName, look);
    v->addWidget(lblName);
    DescriptionEdit = new QLineEdit(Panel);
    lblName->setBuddy(DescriptionEdit);
    DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
    DescriptionEdit->setMaxLength(shop::kQuickListNameMaxLength);
    v->addWidget(DescriptionEdit);
    auto add = [&](const QString& name, const QString& caption, int result) {
        auto* b = new ui::ThemedButton(caption, Panel);
        b->setObjectName(name);
        b->setMinimumHeight(30);
        applyButtonLook(*b, look);
        v->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, result] {
            // result is captured by value, so each button keeps its own code after add returns;
            // Back skips the name check.
            if (result == 2 || checkValidity())
                done(result);
        });
        return b;
    };
    cxButton4 = add(QStringLiteral("cxButton4"),
                    QStringLiteral("Save with selected Quantities (Shoppingcart kept)"), 6);
    cxButton2 =
        add(QStringLiteral("cxButton2"), QStringLiteral("Save without Quantities (Shoppingcart kept)"), 4);
    cxButton1 = add(QStringLiteral("cxButton1"),
                    QStringLiteral("Move with selected Quantities (Shoppingcart emptied)"), 1);
    cxCheckBox1 =
        new QCheckBox(QStringLiteral("Keep permanent (Otherwise deleted after one time use.)"), Panel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    // Checked by default, so a list is permanent unless the user unchecks this box.
    cxCheckBox1->setChecked(true);
    cxCheckBox1->setFont(shopFont(look, LabelPixelSize));
    v->addWidget(cxCheckBox1);
    cxButton3 = add(QStringLiteral("cxButton3"), QStringLiteral("Back"), 2);
    setFixedSize(371, 619);
}

bool TdlgMoveToQuickList::checkValidity()
{
    // A fresh QuickListRules is built for each check, with the logged-in user's id, so every click
    // checks the name anew.
    const shop::NameCheck check =
        shop::QuickListRules(MainData->MyConnection, userId()).checkName(DescriptionEdit->text());
    if (!check.ok)
        ShowMessageDialog(this, check.message);
    return check.ok;
}

void ShowMoveToQuickListDialog(QWidget* owner)
{
    db::Query& lists = MainData->dbQuickLists;
    // The lists are set up only once: the user parameter comes from the session, and the items
    // dataset is opened alongside them.
    if (!lists.isOpen()) {
        lists.setParam(QStringLiteral("user"), userId());
        lists.open();
        MainData->dbQuickListItems.open();
    }
    int result = 2;
    QString name;
    bool permanent = true;
    {
        TdlgMoveToQuickList dialog(owner);
        result = ui::runModal(dialog);
        name = dialog.DescriptionEdit->text();
        permanent = dialog.cxCheckBox1->isChecked();
    }
    // Only the three save codes continue; Back's 2, and any other close result, do nothing.
    if (result != 1 && result != 4 && result != 6)
        return;
    try {
        const shop::QuickListSave save =
            shop::QuickListRules(MainData->MyConnection, userId()).saveCart(name, permanent, result);
        // Only Refused and EmptyCart are reported; other outcomes stay silent.
        if (save.outcome == shop::QuickListSave::Outcome::Refused ||
            save.outcome == shop::QuickListSave::Outcome::EmptyCart)
            ShowMessageDialog(owner, save.message);
    } catch (const shop::CartError& e) {
        ShowMessageDialog(owner, e.message());
    }
    // Both datasets are refreshed after every save attempt, even one that ended in a caught
    // CartError, so they show whatever the save left behind.
    lists.refresh();
    MainData->dbShoppingCart.refresh();
}

} // namespace zuk
