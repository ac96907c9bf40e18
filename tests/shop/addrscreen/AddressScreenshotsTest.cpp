// Pictures of the address book and its dialogs on the demonstration data, for review. Written only
// when ZUK_SCREENSHOT_DIR names a folder.

#include "DialogResponder.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"
#include "shop/TdlgCopyAddress.h"
#include "shop/TdlgExternalWarehouse.h"
#include "shop/TdlgNewAddress.h"
#include "shop/TfrmAddresses.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace zuk;
using zuk::test::DialogResponder;

// The demonstration data is loaded first, and the cart line for user 8 is inserted before the main
// form starts. The form then logs in through the driver and the shopping cart dataset is pointed
// at user 8.
TEST(AddressScreenshots, AddressBookAndDialogsOnTheDemonstrationData)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    // Without a folder the test is skipped rather than failed, so ordinary runs write nothing.
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    auto& tdb = zuk::test::db();
    // The script is split into statements and executed one at a time through the test database.
    for (const QString& statement :
         zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
        tdb.exec(statement);
    tdb.exec(
        QStringLiteral("INSERT INTO jos_zuk_shoppingcart (user_id, sku, quantity) VALUES (8, 'DEMO-1', 2)"));

    // Seams are reset so that earlier tests leave nothing behind. The end-program hook becomes a
    // no-op so nothing the startup calls can end the test process, and the screen size is fixed at
    // 1280x800 for the login and main form.
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    zuk::test::StartupSandbox sandbox;
    TMainData data;
    // The driver must exist before TMainForm is built, because the form's startup shows the splash
    // form whose login it types.
    zuk::test::LoginScreenDriver driver(
        [](TSplashForm& s) { zuk::test::typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin123")); });
    TMainForm form(data, sandbox.options());
    ASSERT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
    zuk::session().setScope(1);
    // The dataset is closed before the user parameter changes and reopened after it, so it reads
    // user 8's rows.
    data.dbShoppingCart.close();
    data.dbShoppingCart.setParam(QStringLiteral("user"), 8);
    data.dbShoppingCart.open();
    // EXPECT rather than ASSERT lets one failed picture be reported by its name while the rest are
    // still written.
    auto shoot = [&](QWidget& w, const QString& name, QSize size) {
        EXPECT_TRUE(zuk::test::saveScreenshot(w, dir + QLatin1Char('/') + name, size)) << name.toStdString();
    };

    // Each size gets a fresh WorkTabs and a screen-size seam of the same size, so the book is laid
    // out as on that screen. Only the 1280x800 round goes on to the dialogs.
    for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
        sys::Seams::setScreenSize([size] { return size; });
        WorkTabs tabs;
        tabs.registerFrame<TfrmAddresses>(QStringLiteral("TfrmAddresses"));
        tabs.resize(size);
        auto* book = qobject_cast<TfrmAddresses*>(tabs.openScreen(QStringLiteral("TfrmAddresses")));
        ASSERT_NE(book, nullptr);
        book->GridDBTableView1CellClick(1);
        shoot(tabs, QStringLiteral("addresses-%1x%2.png").arg(size.width()).arg(size.height()), size);
        if (size.width() != 1280)
            continue;

        // Expectations are consumed in the order given and must match the order of the four button
        // calls below, which is why dlgNewAddress is expected twice: first for edit, then for new.
        // Every handler returns mrCancel, so no dialog writes anything.
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& d) {
            shoot(d, QStringLiteral("addresses-edit-dialog.png"), d.size());
            return mrCancel;
        });
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& d) {
            auto& dialog = static_cast<TdlgNewAddress&>(d);
            // Two fields are filled before the picture so the new-address dialog does not show an
            // empty form.
            dialog.setText(shop::AddressField::Company, QStringLiteral("Harbour Books"));
            dialog.setText(shop::AddressField::LastName, QStringLiteral("Visser"));
            shoot(d, QStringLiteral("addresses-new-dialog.png"), d.size());
            return mrCancel;
        });
        responder.expect(QStringLiteral("dlgExternalWareHouse"), [&](QDialog& d) {
            shoot(d, QStringLiteral("addresses-external-warehouse.png"), d.size());
            return mrCancel;
        });
        responder.expect(QStringLiteral("dlgCopyAddresses"), [&](QDialog& d) {
            auto& dialog = static_cast<TdlgCopyAddresses&>(d);
            dialog.UserView->selectRow(2);
            shoot(d, QStringLiteral("addresses-copy-dialog.png"), d.size());
            return mrCancel;
        });
        // Same order as the expectations above: edit, new, move stock, copy.
        book->btnEditAddressClick();
        book->btnNewAddressClick();
        book->btnMoveStockClick();
        book->btnCopyAddressClick();
    }
    // Seams are reset again so the fixed screen size and the no-op end-program do not leak into
    // later tests.
    sys::Seams::reset();
}
