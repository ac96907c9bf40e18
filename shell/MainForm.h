#pragma once

// The main window. Its creation runs the whole start-up: edition, look, update, connection, login,
// rights, scope and options. Afterwards it is the home screen: the main menu, the picture buttons,
// the scope chooser, the status bar and the work tabs, which cover the buttons while a tab is open.

#include "shell/ConnectionFailure.h"
#include "shell/Edition.h"
#include "shell/Editions.h"
#include "shell/Look.h"
#include "shell/Session.h"
#include "shell/StartupSwitches.h"
#include "sys/SecretStore.h"

#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace ui {
class GradientPanel;
class ThemedButton;
} // namespace ui

namespace sys {
class Settings;
}

namespace zuk {

class MainPictureButton;
class TMainData;
class TSplashForm;
class TdlgPatience;
class WorkTabs;
enum class Screen;

// What start-up gets from outside: the program's name as started and its arguments, and where the
// settings live. Tests point these at their own files.
struct StartupOptions
{
    QString programPath;   // argv[0] as started (a link's own name, not its target)
    QStringList arguments; // the words after it
    QString editionsFile;  // empty: looked up by editionsFilePath()
    QString secretFolder;  // empty: the per-user data folder
    sys::SecretStore::Backend secretBackend = sys::SecretStore::Backend::Automatic;
    // The connection's fall-back moves between these ports.
    int usualPort = 3306;
    int fallbackPort = 443;
};

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    enum class Outcome
    {
        Running,  // start-up has not ended (or ended the program from inside)
        LoggedIn, // the main window opens for work
        Exit,     // the program ends at the first activation
    };

    // Runs the whole start-up (FormCreate) before it returns.
    TMainForm(TMainData& data, StartupOptions options, QWidget* parent = nullptr);
    ~TMainForm() override;

    Outcome outcome() const { return m_outcome; }
    const Look& look() const { return m_look; }
    QString editionKey() const;

    QLabel* Programma = nullptr;  // hidden: the edition key
    QLabel* lblProgram = nullptr; // the title label
    ui::ThemedButton* btnExitExtra = nullptr;
    QTimer* TimerKeepAlive = nullptr;
    bool lDebug = false;
    StartupSwitches Switches;

    // Currency display and edit format of money columns.
    const QString cxEditRepository1CurrencyItem1 = QStringLiteral("€ ,0.00;€ -,0.00");
    // Shown for a product without a picture.
    QPixmap NoProduct;
    QPixmap KolvanNoProduct;

    // The main menu; every entry is an action of that name (the table in MainMenuTable).
    QMenuBar* MainMenu = nullptr;
    QMenu* Algemeen1 = nullptr;
    QMenu* Orders1 = nullptr;
    QMenu* Reports1 = nullptr;
    QMenu* Administration1 = nullptr;
    QAction* Info1 = nullptr;
    QAction* PrinterSetup1 = nullptr;
    QAction* Options1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Createnew1 = nullptr;
    QAction* SearchOrders1 = nullptr;
    QAction* Quicklists1 = nullptr;
    QAction* CheckOut1 = nullptr;
    QAction* ShipReservation1 = nullptr;
    QAction* Stocklist1 = nullptr;
    QAction* Top10products1 = nullptr;
    QAction* ProductOrderdetail1 = nullptr;
    QAction* NewProductSKURequestsandstatuses1 = nullptr;
    QAction* Addresses2 = nullptr;
    QAction* Categories1 = nullptr;
    QAction* Users1 = nullptr;
    QAction* Products1 = nullptr;
    QAction* N4 = nullptr;
    QAction* SKUconversionlist1 = nullptr;
    QAction* CustomerDetails1 = nullptr;
    QAction* RepopulateContacts1 = nullptr;
    QAction* Externalproductsreport1 = nullptr;
    QAction* HelpF11 = nullptr;
    // Whether the entry stands in its menu (entries of the design's hidden ones work all the same
    // when a screen triggers them).
    bool entryShown(const QString& name) const { return m_entryShown.value(name); }
    void setEntryShown(const QString& name, bool shown);
    // A menu action by its component name; null for an unknown name.
    QAction* action(const QString& name) const { return m_actions.value(name); }

    // The picture buttons.
    MainPictureButton* btnShop = nullptr;
    MainPictureButton* btnProducts = nullptr;
    MainPictureButton* btnOrders = nullptr;
    MainPictureButton* btnQuicklists = nullptr;
    MainPictureButton* btnAddresses = nullptr;
    MainPictureButton* btnCategories = nullptr;
    MainPictureButton* btnUsers = nullptr;
    MainPictureButton* btnHelp = nullptr;
    MainPictureButton* btnExit = nullptr;
    MainPictureButton* btnOptions = nullptr;
    MainPictureButton* btnPrinterSetup = nullptr;
    MainPictureButton* button(const QString& name) const { return m_buttons.value(name); }

    // The scope chooser and its label.
    QLabel* RegionLabel = nullptr;
    QComboBox* RegionSelected = nullptr;
    // The status bar: Insert-key state, field pane, clock.
    QStatusBar* RzStatusBar1 = nullptr;
    QLabel* StatusInsert = nullptr;
    QLabel* StatusField = nullptr;
    QLabel* StatusClock = nullptr;
    // The work tabs.
    WorkTabs* PageControl = nullptr;

    // The logged-in user's role, as the rights were applied at login.
    QString userFunction() const { return m_function; }

    // The products chooser: 1 products, 2 stock list, 3 ranking, 4 order history, anything else
    // nothing. Until its own dialog is set here, a short list of the four under the button asks.
    std::function<int()> ShowProductOptionsDialog;
    // The product card of a product row (its product_id as text); until it is set, a click that asks
    // for it does nothing.
    std::function<void(QWidget* owner, const QString& productId)> ShowProductDetailDialog;
    // The request editor for a new request (id 0); until it is set, the request list opens instead.
    std::function<void(int requestId)> ShowProductRequestEditDialog;
    // Product functions the products screen calls, built in other parts of the program; while one is
    // empty, the control that calls it is disabled. A new product (true when one was created; the
    // flag "duplicate" has no effect), a SKU rename (the new SKU, or empty when cancelled), and the
    // stock redistribution of the products list's current SKU.
    // The new product's hook also hands back what the press wrote, for the editor to take it back.
    struct NewProductWritten
    {
        QString sku;
        QList<qint64> productIds;
        bool madePicture = false; // the press made the SKU's picture row
    };
    std::function<bool(QWidget* owner, bool duplicate, NewProductWritten* written)> ShowNewProductDialog;
    std::function<QString(QWidget* owner)> ShowChangeSKUDialog;
    std::function<void(QWidget* owner)> ShowReservationEditDialog;

    void FormCreate();
    void FormActivate();
    void TimerKeepAliveTimer();
    void FormResize();

    // Commands of the menu and the picture buttons.
    void Exit1Click();
    void btnHelpClick();
    void PrinterSetup1Click();
    void Options1Click();
    void RepopulateContacts1Click();
    void btnProductsClick();
    void NewProductSKURequestsandstatuses1Click();
    // Openers of the work screens; each asks the role's right first, whatever path called it.
    void Createnew1Click();
    void SearchOrders1Click();
    void Quicklists1Click();
    void CheckOut1Click();
    void ShipReservation1Click();
    void Stocklist1Click();
    void Top10products1Click();
    void ProductOrderdetail1Click();
    void Addresses2Click();
    void Categories1Click();
    void Users1Click();
    void Products1Click();
    void SKUconversionlist1Click();
    void CustomerDetails1Click();
    void Externalproductsreport1Click();

    // jos_country.external_stock of the region (1: an external warehouse); 0 without a row or value.
    int CheckExternalStock(int Land);

    // Applies the scope whose name the chooser shows.
    void RegionSelectedChange();
    // The region dialog; on a choice the name goes into the chooser and is applied.
    void ShowRegionDialog();

    // The main menu on or off (the options and the role decide; the small window removes it too).
    void setMainMenuShown(bool shown);
    // The tab headers of the page control on or off.
    void setTabsShown(bool shown);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeApplication();
    // The opening place on the available screen, and keeping it for the next start of the edition.
    void placeOnScreen();
    void keepPlace();

    // Start-up, in order.
    void stepFormatSettings();       // 1
    void stepNarrowScreen();         // 2
    void stepDebugSwitch();          // 3
    void stepEditionKey();           // 4
    bool stepLook();                 // 5; false: the editions file is unusable
    bool stepAutomaticUpdate();      // 6; true: an update started and the program ends
    void stepCreateLoginScreen();    // 7
    void stepShowOptionPanel();      // 8
    void stepConnect();              // 9
    void stepConnectionStatus();     // 10
    void stepLowScreenExitButton();  // 11
    void stepStartKeepAlive();       // 12
    void stepSelectionTable();       // 13
    void stepFirstPage();            // 14
    void stepRememberedLogin();      // 15
    void stepWaitForLogin();         // 16
    // 17; the error that led here, with its number when the database raised it.
    void stepFailurePath(const QString& cause, int errorNumber = 0);
    void stepFreeLoginScreen();      // 18
    void stepCaptionWithUser();      // 20, 21
    bool stepBlockedUser();          // 22; true: the program ends with exit code 1
    void stepOpenParameters();       // 23
    void stepCustomerRegion();       // 24
    void stepButtonPictures();       // 25
    void stepMoveTitle();            // 26
    void stepCaptionWithRole();      // 27, 29
    void stepRights();               // 28
    void stepParametersNotEmpty();   // 30
    void stepScopeList();            // 31
    void stepUserRegion();           // 32
    void stepCaptionWithScope();     // 33
    void stepQorshopParameters();    // 34
    void stepQuickLists();           // 35
    void stepOptions();              // 36

    void buildWindow();
    void buildMenu();
    void rebuildMenus();
    void buildButtons();
    void buildStatusBar();
    void applyLook();
    void locateParametersRow(int id);
    void noteSettingsRow();
    void placeRegionLabel(int left, int top);
    void loadButtonPictures(bool atLogin);
    void applyRights();
    void updateClock();
    void updateInsertState();
    // Opens the screen of the frame class when the role may; false when refused or nothing opened.
    bool openWithRight(Screen screen, const QString& frameClass);
    bool checkScope(int rule);
    void disconnectDatabase();
    QString userOptions() const;

    TMainData& m_data;
    StartupOptions m_options;
    Outcome m_outcome = Outcome::Running;
    std::optional<EditionsFile> m_editions;
    Edition m_edition;
    Look m_look;
    std::unique_ptr<sys::Settings> m_settings;
    std::unique_ptr<sys::SecretStore> m_secrets;
    TSplashForm* SplashForm = nullptr;    // alive from step 7 to step 18
    QList<ConnectionAttempt> m_connectAttempts; // step 9's, for the failure path
    ui::GradientPanel* m_panel = nullptr; // the main window's panel
    QHash<QString, QAction*> m_actions;
    struct MenuPlace
    {
        QMenu* menu; // null: the menu bar itself
        QAction* action;
        QString name; // empty for the separator after an entry
    };
    QList<MenuPlace> m_menuLayout;
    QHash<QString, bool> m_entryShown;
    QHash<QString, MainPictureButton*> m_buttons;
    QString m_function;
    QString m_scopeText;         // the scope name in force
    QString m_scopeCaption;      // the caption's scope part at login
    bool m_menuByOptions = true; // the options and the role leave the main menu
    bool m_smallWindow = false;  // narrower than 700 pixels
    bool m_titleHeld = false;    // the title stays where login put it until the next resize
    bool m_insertMode = true;
    quint64 m_insertTimestamp = 0;
    bool m_closing = false; // the window may close now
    bool m_exiting = false;
};

// The program's one main window (null before it is created and after it is gone).
extern TMainForm* MainForm;
// The waiting notice, made hidden by the program entry after the main window (null until then).
extern TdlgPatience* dlgPatience;

// The title label's colour on the main window's panel: the look's colour, unless it cannot be read
// there at all (contrast under 1.5 : 1); then black or white, whichever reads.
QColor titleColor(const QColor& wanted, const ui::GradientPanel& panel);

// The message of a blocked user (sixteen blanks after the comma).
QString blockedUserMessage();

} // namespace zuk
