// The main window's commands: menu items, picture buttons, exit and the screens they open.

#include "shell/MainForm.h"

#include "db/Field.h"
#include "report/SessionPrinter.h"
#include "shell/Codes.h"
#include "shell/MainData.h"
#include "shell/MainPictureButton.h"
#include "shell/ManualLocation.h"
#include "shell/OptionsRules.h"
#include "shell/PriceRepair.h"
#include "shell/ProgramInfo.h"
#include "shell/RememberedLogin.h"
#include "shell/Rights.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgOptions.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

namespace zuk {

// Stops the keep-alive timer before closing the connection, so no keep-alive tick runs against a
// closed connection. A second call, from the exit command and then from the close event, finds the
// connection already closed and only stops the timer again.
void TMainForm::disconnectDatabase()
{
    TimerKeepAlive->stop();
    if (m_data.MyConnection.isOpen())
        m_data.MyConnection.close();
}

void TMainForm::Exit1Click()
{
    // Once an exit has passed the tab loop below, any further exit command returns here.
    if (m_exiting)
        return;
    db::Query& user = m_data.qryUsers;
    const bool userLoaded = user.isOpen() && !user.isEmpty();
    // The warning needs all of these: a loaded user row, the WarnOnExit flag in that user's
    // options, and an open cart with at least one row. Answering No cancels the exit before any
    // tab is closed.
    if (userLoaded && userOptionIsOne(userOptions(), UserOption::WarnOnExit) &&
        m_data.dbShoppingCart.isOpen() && m_data.dbShoppingCart.recordCount() > 0 &&
        !ShowYesNoDialog(
            this, QStringLiteral("There are still items in your shoppingcart, do you still wish to exit ?"),
            true))
        return;
    // Each pass asks the current frame to close. The count must drop, or the loop would never end.
    // With three tabs the count goes 3, 2, 1, 0 and the exit goes on. If the second frame refuses,
    // the count stays at 2 and the exit stops with two tabs open.
    while (PageControl->count() > 0) {
        const int before = PageControl->count();
        PageControl->Fk5Execute(this);
        if (PageControl->count() >= before)
            return; // the frame refused: everything else stays open
    }
    // The order matters: disconnect, then mark the window as closable so closeEvent accepts, then
    // close (which keeps the window's place), and only then end the program with code 0.
    m_exiting = true;
    disconnectDatabase();
    m_closing = true;
    close();
    sys::endProgram(0);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A close from the window frame is refused while tabs are open, unless the exit command marked
    // the window as closing. With no tabs it closes after disconnecting and keeping the place.
    if (!m_closing && PageControl->count() > 0) {
        event->ignore();
        return;
    }
    disconnectDatabase();
    keepPlace();
    QMainWindow::closeEvent(event);
}

void TMainForm::btnHelpClick()
{
    // The manual is looked up by edition key in the program's folders, and an empty result means
    // none was found. A found file that cannot be opened gets its own message.
    const QString manual = findManual(
        editionKey(), programFolders(m_options.programPath, QCoreApplication::applicationDirPath()));
    if (!manual.isEmpty()) {
        if (!sys::openFile(manual))
            ShowMessageDialog(this, QStringLiteral("Sorry, the manual could not be opened: no program to open "
                                                   "PDF files was found."));
    } else
        ShowMessageDialog(this, QStringLiteral("Sorry, manual could not be found."));
}

void TMainForm::PrinterSetup1Click()
{
    report::showPrinterSetup(this);
}

void TMainForm::Options1Click()
{
    // Without a loaded user row, the options command does nothing.
    db::Query& user = m_data.qryUsers;
    if (!user.isOpen() || user.isEmpty())
        return;
    OptionsDialogContext context;
    context.connection = &m_data.MyConnection;
    context.userId = user.field(QStringLiteral("id")).asInt();
    context.function = m_function;
    context.opties = userOptions();
    // The dialog calls this after storing the new option string. The user row and the session user
    // are refreshed first, and then the menu and the tab headers follow the new flags.
    context.stored = [this](const QString& opties) {
        // The row holds what the database holds now, so that later readers see the new flags.
        m_data.qryUsers.refreshRecord();
        session().setUser(sessionUserFrom(m_data.qryUsers));
        m_menuByOptions = hasMainMenu(m_function, opties);
        setMainMenuShown(m_menuByOptions);
        setTabsShown(showsTabs(opties));
    };
    context.clearRememberedLogin = [this] { forgetRememberedLogin(*m_settings, *m_secrets); };
    ShowOptionsDialog(this, context);
}

void TMainForm::RepopulateContacts1Click()
{
    // A refused right returns silently, with no message, unlike openWithRight.
    if (!screenRight(m_function, Screen::RepairPricesContacts).allowed)
        return;
    m_data.RepopulateContactScript1.execute();
    m_data.RepopulateContactScript2.execute();
    m_data.qryPriceless.close();
    // The rows counted are the rows given a price, all of them or none.
    const int count = addMissingPrices(m_data.MyConnection, m_data.qryPriceless);
    const QString title = QString::fromLatin1(ApplicationTitle);
    if (count != 0)
        ui::runMessageBox(this, QMessageBox::NoIcon, title,
                          QString::number(count) + QStringLiteral(" prijzen toegevoegd...."));
    ui::runMessageBox(this, QMessageBox::NoIcon, title, QStringLiteral("Contacts are repopulated"));
}

void TMainForm::btnProductsClick()
{
    const ScreenRight right = screenRight(m_function, Screen::ProductsChooser);
    if (!right.allowed) {
        ShowMessageDialog(this, right.message);
        return;
    }
    int choice = 0;
    // The fall-back menu opens under the button's lower-left corner, and its entries carry 1 to 4
    // in the order of the switch. Dismissing it leaves the choice at 0, so nothing opens. Each
    // triggered action runs its opener, which asks the right again.
    if (ShowProductOptionsDialog) {
        choice = ShowProductOptionsDialog();
    } else {
        QMenu chooser(this);
        const QStringList entries = {Products1->text(), Stocklist1->text(), Top10products1->text(),
                                     ProductOrderdetail1->text()};
        for (int i = 0; i < entries.size(); ++i)
            chooser.addAction(entries.at(i))->setData(i + 1);
        if (QAction* chosen = chooser.exec(btnProducts->mapToGlobal(QPoint(0, btnProducts->height()))))
            choice = chosen->data().toInt();
    }
    switch (choice) {
    case 1:
        Products1->trigger();
        break;
    case 2:
        Stocklist1->trigger();
        break;
    case 3:
        Top10products1->trigger();
        break;
    case 4:
        ProductOrderdetail1->trigger();
        break;
    default:
        break;
    }
}

void TMainForm::NewProductSKURequestsandstatuses1Click()
{
    // When the role checks pending requests, the user's pending count is read. With none pending
    // and an editor set, a new request (id 0) opens instead of the list. Otherwise control falls
    // through to the list.
    if (requestsOpenerChecksPending(m_function)) {
        db::Query& check = m_data.CheckProductRequest;
        check.close();
        check.setParam(QStringLiteral("userid"), session().user().id);
        check.open();
        const int pending = check.field(QStringLiteral("PENDING")).asInt();
        check.close();
        if (pending == 0 && ShowProductRequestEditDialog) {
            ShowProductRequestEditDialog(0);
            return;
        }
    }
    // The requests query is reopened so the list shows the rows as they are now.
    m_data.dbProductRequests.close();
    m_data.dbProductRequests.open();
    PageControl->openScreen(QStringLiteral("TfrmProductRequests"));
}

bool TMainForm::openWithRight(Screen screen, const QString& frameClass)
{
    const ScreenRight right = screenRight(m_function, screen);
    // A refusal with an empty message opens nothing and shows nothing.
    if (!right.allowed) {
        if (!right.message.isEmpty())
            ShowMessageDialog(this, right.message);
        return false;
    }
    return PageControl->openScreen(frameClass) != nullptr;
}

void TMainForm::Createnew1Click()
{
    openWithRight(Screen::Shop, QStringLiteral("TfrmShoppingCart"));
}
void TMainForm::SearchOrders1Click()
{
    PageControl->openScreen(QStringLiteral("TfrmOrders"));
}
void TMainForm::Quicklists1Click()
{
    openWithRight(Screen::Quicklists, QStringLiteral("TfrmQuickLists"));
}
void TMainForm::CheckOut1Click()
{
    openWithRight(Screen::CheckOut, QStringLiteral("TfrmCheckOut"));
}
void TMainForm::ShipReservation1Click()
{
    PageControl->openScreen(QStringLiteral("TfrmShipReservation"));
}
void TMainForm::Stocklist1Click()
{
    openWithRight(Screen::Stocklist, QStringLiteral("TfrmStockList"));
}
void TMainForm::Top10products1Click()
{
    openWithRight(Screen::Ranking, QStringLiteral("TfrmTop10"));
}
void TMainForm::ProductOrderdetail1Click()
{
    openWithRight(Screen::OrderHistory, QStringLiteral("TfrmProductOrderDetail"));
}
void TMainForm::Addresses2Click()
{
    openWithRight(Screen::Addresses, QStringLiteral("TfrmAddresses"));
}
void TMainForm::Categories1Click()
{
    openWithRight(Screen::Categories, QStringLiteral("TfrmCategories"));
}
void TMainForm::Users1Click()
{
    openWithRight(Screen::Users, QStringLiteral("TfrmUsers"));
}
void TMainForm::Products1Click()
{
    openWithRight(Screen::Products, QStringLiteral("TfrmProducts"));
}
void TMainForm::SKUconversionlist1Click()
{
    openWithRight(Screen::SpecialTables, QStringLiteral("TfrmSKUConversion"));
}
void TMainForm::CustomerDetails1Click()
{
    openWithRight(Screen::CustomerDetails, QStringLiteral("TfrmCustomer"));
}
void TMainForm::Externalproductsreport1Click()
{
    openWithRight(Screen::ExternalProductsReport, QStringLiteral("TfrmExternalProductsreport"));
}

int TMainForm::CheckExternalStock(int Land)
{
    // The query is closed before its parameter is set and again after the read, so no result stays
    // open between calls. A region without a row, for example Land 5 with no match, gives 0.
    db::Query& q = m_data.QryExternalStock;
    q.close();
    q.setParam(QStringLiteral("Land"), Land);
    q.open();
    const int value = q.isEmpty() ? 0 : q.field(QStringLiteral("external_stock")).asInt();
    q.close();
    return value;
}

} // namespace zuk
