// The products chooser against a logged-in main window: each button's answer, Back by Escape and F5,
// and the requests button of the one edition that has it.

#include "ProductCardFixture.h"
#include "catalogue/TdlgProductOptions.h"
#include "shell/WorkTabs.h"
#include "ui/ThemedButton.h"

#include <QAction>

using namespace zuk;
using namespace zuk::test;

namespace {

class ProductOptions : public ProductDialogTest
{
protected:
    // Shows the chooser, lets the answer act on it and returns the number it gave.
    int choose(const std::function<int(TdlgProductOptions&)>& answer)
    {
        DialogResponder answers;
        answers.expect("dlgProductOptions", [&](QDialog& d) {
            shown = {};
            auto& c = static_cast<TdlgProductOptions&>(d);
            shown.height = c.height();
            shown.requests = c.btnProductRequests->isVisible();
            shown.requestsCaption = c.btnProductRequests->text();
            shown.orderCaption = c.btnProductOrderDetail->text();
            return answer(c);
        });
        const int result = ShowProductOptionsDialog(form.get());
        EXPECT_EQ(answers.pending(), 0);
        return result;
    }
    static std::function<int(TdlgProductOptions&)> click(const QString& button)
    {
        return [button](TdlgProductOptions& c) { return DialogResponder::clickButton(c, button); };
    }
    void addRequest(const QString& status)
    {
        tdb().exec(
            "INSERT INTO jos_zuk_productrequests (product_sku, product_name, request_user, request_status) "
            "VALUES ('REQ-1', 'Requested', ?, ?)",
            {user, status});
    }

    struct
    {
        int height = 0;
        bool requests = false;
        QString requestsCaption, orderCaption;
    } shown;
};

TEST_F(ProductOptions, EachButtonAnswersItsNumberAndBackAnswersNothing)
{
    login(QStringLiteral("Shop Administrator"));
    const struct
    {
        const char* button;
        int answer;
    } cases[] = {
        {"btnProducts", 1},           {"btnStockReport", 2}, {"cxButton1", 3},
        {"btnProductOrderDetail", 4}, {"cxButton2", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose(click(QString::fromLatin1(c.button))), c.answer) << c.button;
    // Escape and F5 are Back.
    EXPECT_EQ(choose([](TdlgProductOptions& c) {
                  c.reject();
                  return c.result();
              }),
              0);
    EXPECT_EQ(choose([](TdlgProductOptions& c) {
                  EXPECT_TRUE(c.Action1->shortcuts().contains(QKeySequence(Qt::Key_F5)));
                  EXPECT_TRUE(c.Action1->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
                  c.Action1->trigger();
                  return c.result();
              }),
              0);
    // No requests button outside its edition; the settings row has reservations on.
    EXPECT_FALSE(shown.requests);
    EXPECT_EQ(shown.height, 374);
    EXPECT_EQ(shown.orderCaption, "Product-Order/Reservation Detail Report");
}

TEST_F(ProductOptions, BackFromTheMainWindowsProductsButtonOpensNothing)
{
    login(QStringLiteral("Manager"));
    form->ShowProductOptionsDialog = [this] { return ShowProductOptionsDialog(form.get()); };
    DialogResponder answers;
    answers.expect("dlgProductOptions",
                   [](QDialog& d) { return DialogResponder::clickButton(d, "Back (F5)"); });
    form->btnProductsClick();
    EXPECT_EQ(form->PageControl->count(), 0);
}

TEST_F(ProductOptions, RequestsButtonOfTheSecondClientEditionRunsTheRequestEntry)
{
    login(QStringLiteral("Shopper Requests"), QStringLiteral("0100000000"), QStringLiteral("zareridozu2"));
    QList<int> editorFor;
    form->ShowProductRequestEditDialog = [&](int request) { editorFor << request; };

    // None pending: a new request, from the editor the main window opens.
    EXPECT_EQ(choose(click("btnProductRequests")), 5);
    EXPECT_TRUE(shown.requests);
    EXPECT_EQ(shown.height, 560);
    EXPECT_EQ(shown.requestsCaption, "New Product (SKU) Request");
    EXPECT_EQ(editorFor, QList<int>{0});

    // One on hold: the caption stays; the entry opens the list instead of the editor.
    addRequest("H");
    editorFor.clear();
    EXPECT_EQ(choose(click("cxButton2")), 0);
    EXPECT_EQ(shown.requestsCaption, "New Product (SKU) requests and statuses");
    EXPECT_TRUE(editorFor.isEmpty());
}

} // namespace
