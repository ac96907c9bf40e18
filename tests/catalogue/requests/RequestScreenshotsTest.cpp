// Screenshots of the request list and the request editor on the demonstration data; written only
// when ZUK_SCREENSHOT_DIR is set.

#include "RequestScreenFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "catalogue/TdlgNewSKU.h"
#include "catalogue/TfrmProductRequests.h"
#include "shell/LookWidgets.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QLineEdit>

using namespace zuk;
using namespace zuk::test;

namespace {

class RequestScreenshots : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        // The seams are reset before the skip check, so every run starts from default seams. Here
        // the program-end seam does nothing and the screen size is fixed at 1280x800, which
        // matches the size in each file name.
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        // Tables are emptied and then filled from demo.sql one statement at a time, so the shots
        // always show the same demonstration rows.
        tdb().truncateAll();
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
        // A picture for the pending request, taken from a product.
        tdb().exec("UPDATE jos_zuk_productrequests SET image = (SELECT picture FROM jos_zuk_pictures "
                   "ORDER BY sku LIMIT 1) WHERE product_name = 'Bamboo Pen Eco'");
    }
    void loginAs(const QString& name)
    {
        // Teardown runs responder, then form, then data, because the form is built on *data and
        // must go before it. The sandbox is replaced only after the old form is gone.
        answers.reset();
        form.reset();
        data.reset();
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        // The driver must exist while the TMainForm constructor runs, because the login is typed
        // during start-up. The password is the name with "123" appended, e.g. "manager123".
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, name, name + QStringLiteral("123")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        // An ASSERT in a helper only leaves loginAs. The test body still goes on after a failed
        // login.
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        answers = std::make_unique<DialogResponder>();
    }
    void shootEditor(const QString& productName, const QString& file)
    {
        const int id =
            tdb()
                .scalar("SELECT id FROM jos_zuk_productrequests WHERE product_name = ?", {productName})
                .toInt();
        // The editor opens on the stored request and is closed with mrCancel right after the shot,
        // so the demonstration row is not written.
        edit(id, [&](TdlgProductRequestEdit& e) {
            EXPECT_TRUE(saveScreenshot(e, dir + "/" + file, e.size()));
            e.done(mrCancel);
        });
    }
    QString dir;
};

TEST_F(RequestScreenshots, ListAndEditor)
{
    loginAs(QStringLiteral("manager"));
    {
        // The frame as the main window shows it on its tab: panel coloured, then initialised.
        data->dbProductRequests.open();
        // The frame lives on the stack outside the main window's tabs and is destroyed at the end
        // of this block, before the editor shots.
        TfrmProductRequests list;
        applyGradient(*list.Panel, form->look());
        list.Initialize();
        EXPECT_TRUE(saveScreenshot(list, dir + "/requests-1280x800.png", QSize(1280, 800)));
    }

    shootEditor(QStringLiteral("Bamboo Pen Eco"), QStringLiteral("request-edit-1280x800.png"));
    // An id of 0 opens the editor on a new, empty request.
    edit(0, [&](TdlgProductRequestEdit& e) {
        EXPECT_TRUE(saveScreenshot(e, dir + "/request-edit-new-1280x800.png", e.size()));
        e.done(mrCancel);
    });

    // A second login as the "requests" user opens the same pending request again. The file name
    // calls this view read-only.
    loginAs(QStringLiteral("requests"));
    shootEditor(QStringLiteral("Bamboo Pen Eco"), QStringLiteral("request-edit-readonly-1280x800.png"));
}

TEST_F(RequestScreenshots, NewSkuDialog)
{
    loginAs(QStringLiteral("manager"));
    TdlgNewSKU dialog(form.get());
    dialog.SKUEdit->setText(QStringLiteral("K00042"));
    EXPECT_TRUE(saveScreenshot(dialog, dir + "/new-sku-dialog.png", dialog.size()));
}

} // namespace
