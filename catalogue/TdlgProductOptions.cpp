/*
 * Builds the products chooser as a column of large buttons, each closing the dialog with its own
 * result code, and runs it modally. ShowProductOptionsDialog gathers the edition key, the user's
 * role, the Reservations setting and, for a signed-in user whose role calls for it, the count of
 * pending requests; productOptionsSetup turns these into captions, the requests button's
 * visibility and the dialog height. The requests button alone acts before closing. Escape, F5 and
 * reject all click Back, so each way out ends in the same result.
 */
#include "catalogue/TdlgProductOptions.h"
#include "shell/Session.h"

#include "catalogue/core/ProductCardRules.h"
#include "db/Field.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zuk {

using namespace catalogue;

namespace {

constexpr int ButtonHeight = 56;
constexpr int ButtonPixelSizeLarge = 15;

} // namespace

TdlgProductOptions::TdlgProductOptions(QWidget* owner, const Look& look, const ProductOptionsSetup& setup)
    : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgProductOptions"));
    setWindowTitle(QStringLiteral("Products"));

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(40, 28, 40, 20);
    layout->setSpacing(14);
    // A result of 0 connects nothing: the requests button gets its own handler so it can act
    // first. Any positive result, such as ProductOptionsResult::Products, closes the dialog with
    // that value.
    auto make = [&](const char* name, const QString& caption, int result) {
        auto* b = new ui::ThemedButton(caption, Panel);
        b->setObjectName(QString::fromLatin1(name));
        applyButtonLook(*b, look);
        b->setFont(shopFont(look, ButtonPixelSizeLarge));
        b->setMinimumHeight(ButtonHeight);
        if (result > 0)
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btnProducts = make("btnProducts", QStringLiteral("Product Details"), ProductOptionsResult::Products);
    btnStockReport =
        make("btnStockReport", QStringLiteral("Stock Report"), ProductOptionsResult::StockReport);
    cxButton1 = make("cxButton1", QStringLiteral("Product Ranking Report"), ProductOptionsResult::Ranking);
    btnProductOrderDetail =
        make("btnProductOrderDetail", setup.orderDetailCaption, ProductOptionsResult::OrderDetail);
    btnProductRequests = make("btnProductRequests", setup.requestsCaption, 0);
    connect(btnProductRequests, &QPushButton::clicked, this, &TdlgProductOptions::btnProductRequestsClick);
    btnProductRequests->setVisible(setup.requestsShown);
    for (QWidget* b : {btnProducts, btnStockReport, cxButton1, btnProductOrderDetail, btnProductRequests})
        layout->addWidget(b);
    layout->addStretch(1);

    // Back is made last and laid out alone at the bottom right, with the smaller button font
    // instead of the large one.
    cxButton2 = make("cxButton2", QStringLiteral("Back (F5)"), ProductOptionsResult::Back);
    cxButton2->setFont(shopFont(look, ButtonPixelSize));
    cxButton2->setMinimumSize(110, 32);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cxButton2); // bottom right
    layout->addLayout(bottom);

    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    // Window-wide context lets Escape and F5 work whichever button has the focus.
    Action1->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F5)});
    Action1->setShortcutContext(Qt::WindowShortcut);
    connect(Action1, &QAction::triggered, cxButton2, &QPushButton::click);
    addAction(Action1);

    applyGradient(*Panel, look);
    // The width is fixed, but the height comes from the setup.
    setFixedSize(ProductOptionsWidth, setup.height);
    btnProducts->setFocus();
}

void TdlgProductOptions::btnProductRequestsClick()
{
    // Without a main window only the result is returned.
    if (MainForm)
        MainForm->NewProductSKURequestsandstatuses1Click();
    done(ProductOptionsResult::Requests);
}

void TdlgProductOptions::reject()
{
    // Going through the button sends closing by Escape or the window through the same done(Back)
    // path.
    cxButton2->click();
}

int ShowProductOptionsDialog(QWidget* owner)
{
    const QString key = MainForm ? MainForm->editionKey() : QString();
    const bool haveUser = session().user().id != 0;
    const QString function = session().user().role;
    QVariant reservations;
    db::Query& settings = MainData->dbParameters;
    // Reservations is read only from an open, non-empty settings row that has the field; otherwise
    // an invalid QVariant is passed on.
    if (settings.isOpen() && !settings.isEmpty() && settings.hasField(QStringLiteral("Reservations")))
        reservations = settings.value(QStringLiteral("Reservations"));
    int pending = 0;
    // Pending stays 0 unless a user is signed in and the rule asks for the count. The shared query
    // is closed first so the new user id takes effect, and closed again afterwards.
    if (haveUser && productOptionsCountsPending(key, function)) {
        db::Query& check = MainData->CheckProductRequest;
        check.close();
        check.setParam(QStringLiteral("userid"), session().user().id);
        check.open();
        pending = check.field(QStringLiteral("PENDING")).asInt();
        check.close();
    }
    TdlgProductOptions dialog(owner, currentLook(),
                              productOptionsSetup(key, function, reservations, pending));
    // productOptionsAnswer maps the dialog's result to the codes ShowProductOptionsDialog returns.
    return productOptionsAnswer(ui::runModal(dialog));
}

} // namespace zuk
