// The main window after a real login against the test server: rights by role on the menu and the
// picture buttons, the option flags at login, exit with a cart and with a refusing tab, the repair
// command, the products right on every path, and the scope chooser.

#include "Builders.h"
#include "DialogResponder.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "StandInFrame.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "report/SessionPrinter.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/MainPictureButton.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Short name for the shared test database.
zuk::test::TestDatabase& tdb()
{
    return zuk::test::db();
}

// A logged-in main window for one user of the kolvandemo edition.
struct LoggedIn
{
    // Supplies the startup options and edition settings the form starts from.
    zuk::test::StartupSandbox sandbox;
    // Declared before form, so it is destroyed after it; the destructor also releases the form
    // first.
    TMainData data;
    std::unique_ptr<TMainForm> form;
    // Set to the exit code by the end-program seam, in place of the process actually ending.
    std::optional<int> ended;

    // edition: the key started, its section written with the extra lines (look settings).
    LoggedIn(const QString& user, const QString& password, QSize screen = QSize(1920, 1080),
             const QString& editionsFile = {}, const QString& edition = {}, const QString& lines = {})
    {
        // Seams left over from an earlier test are cleared before this login's own are installed.
        sys::Seams::reset();
        // Capturing this stores the exit code in ended, so a test can check that the program would
        // have ended and with which code.
        sys::Seams::setEndProgram([this](int code) { ended = code; });
        sys::Seams::setScreenSize([screen] { return screen; });
        // When an edition is given, its section is written with the test server's host, port and
        // password followed by the extra lines. The login then reaches the test database with that
        // edition's look.
        if (!edition.isEmpty()) {
            const zuk::test::ServerAddress a = zuk::test::db().address();
            sandbox.setEditionKey(edition);
            sandbox.writeEditionsSection(QStringLiteral("Server = \"%1\"\nPort = %2\nPassword = \"%3\"\n")
                                             .arg(a.host)
                                             .arg(a.port)
                                             .arg(a.password) +
                                         lines);
        }
        // The driver answers the login screen with the credentials. It must exist before TMainForm
        // is built, because the login happens inside the constructor and its outcome is checked
        // right after.
        zuk::test::LoginScreenDriver driver([&](TSplashForm& s) { zuk::test::typeLogin(s, user, password); });
        StartupOptions options = sandbox.options();
        if (!editionsFile.isEmpty())
            options.editionsFile = editionsFile;
        form = std::make_unique<TMainForm>(data, options);
        EXPECT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        if (form->PageControl)
            zuk::test::standInForEveryScreen(*form->PageControl);
    }
    // The form goes first, while the test seams are still installed; the seams are reset last so
    // the next test starts clean.
    ~LoggedIn()
    {
        form.reset();
        sys::Seams::reset();
    }
};

// A frame that refuses to close.
class RefusingFrame : public TfrmZUKFrame
{
public:
    using TfrmZUKFrame::TfrmZUKFrame;
    // Setting allowChange to false is how a frame refuses to let its tab close.
    void TabSheetClosing(QObject*, bool& allowChange) override { allowChange = false; }
};

class MainWindowTest : public ::testing::Test
{
protected:
    // Each test starts with empty tables and two regions, whose ids the tests use for users and
    // scope.
    void SetUp() override
    {
        tdb().truncateAll();
        north = zuk::test::addRegion(QStringLiteral("North"));
        south = zuk::test::addRegion(QStringLiteral("South"));
    }
    int north = 0;
    int south = 0;
};

} // namespace

TEST_F(MainWindowTest, RightsOfEveryRoleOnTheMenuAndTheButtons)
{
    struct Row
    {
        const char* role;
        bool adminEntries; // N4 and the four administrative entries shown
        bool viewer;       // shop, quick lists, checkout, addresses, categories, users disabled
        bool losesAdmin;   // categories hidden, users disabled, the two buttons hidden
        // Whether the main menu is visible after login.
        bool menu;
        // Whether the products button answers with the restricted-area message.
        bool productsRefused;
    };
    // Each row is one role, and its columns give what that role may see and use after logging in
    // with the same 1280 by 800 window.
    const Row rows[] = {
        {"Shopper", false, false, true, true, false},
        {"Manager", false, false, false, true, false},
        {"Region Manager", false, false, true, true, false},
        {"QOR Employee", false, false, false, true, false},
        {"QOR Management", false, false, false, true, false},
        {"Warehouse Admin", false, false, true, true, false},
        {"Viewer", false, true, false, true, false},
        {"Shop Administrator", true, false, false, true, false},
        {"Limited Shopper", false, false, true, false, true},
        {"Shopper Requests", false, false, true, true, false},
        {"Shopper Express", false, false, true, true, false},
        {"Shopper NoStock", false, false, true, true, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        const QString role = QString::fromLatin1(row.role);
        SCOPED_TRACE(row.role);
        // A fresh numbered user per role in the north region, so every login is a new user.
        const QString name = QStringLiteral("user%1").arg(++n);
        zuk::test::addUser(name, QStringLiteral("secret12"), role, north);
        LoggedIn in(name, QStringLiteral("secret12"));
        TMainForm& f = *in.form;
        f.resize(1280, 800);
        f.show();
        for (QAction* a : {f.N4, f.SKUconversionlist1, f.CustomerDetails1, f.RepopulateContacts1,
                           f.Externalproductsreport1}) {
            EXPECT_EQ(f.entryShown(a->objectName()), row.adminEntries) << a->objectName().toStdString();
            // The entries are not only hidden but also taken out of the administration menu, and
            // one flag governs both.
            EXPECT_EQ(f.Administration1->actions().contains(a), row.adminEntries);
        }
        for (QAction* a : {f.Createnew1, f.Quicklists1, f.CheckOut1, f.Addresses2})
            EXPECT_EQ(a->isEnabled(), !row.viewer) << a->objectName().toStdString();
        EXPECT_EQ(f.entryShown("Categories1"), !row.losesAdmin);
        EXPECT_EQ(f.Administration1->actions().contains(f.Categories1), !row.losesAdmin);
        // Users needs both rights: a viewer and a role that loses administration both get it
        // disabled.
        EXPECT_EQ(f.Users1->isEnabled(), !row.viewer && !row.losesAdmin);
        EXPECT_EQ(f.Categories1->isEnabled(), !row.viewer);
        // For every role, CheckOut1 is not shown and the two entries below are not in their menus.
        EXPECT_FALSE(f.entryShown("CheckOut1"));
        EXPECT_FALSE(f.Orders1->actions().contains(f.ShipReservation1));
        EXPECT_FALSE(f.Reports1->actions().contains(f.NewProductSKURequestsandstatuses1));
        for (auto* b : {f.btnShop, f.btnQuicklists, f.btnAddresses})
            EXPECT_EQ(b->isEnabled(), !row.viewer) << b->objectName().toStdString();
        EXPECT_EQ(f.btnCategories->isVisible(), !row.viewer && !row.losesAdmin);
        EXPECT_EQ(f.btnUsers->isVisible(), !row.viewer && !row.losesAdmin);
        EXPECT_EQ(f.MainMenu->isVisible(), row.menu);
        // The function shows once in the caption.
        EXPECT_EQ(f.windowTitle().count(QStringLiteral("      function : ") + role), 1)
            << f.windowTitle().toStdString();

        // The products button refuses those roles; the menu entries behind its chooser do not.
        {
            zuk::test::DialogResponder answers;
            if (row.productsRefused) {
                // The refusal is one message box, answered with 1; a pending count of 0 shows it
                // actually came.
                answers.expect("dlgMessage", 1);
                f.btnProducts->click();
                EXPECT_EQ(answers.pending(), 0);
                EXPECT_EQ(f.PageControl->count(), 0);
                EXPECT_EQ(answers.texts(), QStringList{"Sorry, restricted area."});
                // For such a role that has a menu, the menu's stock list entry still opens the
                // stock list tab.
                if (row.menu) {
                    f.Stocklist1->trigger();
                    EXPECT_EQ(f.PageControl->titles(), QStringList{"StockList"});
                }
            } else {
                // The chooser is stubbed to answer 2, which the assertion shows to be the stock
                // list.
                f.ShowProductOptionsDialog = [] { return 2; };
                f.btnProducts->click();
                EXPECT_EQ(f.PageControl->titles(), QStringList{"StockList"});
            }
        }
        // Tabs are closed between checks so each count starts from zero.
        f.PageControl->clear();
        // A viewer's disabled entries are no way round the right either.
        if (row.viewer) {
            // The click handlers are called directly, going round the disabled actions, to show
            // that the handlers check the right themselves.
            f.Createnew1Click();
            f.Addresses2Click();
            EXPECT_EQ(f.PageControl->count(), 0);
        }
        f.PageControl->clear();
    }
}

TEST_F(MainWindowTest, OptionFlagsAtLoginIncludingNullAndShortStrings)
{
    struct Row
    {
        const char* opties; // nullptr: NULL
        // What the column holds after login.
        const char* stored;
        bool menu;
        bool tabs;
    };
    // The flags are read per character: a "1" first hides the menu, a "1" second hides the tab
    // bar, and a missing character counts as not set. A NULL column is written back as
    // "0100000000", which hides the tabs; any other string, even an empty one, is left as it was.
    const Row rows[] = {
        {nullptr, "0100000000", true, false},
        {"1", "1", false, true},
        {"", "", true, true},
        {"01", "01", true, false},
        {"0000000000", "0000000000", true, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opties ? row.opties : "NULL");
        zuk::test::UserOptions o;
        o.optiesNull = row.opties == nullptr;
        if (row.opties)
            o.opties = QString::fromLatin1(row.opties);
        const QString name = QStringLiteral("opt%1").arg(++n);
        const int id =
            zuk::test::addUser(name, QStringLiteral("secret12"), QStringLiteral("Manager"), north, o);
        LoggedIn in(name, QStringLiteral("secret12"));
        in.form->show();
        EXPECT_EQ(tdb().scalar("SELECT opties FROM jos_users WHERE id = ?", {id}).toString(),
                  QString::fromLatin1(row.stored));
        EXPECT_EQ(in.form->MainMenu->isVisible(), row.menu);
        // isVisibleTo checks the tab bar against the tab control itself, whether or not the window
        // is on screen.
        EXPECT_EQ(in.form->PageControl->tabBar()->isVisibleTo(in.form->PageControl), row.tabs);
    }
}

TEST_F(MainWindowTest, OptionsDialogTakesTheMenuAndTheTabsAtOnce)
{
    zuk::test::UserOptions o;
    o.opties = QStringLiteral("01");
    // "01" starts with the menu shown and the tab bar hidden.
    const int id = zuk::test::addUser("ticks", "secret12", "Manager", north, o);
    LoggedIn in("ticks", "secret12");
    TMainForm& f = *in.form;
    f.show();
    ASSERT_TRUE(f.MainMenu->isVisible());
    zuk::test::DialogResponder answers;
    // The checks run inside the dialog, so each box must act at once and not only when the dialog
    // is accepted.
    answers.expect("dlgOptions", [&](QDialog& d) {
        d.findChild<QCheckBox*>("chkMenu")->click();
        EXPECT_FALSE(f.MainMenu->isVisible());
        // After both clicks the flags are the reverse of "01": the menu is hidden and the tabs
        // shown, stored as "10".
        d.findChild<QCheckBox*>("chkTabs")->click();
        EXPECT_TRUE(f.PageControl->tabBar()->isVisibleTo(f.PageControl));
        // Written before the dialog closes.
        EXPECT_EQ(tdb().scalar("SELECT opties FROM jos_users WHERE id = ?", {id}).toString(), "10");
        return 1;
    });
    f.btnOptions->click();
    EXPECT_EQ(answers.pending(), 0);
    // The in-memory user row matches the database, so later reads of opties see the new flags.
    EXPECT_EQ(in.data.qryUsers.field("opties").asString(), "10");
}

TEST_F(MainWindowTest, SmallWindowDropsMenuBorderAndStatusBarAndWideningRestoresAllButTheMenu)
{
    zuk::test::addUser("small", "secret12", "Manager", north);
    LoggedIn in("small", "secret12");
    TMainForm& f = *in.form;
    f.show();
    // At 650 pixels wide the menu, the status bar, the window frame and the categories button go,
    // and the program title is set to 20 pixels.
    f.resize(650, 600);
    EXPECT_FALSE(f.MainMenu->isVisible());
    EXPECT_FALSE(f.RzStatusBar1->isVisible());
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(f.lblProgram->font().pixelSize(), 20);
    EXPECT_FALSE(f.btnCategories->isVisible());
    // At 750 the status bar and the frame come back.
    f.resize(750, 600);
    EXPECT_TRUE(f.RzStatusBar1->isVisible());
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(f.MainMenu->isVisible()); // only the options give it back
    EXPECT_FALSE(f.btnUsers->isVisible()); // under 800
    f.resize(1280, 800);
    EXPECT_TRUE(f.btnUsers->isVisible());
    // The clock shows a short date and time; only its length is compared, so the time of the run
    // does not matter.
    EXPECT_EQ(f.StatusClock->text().size(), QString("16-Dec-26 08:19").size());
}

TEST_F(MainWindowTest, ProductRequestsOpenTheEditorWithoutAPendingRequest)
{
    struct Row
    {
        const char* role;
        const char* status; // of the user's one request; nullptr: none
        bool editor;
    };
    // The outcome depends on the user's own request. No request, or one with status "A", opens the
    // editor for a new request with id 0. Status "R" or "H", or a role that does not use the
    // editor, opens the requests list instead.
    const Row rows[] = {
        {"Shopper Requests", nullptr, true}, {"Shopper Requests", "R", false}, {"Region Manager", "A", true},
        {"Region Manager", "H", false},      {"Manager", nullptr, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.role) + " " + (row.status ? row.status : "none"));
        const QString name = QStringLiteral("req%1").arg(++n);
        const int id = zuk::test::addUser(name, "secret12", QString::fromLatin1(row.role), north);
        if (row.status)
            tdb().exec(
                "INSERT INTO jos_zuk_productrequests (product_sku, request_user, request_status) VALUES "
                "('X', ?, ?)",
                {id, QString::fromLatin1(row.status)});
        LoggedIn in(name, "secret12");
        std::optional<int> editorFor;
        // Stubbed so the editor is recorded instead of shown.
        in.form->ShowProductRequestEditDialog = [&](int request) { editorFor = request; };
        in.form->NewProductSKURequestsandstatuses1->trigger();
        EXPECT_EQ(editorFor.has_value(), row.editor);
        if (row.editor) {
            EXPECT_EQ(*editorFor, 0);
        }
        EXPECT_EQ(in.form->PageControl->titles(),
                  row.editor ? QStringList{} : QStringList{"ProductRequests"});
        if (!row.editor) {
            // The list tab works on dbProductRequests, which is open by then.
            EXPECT_TRUE(in.data.dbProductRequests.isOpen());
        }
    }
}

TEST_F(MainWindowTest, ExitAsksFirstWithAFilledCartAndOptionFour)
{
    zuk::test::UserOptions o;
    // The fourth flag is set; with it and a filled cart, exit asks first.
    o.opties = QStringLiteral("0001");
    const int id = zuk::test::addUser("warn", "secret12", "Manager", north, o);
    // The cart row exists before login, so the cart holds one item.
    tdb().exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, quantity) VALUES (?, 'A1', 2)", {id});
    LoggedIn in("warn", "secret12");
    TMainForm& f = *in.form;
    f.show();
    // The cart not opened in this run: no question.
    {
        // Two tabs are opened so the test can see that "No" leaves them in place.
        f.PageControl->openScreen("TfrmOrders");
        f.PageControl->openScreen("TfrmStockList");
        in.data.dbShoppingCart.setParam("user", id);
        in.data.dbShoppingCart.open();
        ASSERT_EQ(in.data.dbShoppingCart.recordCount(), 1);
        zuk::test::DialogResponder answers;
        // Answer 0 stands for No.
        answers.expect("dlgYesNo", 0); // No
        f.Exit1->trigger();
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(answers.texts().join('\n').contains(
            "There are still items in your shoppingcart, do you still wish to exit ?"));
        // After No, the end-program seam was not called.
        EXPECT_FALSE(in.ended);
        EXPECT_EQ(f.PageControl->count(), 2); // "No" leaves every tab open
    }
    {
        zuk::test::DialogResponder answers;
        answers.expect("dlgYesNo", 1); // Yes
        f.Exit1->trigger();
        // Yes closes every tab, ends with code 0 and closes the database connection.
        EXPECT_EQ(f.PageControl->count(), 0);
        EXPECT_EQ(in.ended, 0);
        EXPECT_FALSE(in.data.MyConnection.isOpen());
    }
}

TEST_F(MainWindowTest, ARefusingTabStopsTheExitAndTheCloseBoxWaitsForTheTabs)
{
    zuk::test::addUser("tabs", "secret12", "Manager", north);
    LoggedIn in("tabs", "secret12");
    TMainForm& f = *in.form;
    // The orders screen is registered as a frame that refuses to close.
    f.PageControl->registerFrame<RefusingFrame>("TfrmOrders");
    f.show();
    f.PageControl->openScreen("TfrmOrders");
    f.PageControl->openScreen("TfrmStockList");
    f.PageControl->openScreen("TfrmTop10");
    // The close box does nothing while tabs are open.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    // Exit tries the tabs one by one, and the refusal stops it before the program ends.
    f.Exit1->trigger();
    // Ranking and stock list closed one by one; the orders tab refused and stays, as does the program.
    EXPECT_EQ(f.PageControl->titles(), QStringList{"Orders"});
    EXPECT_FALSE(in.ended);
    // The connection stays open because the program did not end.
    EXPECT_TRUE(in.data.MyConnection.isOpen());
}

TEST_F(MainWindowTest, RepairAddsMissingPricesAndRebuildsContacts)
{
    zuk::test::addUser("admin", "secret12", "Shop Administrator", north);
    // Product 501 has no price row and 502 has one, so the repair adds exactly one price, 0.
    tdb().exec(
        "INSERT INTO jos_vm_product (product_id, product_sku, product_name) VALUES (501, 'P501', 'a'), "
        "(502, 'P502', 'b')");
    tdb().exec("INSERT INTO jos_vm_product_price (product_id, product_price) VALUES (502, 9.5)");
    // Contacts are built from first, middle and last name, trimmed, joined by single spaces with
    // empty or NULL parts dropped, and cut to 60 characters. Row d joins to 32 + 1 + 32 + 1 + 32 =
    // 98 characters, and row e, whose middle name is empty, to 32 + 1 + 28 = 61.
    tdb().exec(
        "INSERT INTO jos_vm_user_info (user_info_id, first_name, middle_name, last_name, kontakt) VALUES "
        "('a', ' Jan ', 'van', 'Dijk ', 'stale'), ('b', 'Piet', '', ' Jansen', 'stale'), "
        "('c', 'Kees', NULL, 'Bos', NULL), (?, ?, ?, ?, 'stale'), (?, ?, '', ?, 'stale')",
        {"d", QString(32, 'f'), QString(32, 'm'), QString(32, 'l'), "e", QString(32, 'f'), QString(28, 'l')});
    LoggedIn in("admin", "secret12");
    TMainForm& f = *in.form;
    EXPECT_TRUE(f.RepopulateContacts1->isVisible());
    zuk::test::DialogResponder answers;
    // Two message boxes, the price count and the contacts message, each answered with 0.
    answers.expect(QString(), 0).expect(QString(), 0);
    f.RepopulateContacts1->trigger();
    EXPECT_EQ(answers.pending(), 0);
    const QString texts = answers.texts().join('\n');
    EXPECT_TRUE(texts.contains("1 prijzen toegevoegd....")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("Contacts are repopulated"));
    EXPECT_EQ(
        tdb().scalar("SELECT product_price FROM jos_vm_product_price WHERE product_id = 501").toDouble(),
        0.0);
    EXPECT_EQ(
        tdb().scalar("SELECT product_price FROM jos_vm_product_price WHERE product_id = 502").toDouble(),
        9.5);
    EXPECT_EQ(tdb().scalar("SELECT kontakt FROM jos_vm_user_info WHERE user_info_id = 'a'").toString(),
              "Jan van Dijk");
    EXPECT_EQ(tdb().scalar("SELECT kontakt FROM jos_vm_user_info WHERE user_info_id = 'b'").toString(),
              "Piet Jansen");
    EXPECT_EQ(tdb().scalar("SELECT kontakt FROM jos_vm_user_info WHERE user_info_id = 'c'").toString(),
              "Kees Bos");
    // Longer joined names are cut to the column's 60, no blank left at the end.
    EXPECT_EQ(tdb().scalar("SELECT kontakt FROM jos_vm_user_info WHERE user_info_id = 'd'").toString(),
              QString(32, 'f') + ' ' + QString(27, 'm'));
    // Cutting 61 characters to 60 drops one of the 28 last-name letters, leaving 27.
    EXPECT_EQ(tdb().scalar("SELECT kontakt FROM jos_vm_user_info WHERE user_info_id = 'e'").toString(),
              QString(32, 'f') + ' ' + QString(27, 'l'));

    // Again: nothing priceless any more, only the contacts message.
    zuk::test::DialogResponder again;
    // Only the contacts message comes now, because product 501 got its price on the first run.
    again.expect(QString(), 0);
    f.RepopulateContacts1->trigger();
    EXPECT_EQ(again.texts().join('\n'), "Contacts are repopulated");
}

TEST_F(MainWindowTest, HelpWithoutManualAndExternalStock)
{
    zuk::test::RegionOptions ext;
    ext.externalStock = true;
    // A region flagged for external stock, compared below with north and with an id that does not
    // exist.
    const int external = zuk::test::addRegion("Outside", ext);
    zuk::test::addUser("help", "secret12", "Manager", north);
    LoggedIn in("help", "secret12");
    zuk::test::DialogResponder answers;
    answers.expect(QString(), 0);
    // No manual file is in the working directory here, so help only shows the not-found message.
    in.form->btnHelp->click();
    EXPECT_TRUE(answers.texts().join('\n').contains("Sorry, manual could not be found."));
    // CheckExternalStock gives 1 only for the flagged region; an ordinary region and an unknown id
    // both give 0.
    EXPECT_EQ(in.form->CheckExternalStock(external), 1);
    EXPECT_EQ(in.form->CheckExternalStock(north), 0);
    EXPECT_EQ(in.form->CheckExternalStock(9999), 0);
}

// A manual that no program of the desktop opens is not a silent click; one that opens is opened.
TEST_F(MainWindowTest, HelpSaysSoWhenNoProgramOpensTheManual)
{
    zuk::test::addUser("help", "secret12", "Manager", north);
    LoggedIn in("help", "secret12");
    in.form->show();
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    // The manual is looked up in the working directory, so the test moves there and restores it at
    // the end.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    // The manual's name is the edition key with ".PDF". An empty file is enough, since the seam
    // below does the opening.
    QFile manual(work.filePath("kolvandemo.PDF"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    for (const bool opens : {false, true}) {
        QList<QUrl> asked;
        // The seam stands in for the desktop's URL opener, and its return value says whether a
        // program took the file.
        sys::Seams::setOpenUrl([&](const QUrl& url) {
            asked << url;
            return opens;
        });
        zuk::test::DialogResponder answers;
        if (!opens)
            answers.expect(QString(), 0);
        // A real mouse click on the button's centre, so the button's own click path runs.
        QTest::mouseClick(in.form->btnHelp, Qt::LeftButton, {}, in.form->btnHelp->rect().center());
        ASSERT_EQ(asked.size(), 1);
        // The URL passed is a local file URL for the manual's absolute path.
        EXPECT_EQ(asked.constFirst().toLocalFile(), QFileInfo(manual).absoluteFilePath());
        EXPECT_EQ(answers.texts().join('\n').contains(
                      "Sorry, the manual could not be opened: no program to open PDF files was found."),
                  !opens);
    }
    // Restored so later tests resolve paths as before.
    QDir::setCurrent(before);
}

// Printer Setup chooses the page of the session's prints.
TEST_F(MainWindowTest, PrinterSetupChoosesTheSessionsPage)
{
    zuk::test::addUser("printer", "secret12", "Manager", north);
    LoggedIn in("printer", "secret12");
    // The session printer is one shared instance. It is reset before and after so the page chosen
    // here does not reach other tests.
    report::SessionPrinter::instance().reset();
    zuk::test::DialogResponder answers;
    answers.expect("PrinterSetupDialog", [](QDialog& d) {
        auto& dialog = static_cast<report::PrinterSetupDialog&>(d);
        // The paper list carries the size name as item data, so findData picks Letter.
        dialog.cmbPaper->setCurrentIndex(dialog.cmbPaper->findData("Letter"));
        QTest::mouseClick(dialog.rbLandscape, Qt::LeftButton, {}, dialog.rbLandscape->rect().center());
        // Accepting through OK stores the choice on the session printer.
        return zuk::test::DialogResponder::clickButton(d, "OK");
    });
    in.form->PrinterSetup1->trigger();
    EXPECT_EQ(answers.pending(), 0);
    const report::SessionPrinter& session = report::SessionPrinter::instance();
    EXPECT_TRUE(session.pageChosen());
    EXPECT_EQ(session.paper().id(), QPageSize::Letter);
    EXPECT_EQ(session.orientation(), QPageLayout::Landscape);
    report::SessionPrinter::instance().reset();
}

TEST_F(MainWindowTest, ScopeChooserChangesTheCaptionAndAMissingNameKeepsTheScope)
{
    // Region 0 gives the user all regions.
    zuk::test::addUser("scope", "secret12", "Manager", 0);
    LoggedIn in("scope", "secret12");
    TMainForm& f = *in.form;
    EXPECT_EQ(f.RegionSelected->currentText(), "All Regions");
    EXPECT_TRUE(f.windowTitle().endsWith("        region : All Regions")) << f.windowTitle().toStdString();
    f.RegionSelected->setCurrentText("South");
    // Setting the text does not apply the change, so the handler is called directly.
    f.RegionSelectedChange();
    EXPECT_EQ(zuk::session().region(), south);
    EXPECT_TRUE(f.windowTitle().endsWith("        region : South")) << f.windowTitle().toStdString();
    // Changing the scope reloads dbCountry with just the chosen region.
    EXPECT_EQ(in.data.dbCountry.recordCount(), 1);

    // Renaming North in the database after the chooser was filled leaves its old name unknown.
    tdb().exec("UPDATE jos_country SET country_name = 'Noord' WHERE country_id = ?", {north});
    zuk::test::DialogResponder answers;
    answers.expect(QString(), 0);
    f.RegionSelected->setCurrentText("North");
    // "North" is no longer found, so a message shows, the session keeps South, the chooser goes
    // back to it, and the program does not end.
    f.RegionSelectedChange();
    EXPECT_TRUE(answers.texts().join('\n').contains("Selected Country not found, please contact support"));
    EXPECT_EQ(zuk::session().region(), south);
    EXPECT_EQ(f.RegionSelected->currentText(), "South");
    EXPECT_FALSE(in.ended);
}

TEST_F(MainWindowTest, ShopOpenerAsksForARegionAndASeveralRegionsUserStartsOnMultiple)
{
    const int east = zuk::test::addRegion(QStringLiteral("East"));
    zuk::test::UserOptions o;
    o.moreCountry = QStringLiteral("%1,%2").arg(south).arg(east);
    // Region -1 with a list of other regions makes this a user of several regions.
    zuk::test::addUser("multi", "secret12", "Manager", -1, o);
    LoggedIn in("multi", "secret12");
    TMainForm& f = *in.form;
    EXPECT_EQ(zuk::session().region(), -1);
    QStringList entries;
    for (int i = 0; i < f.RegionSelected->count(); ++i)
        entries << f.RegionSelected->itemText(i);
    // The pseudo entry comes first, then only the user's own regions in name order.
    EXPECT_EQ(entries, (QStringList{"Multiple Regions", "East", "South"}));
    EXPECT_TRUE(f.windowTitle().endsWith("        region : Multiple Regions"));
    EXPECT_EQ(in.data.dbCountry.recordCount(), 2); // the user's own regions, never all of them

    // Cancel opens nothing; a choice applies the region and the shop opens on it.
    {
        zuk::test::DialogResponder answers;
        answers.expect("dlgRegion",
                       [](QDialog& d) { return zuk::test::DialogResponder::clickButton(d, "Cancel"); });
        f.Createnew1->trigger();
        EXPECT_EQ(f.PageControl->count(), 0);
        EXPECT_EQ(zuk::session().region(), -1);
    }
    {
        zuk::test::DialogResponder answers;
        answers.expect("dlgRegion", [](QDialog& d) {
            auto* list = d.findChild<QListWidget*>(QStringLiteral("Regions"));
            EXPECT_EQ(list->count(), 2); // the pseudo entry is left out
            // Row 1 of East and South is South.
            list->setCurrentRow(1);
            return zuk::test::DialogResponder::clickButton(d, "OK");
        });
        // The addresses opener asks for the region the same way the shop opener does, then opens
        // its tab on that region.
        f.Addresses2->trigger();
        EXPECT_EQ(zuk::session().region(), south);
        EXPECT_EQ(f.RegionSelected->currentText(), "South");
        EXPECT_TRUE(f.windowTitle().endsWith("        region : South"));
        EXPECT_EQ(f.PageControl->titles(), QStringList{"Addresses"});
    }
}

// Built by hand instead of with LoggedIn, so the whole editions file is written for the customer
// edition key; the seams are set and reset here in the same way.
TEST_F(MainWindowTest, CustomerEditionMovesTheSettingsRowWithTheChosenCustomer)
{
    zuk::test::addUser("cust", "secret12", "QOR Employee", 0);
    sys::Seams::reset();
    std::optional<int> ended;
    sys::Seams::setEndProgram([&](int code) { ended = code; });
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    zuk::test::StartupSandbox sandbox;
    sandbox.setEditionKey("qorshop");
    const zuk::test::ServerAddress a = tdb().address();
    sandbox.writeEditions(a.host, int(a.port), a.password);
    TMainData data;
    zuk::test::LoginScreenDriver driver([](TSplashForm& s) { zuk::test::typeLogin(s, "cust", "secret12"); });
    TMainForm f(data, sandbox.options());
    ASSERT_EQ(f.outcome(), TMainForm::Outcome::LoggedIn);
    // In this edition the scope is named customer: the label, the first chooser entry and the
    // caption all say so.
    EXPECT_EQ(f.RegionLabel->text(), "Customer :");
    EXPECT_EQ(f.RegionSelected->itemText(0), "All Customers");
    EXPECT_TRUE(f.windowTitle().endsWith("      customer : All Customers")) << f.windowTitle().toStdString();
    f.RegionSelected->setCurrentText("South");
    f.RegionSelectedChange();
    EXPECT_EQ(zuk::session().region(), south);
    // Choosing a customer moves dbParameters to the row whose ID is that customer's id.
    EXPECT_EQ(data.dbParameters.field("ID").asInt(), south);
    EXPECT_TRUE(f.windowTitle().endsWith("      customer : South")) << f.windowTitle().toStdString();
    EXPECT_FALSE(ended);
    // Reset by hand, since no LoggedIn destructor does it here.
    sys::Seams::reset();
}

namespace {

// Encodes the image as BMP bytes, the form in which the picture column is written here.
QByteArray bitmapOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A solid image, so a single pixel's colour tells which picture is drawn.
QImage filled(QColor color, QSize size = QSize(100, 100))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST_F(MainWindowTest, ButtonsWithoutAStoredPictureShowTheirCaptionAndAHotPictureAloneShows)
{
    // Help has only a hot picture; the others have none.
    tdb().exec("UPDATE jos_zuk_parameters SET HotHelpButton = ? WHERE ID = ?",
               {bitmapOf(filled(Qt::red)), north});
    zuk::test::addUser("faces", "secret12", "Manager", north);
    LoggedIn in("faces", "secret12");
    TMainForm& f = *in.form;
    f.resize(1280, 800);
    f.show();
    // Waiting until the window is exposed, so grab() and the mouse moves below act on a mapped
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    struct Row
    {
        MainPictureButton* button;
        const char* caption; // after login
    } rows[] = {
        {f.btnOrders, ""}, {f.btnShop, ""}, {f.btnExit, ""}, {f.btnHelp, ""}, {f.btnQuicklists, "Quicklists"},
    };
    for (const Row& row : rows) {
        MainPictureButton* b = row.button;
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->text(), QString::fromLatin1(row.caption));
        // Even with no visible caption, each button keeps an accessible name.
        EXPECT_FALSE(b->accessibleName().isEmpty()); // still named for the accessibility tools
        // The face shows the caption it has: with and without one it looks different.
        const QImage now = b->grab().toImage();
        const QString caption = b->text();
        // The caption is switched between empty and the face name, the rendering compared, and the
        // caption restored, so the button is left as it was found.
        b->setCaption(caption.isEmpty() ? b->faceName() : QString());
        EXPECT_NE(b->grab().toImage(), now);
        b->setCaption(caption);
    }

    // Under the mouse the hot picture shows, though there is no normal one.
    const QPoint middle(f.btnHelp->width() / 2, f.btnHelp->height() / 2);
    // Before hovering, the middle pixel is not red, so the hot picture is not drawn.
    EXPECT_NE(f.btnHelp->grab().toImage().pixelColor(middle), QColor(Qt::red));
    // The move is sent to the window handle in window coordinates, hence mapTo the form.
    QTest::mouseMove(f.windowHandle(), f.btnHelp->mapTo(&f, middle));
    ASSERT_TRUE(f.btnHelp->isHot());
    EXPECT_EQ(f.btnHelp->grab().toImage().pixelColor(middle), QColor(Qt::red));
    // Moving onto another button ends the hot state, and the red goes.
    QTest::mouseMove(f.windowHandle(), f.btnQuicklists->mapTo(&f, QPoint(5, 5)));
    EXPECT_NE(f.btnHelp->grab().toImage().pixelColor(middle), QColor(Qt::red));
}

TEST_F(MainWindowTest, ScopeLabelAndTitleStandWhereTheLayoutPutsThem)
{
    zuk::test::addUser("layout", "secret12", "Manager", north);
    struct Row
    {
        const char* edition;
        int width;
        int fromChooser; // label left relative to the chooser's; 0: at cx - 110
        const char* label;
    } rows[] = {
        {"kolvandemo", 1280, -50, "Region :"},
        {"kolvandemo", 900, 0, "Region :"},
        {"qorshop", 1280, -70, "Customer :"},
        {"qorshop", 900, 0, "Customer :"},
    };
    // At 1280 the label sits a fixed distance left of the chooser, 50 in the demonstration edition
    // and 70 in the customer edition. At 900 both are placed from the centre, with the label at cx
    // − 110 and the chooser at cx − 55.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.edition) + " " + std::to_string(row.width));
        LoggedIn in("layout", "secret12", QSize(1920, 1080), {}, QString::fromLatin1(row.edition));
        TMainForm& f = *in.form;
        f.show();
        f.resize(row.width, 800);
        const int cx = f.centralWidget()->width() / 2;
        // For example, a central width of 900 gives cx 450 and, with no offset, a label at 340.
        const int expected = row.fromChooser ? f.RegionSelected->x() + row.fromChooser : cx - 110;
        EXPECT_EQ(f.RegionLabel->x(), expected);
        EXPECT_EQ(f.RegionLabel->text(), QString::fromLatin1(row.label));
        if (!row.fromChooser) {
            EXPECT_EQ(f.RegionSelected->x(), cx - 55);
        }
        // The caption fits before the chooser.
        EXPECT_LE(f.RegionLabel->x() + f.RegionLabel->fontMetrics().horizontalAdvance(f.RegionLabel->text()),
                  f.RegionSelected->x());
    }

    // The vudorovo title stays at 350 after login, the window shown, until the window is resized.
    LoggedIn in("layout", "secret12", QSize(1920, 1080), {}, QStringLiteral("vudorovo"));
    TMainForm& f = *in.form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    // Right after login the title stands at 350, and no layout pass has moved it yet.
    EXPECT_EQ(f.lblProgram->x(), 350);
    f.resize(1100, 800);
    // After a resize it is placed from the centre, 50 to the left plus 10 per character: a central
    // width of 1100 and a five-character title give 550 − 50 − 50 = 450.
    EXPECT_EQ(f.lblProgram->x(), f.centralWidget()->width() / 2 - 50 - 10 * int(f.lblProgram->text().size()));
}

TEST(MainWindowLook, TheTitleKeepsTheEditionsColourUnlessItCannotBeRead)
{
    struct Row
    {
        // The panel's colour, given to both gradient ends so the panel is one flat colour.
        QColor panel;
        QColor wanted;
        QColor shown;
    } rows[] = {
        {Qt::black, Qt::black, Qt::white}, // none at all: the readable one
        {QColor(0x20, 0x20, 0x20), QColor(0x90, 0x20, 0x20), QColor(0x90, 0x20, 0x20)}, // dim, but legible
        {QColor(0x00, 0x42, 0x37), QColor(0xff, 0xd0, 0x00), QColor(0xff, 0xd0, 0x00)},
        {Qt::white, QColor(0xff, 0xff, 0x40), Qt::black}, // yellow on white
        {Qt::white, QColor(), Qt::black},                 // no colour given
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wanted.name().toStdString() + " on " + row.panel.name().toStdString());
        ui::GradientPanel panel;
        panel.setGradient(row.panel, row.panel);
        // titleColor keeps the wanted colour when it can be read on the panel, and otherwise picks
        // white on a dark panel or black on a light one; an invalid wanted colour is treated as
        // unreadable.
        EXPECT_EQ(titleColor(row.wanted, panel), row.shown);
    }
}

TEST_F(MainWindowTest, RepairGivesPricesToAllTheRowsItCountsOrToNone)
{
    zuk::test::addUser("fixer", "secret12", "Shop Administrator", north);
    tdb().exec(
        "INSERT INTO jos_vm_product (product_id, product_sku, product_name) VALUES (601, 'P601', 'a'), "
        "(602, 'P602', 'b'), (603, 'P603', 'c')");
    // The second price row is refused by the server.
    tdb().exec("DROP TRIGGER IF EXISTS refuse_602");
    // The trigger makes the server refuse the price insert for product 602 only.
    tdb().exec("CREATE TRIGGER refuse_602 BEFORE INSERT ON jos_vm_product_price FOR EACH ROW "
               "IF NEW.product_id = 602 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    LoggedIn in("fixer", "secret12");
    TMainForm& f = *in.form;
    {
        zuk::test::DialogResponder answers;
        // The error escapes the action, and no message box appears.
        EXPECT_ANY_THROW(f.RepopulateContacts1->trigger());
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    }
    // None of the three products has a price afterwards, so the repair's price rows go in all or
    // none, and no transaction is left open on the connection.
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_vm_product_price").toInt(), 0);
    EXPECT_FALSE(in.data.MyConnection.inTransaction());

    tdb().exec("DROP TRIGGER refuse_602");
    zuk::test::DialogResponder answers;
    answers.expect(QString(), 0).expect(QString(), 0);
    f.RepopulateContacts1->trigger();
    // With the trigger gone all three products get a price, and the count message comes first.
    EXPECT_EQ(answers.texts().value(0), "3 prijzen toegevoegd....");
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_vm_product_price").toInt(), 3);
}

TEST(MainWindowScreens, DemonstrationLookScreenshots)
{
    // Screenshots are written only when a directory is given in the environment; otherwise the
    // test is skipped.
    const QByteArray dir = qgetenv("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
    auto& demo = tdb();
    demo.truncateAll();
    // After the tables are emptied, the demonstration data is loaded statement by statement.
    for (const QString& statement :
         zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
        demo.exec(statement);
    // The shipped editions file as ./dev demo writes it, for the demonstration look.
    const QString editions = QDir::temp().filePath(QStringLiteral("zuk-main-window-editions.ini"));
    const zuk::test::ServerAddress a = demo.address();
    QProcess writer;
    // The shipped script writes the editions file for the test server's address, database and
    // account; the test waits up to ten seconds and requires exit code 0.
    writer.start(QStringLiteral(ZUK_SOURCE_DIR "/config/write-demo-settings"),
                 {editions, a.host, QString::number(a.port), demo.name(), a.user, a.password});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);
    // The demonstration data provides this login, and the editions file written above replaces the
    // sandbox's.
    LoggedIn in("admin", "admin123", QSize(1920, 1080), editions);
    TMainForm& f = *in.form;
    f.show();
    const QString out = QString::fromLocal8Bit(dir) + '/';
    // Each size gets one picture of the bare window and one with the orders tab; Fk5Execute then
    // closes the tabs so the next size starts empty.
    for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_TRUE(zuk::test::saveScreenshot(f, out + "main-window-" + suffix + ".png", size));
        f.PageControl->openScreen("TfrmOrders");
        EXPECT_TRUE(zuk::test::saveScreenshot(f, out + "main-window-tab-" + suffix + ".png", size));
        f.PageControl->Fk5Execute();
        ASSERT_EQ(f.PageControl->count(), 0);
    }
    // The region dialog over the window, as the addresses opener shows it.
    f.resize(1280, 800);
    zuk::test::DialogResponder answers;
    // Row 1 is selected so the picture shows a choice, and after the screenshot the callback
    // returns 0 as the dialog's result.
    answers.expect("dlgRegion", [&](QDialog& d) {
        d.findChild<QListWidget*>(QStringLiteral("Regions"))->setCurrentRow(1);
        EXPECT_TRUE(zuk::test::saveScreenshot(d, out + "region-dialog-from-main-window.png", d.size()));
        return 0;
    });
    f.Addresses2->trigger();
}
