// At 150 % on a 1920 x 1080 screen (1280 x 720 device-independent pixels, device pixel ratio 1.5)
// the main window opens within the screen, and every button of the shop, checkout and stock list
// lies on it. The window's place is kept for the next start of the edition.

#include "../../app/RegisterScreens.h"
#include "DialogResponder.h"
#include "SqlFile.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/MainPictureButton.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

const QRect kScreen(0, 0, 1280, 720);

class ScreenFit : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        auto& db = test::db();
        for (const QString& statement : test::splitSqlScript(test::readSqlFile(QStringLiteral("demo.sql"))))
            db.exec(statement);
        db.exec("UPDATE jos_zuk_parameters SET popupvraag = ''");
        // Lines in the administrator's cart, so that checkout has something to show.
        const int admin = db.scalar("SELECT id FROM jos_users WHERE username = 'admin'").toInt();
        for (const auto& r : db.rows("SELECT DISTINCT product_sku FROM jos_vm_product WHERE country_id = 1 "
                                     "ORDER BY product_sku LIMIT 3"))
            db.exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, "
                    "line_price) VALUES (?, ?, 'Line', 1, 1, 1)",
                    {admin, r[0]});
    }

    void SetUp() override
    {
        ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5)
            << "the test's platform configuration gives the screen";
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return kScreen.size(); });
        sandbox = std::make_unique<test::StartupSandbox>();
    }
    void TearDown() override
    {
        closeWindow();
        sandbox.reset();
        sys::Seams::reset();
    }

    void start()
    {
        data = std::make_unique<TMainData>();
        test::LoginScreenDriver driver([](TSplashForm& splash) {
            test::typeLogin(splash, QStringLiteral("admin"), QStringLiteral("admin123"));
        });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        registerScreens(*form->PageControl);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void closeWindow()
    {
        if (!form)
            return;
        while (form->PageControl->count() > 0)
            form->PageControl->Fk5Execute();
        form->close();
        form.reset();
        data.reset();
    }

    // Every button that shows on the frame, with its place on the screen.
    void expectButtonsOnScreen(QWidget* frame, const char* screen, const QStringList& mustShow)
    {
        QApplication::processEvents();
        const QRect window(form->mapToGlobal(QPoint(0, 0)), form->size());
        QStringList seen;
        for (QAbstractButton* b : frame->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(form.get()) || b->size().isEmpty())
                continue;
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            const QString name = b->text().isEmpty() ? b->objectName() : b->text();
            seen << name;
            EXPECT_TRUE(kScreen.contains(r)) << screen << ": \"" << name.toStdString() << "\" at " << r.x()
                                             << "," << r.y() << " " << r.width() << "x" << r.height();
            EXPECT_TRUE(window.contains(r))
                << screen << ": \"" << name.toStdString() << "\" outside the window";
        }
        for (const QString& name : mustShow)
            EXPECT_TRUE(seen.contains(name)) << screen << ": no \"" << name.toStdString() << "\" shown";
    }

    std::unique_ptr<test::StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(ScreenFit, EveryButtonOfShopCheckoutAndStockListLiesOnTheScreen)
{
    start();
    test::DialogResponder noDialogs; // fails the test on any, instead of waiting
    // The design size (1240 x 768) does not fit 720 pixels: the window opens maximised.
    EXPECT_TRUE(form->isMaximized());
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(kScreen.contains(frame)) << frame.width() << "x" << frame.height();

    // The shop works in one region: the administrator's "All Regions" would ask for one first.
    zuk::session().setScope(1, QStringLiteral("Benelux"));
    // The shop, as the person opens it with its picture button.
    QTest::mouseClick(form->btnShop, Qt::LeftButton);
    ASSERT_EQ(form->PageControl->count(), 1);
    expectButtonsOnScreen(form->PageControl->currentWidget(), "shop", {QStringLiteral("Back (F5)")});

    TfrmZUKFrame* checkout = form->PageControl->openScreen(QStringLiteral("TfrmCheckOut"));
    ASSERT_NE(checkout, nullptr);
    expectButtonsOnScreen(checkout, "checkout", {QStringLiteral("Back (F5)")});

    TfrmZUKFrame* stock = form->PageControl->openScreen(QStringLiteral("TfrmStockList"));
    ASSERT_NE(stock, nullptr);
    expectButtonsOnScreen(stock, "stock list",
                          {QStringLiteral("Print"), QStringLiteral("Save to Excel"),
                           QStringLiteral("Save to PDF"), QStringLiteral("Back (F5)")});
}

TEST_F(ScreenFit, TheWindowsPlaceIsKeptForTheNextStartOfTheEdition)
{
    start();
    // The person takes the window out of its maximised state and gives it a place of their own.
    form->showNormal();
    form->setGeometry(100, 60, 1000, 600);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isMaximized() && form->geometry() == QRect(100, 60, 1000, 600), 10000);
    closeWindow();

    start();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->geometry(), QRect(100, 60, 1000, 600));
    // Maximised again, it opens maximised next time.
    form->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(form->isMaximized(), 10000);
    closeWindow();

    start();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->normalGeometry(), QRect(100, 60, 1000, 600));
}
