/*
 * The main window and the program's start-up sequence. Its constructor builds the panel, the
 * picture buttons, the menu and the status bar, then runs InitializeApplication. That loads the
 * edition's look, may hand over to the updater, shows the login screen, connects, prepares the
 * selection table and waits for a login. After a login, the steps read qryUsers and dbParameters
 * of the shared TMainData to set the caption, rights, region scope and options. Afterwards the
 * buttons and menu actions open screens in WorkTabs, gated by screenRight, and the region chooser
 * moves the session's scope. A caption equal to kExit serves as the signal that start-up ended in
 * an exit.
 */
#include "shell/MainForm.h"

#include "crash/CrashReport.h"
#include "db/Command.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "report/SessionPrinter.h"
#include "shell/ButtonPictures.h"
#include "shell/Codes.h"
#include "shell/EditionConnection.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainMenuTable.h"
#include "shell/MainPictureButton.h"
#include "shell/ManualLocation.h"
#include "shell/OptionsRules.h"
#include "shell/ProgramInfo.h"
#include "shell/RememberedLogin.h"
#include "shell/Rights.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/SplashForm.h"
#include "shell/TableEngines.h"
#include "shell/TdlgOptions.h"
#include "shell/TdlgRegion.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "sys/Settings.h"
#include "ui/Accessibility.h"
#include "ui/FocusChain.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"
#include "update/UpdateNotice.h"
#include "update/Updater.h"

#include <algorithm>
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
#include <exception>

// Receives the warnings InitializeApplication logs when a start-up step throws.
ZUK_LOGGING_CATEGORY(lcStartup, "zuk.startup")

namespace zuk {

// Set by the first TMainForm constructed and cleared by that same form's destructor.
TMainForm* MainForm = nullptr;
TdlgPatience* dlgPatience = nullptr;

namespace {
// A caption used as a flag: once stepFailurePath or a failed stepLook sets it,
// InitializeApplication, FormActivate and showEvent compare windowTitle() with it to end the
// program.
const QString kExit = QStringLiteral("exit");
// Milliseconds between keep-alive statements: 30 seconds.
constexpr int KeepAliveInterval = 30000;
} // namespace

// Builds the start-up failure text. For host dbhost, port 3306 and cause " timeout ", the lines
// are the four fixed lines naming port 3306, a blank line, "Server tried: dbhost, port 3306.",
// "Cause: timeout", a blank line and "Application closing.".
QString connectionFailureMessage(const QString& host, unsigned port, const QString& cause)
{
    // The server and port last tried and the cause, so that the person (or their IT department)
    // can act on it. Qt breaks message lines on line feeds.
    QStringList lines{
        QStringLiteral("Connection can NOT be made."),
        QStringLiteral("Please check if you have access to the internet first."),
        QStringLiteral("If you have internet access, outside access to port %1 is probably closed.")
            .arg(port),
        QStringLiteral("Please ask your IT department for help."),
        QString(),
        QStringLiteral("Server tried: %1, port %2.").arg(host).arg(port)};
    // A cause of only spaces counts as none, and then the Cause line is left out.
    if (!cause.trimmed().isEmpty())
        lines << QStringLiteral("Cause: %1").arg(cause.trimmed());
    lines << QString() << QStringLiteral("Application closing.");
    return lines.join(QLatin1Char('\n'));
}

QString blockedUserMessage()
{
    // stepBlockedUser shows this just before it ends the program with exit code 1.
    return QStringLiteral(
        "Sorry your useraccount seems to be blocked,                please contact your office for "
        "more information.");
}

// The whole start-up, including the nested wait for a login, runs inside this constructor. When it
// returns, m_outcome tells whether the program exits or a user logged in.
TMainForm::TMainForm(TMainData& data, StartupOptions options, QWidget* parent)
    : QMainWindow(parent), m_data(data), m_options(std::move(options))
{
    // Only the first form takes the global pointer. A later one leaves it on the first, and the
    // destructor then leaves the look and the session alone.
    if (!MainForm)
        MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    buildWindow();
    FormCreate();
}

// Only the registered form clears the global look and the session. The folder store is forgotten
// for every form.
TMainForm::~TMainForm()
{
    if (MainForm == this) {
        MainForm = nullptr;
        setCurrentLook(nullptr);
        session().reset();
    }
    ui::forgetFolderStore(m_settings.get());
}

QString TMainForm::editionKey() const
{
    // The key lives in the hidden Programma label, set by stepEditionKey. Before that step it is
    // empty.
    return Programma->text();
}

namespace {

// A plain placeholder for a product without a picture: a light frame with a crossed-out photo.
QPixmap noProductPicture(const QColor& ink, const QString& text)
{
    // 200 by 200 pixels, the size FormResize gives the large buttons.
    QPixmap picture(200, 200);
    picture.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 3));
    p.drawRoundedRect(QRectF(30, 40, 140, 100), 8, 8);
    p.drawEllipse(QPointF(100, 90), 28, 28);
    p.drawLine(QPointF(40, 130), QPointF(160, 50));
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(QRectF(0, 150, 200, 40), Qt::AlignCenter, text);
    return picture;
}

MainPictureButton::Symbol symbolOf(const QString& name)
{
    using S = MainPictureButton::Symbol;
    // Maps a button's object name to the symbol drawn on its face.
    static const QHash<QString, S> symbols = {
        {"btnShop", S::Shop},
        {"btnProducts", S::Products},
        {"btnOrders", S::Orders},
        {"btnQuicklists", S::Quicklists},
        {"btnAddresses", S::Addresses},
        {"btnCategories", S::Categories},
        {"btnUsers", S::Users},
        {"btnHelp", S::Help},
        {"btnExit", S::Exit},
        {"btnOptions", S::Options},
        {"btnPrinterSetup", S::Printer},
    };
    // A name not in the table gets the help symbol.
    return symbols.value(name, S::Help);
}

} // namespace

QColor titleColor(const QColor& wanted, const ui::GradientPanel& panel)
{
    // Black on black and the like cannot be read at all; any other colour is the edition's choice.
    constexpr double Unreadable = 1.5;
    // The colour is kept when it is valid and its contrast with the panel is at least 1.5. An
    // invalid colour, such as an edition that names none, falls back to the panel's readable text
    // colour.
    if (wanted.isValid() && panel.contrastWith(wanted) >= Unreadable)
        return wanted;
    return panel.readableTextColor();
}

void TMainForm::buildWindow()
{
    // The start size. FormResize recomputes every position from the panel's centre afterwards.
    resize(1240, 768);
    // The caption starts with the version and " User  : ". stepCaptionWithUser,
    // stepCaptionWithRole and stepCaptionWithScope append to it in that order.
    setWindowTitle(QStringLiteral(" %1 User  : ").arg(QString::fromLatin1(ProgramVersion)));

    m_panel = new ui::GradientPanel(this);
    m_panel->setObjectName(QStringLiteral("MainPanel"));
    setCentralWidget(m_panel);

    lblProgram = new QLabel(m_panel);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    lblProgram->move(10, 20);
    // An invisible carrier for the edition key, read back by editionKey().
    Programma = new QLabel(m_panel);
    Programma->setObjectName(QStringLiteral("Programma"));
    Programma->hide();

    // The buttons are made before the region widgets, so they come first in the tab order, as
    // buildButtons explains.
    buildButtons();

    RegionLabel = new QLabel(QStringLiteral("Region :"), m_panel);
    RegionLabel->setObjectName(QStringLiteral("RegionLabel"));
    RegionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RegionLabel->resize(50, 24);
    RegionSelected = new QComboBox(m_panel);
    RegionSelected->setObjectName(QStringLiteral("RegionSelected"));
    RegionSelected->setMaxVisibleItems(20);
    RegionSelected->resize(220, 26);
    // QComboBox::activated fires only on a choice by the user. Code that sets the index itself
    // (checkScope, ShowRegionDialog) calls RegionSelectedChange on its own.
    connect(RegionSelected, &QComboBox::activated, this, [this] { RegionSelectedChange(); });
    // Named by its caption ("Region :" or "Customer :"); its entries show only while the list is open.
    RegionLabel->setBuddy(RegionSelected);
    ui::declareItemParts(RegionSelected->view(), {});

    btnExitExtra = new ui::ThemedButton(QStringLiteral("Exit"), m_panel);
    btnExitExtra->setObjectName(QStringLiteral("btnExitExtra"));
    btnExitExtra->setGeometry(1000, 8, 75, 30);
    // Hidden until stepLowScreenExitButton shows it on screens less than 720 pixels high.
    btnExitExtra->hide();
    connect(btnExitExtra, &QPushButton::clicked, this, &TMainForm::Exit1Click);

    // The work tabs lie over the buttons and show only while a tab is open.
    PageControl = new WorkTabs(m_panel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The tab strip keeps the system's colours, not the panel's text colour.
    QPalette tabColors = QApplication::palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::Window, QPalette::Button})
        tabColors.setColor(role, tabColors.color(role)); // marked as set, so the panel's colours stay out
    PageControl->setPalette(tabColors);
    PageControl->setAutoFillBackground(true);
    // Screens in the tabs reach help and the region check through these two handlers. The scope
    // check turns the rule into the int that checkScope takes.
    PageControl->installOn(this);
    PageControl->setHelpHandler([this] { btnHelpClick(); });
    PageControl->setScopeCheck([this](ScopeRule rule) { return checkScope(static_cast<int>(rule)); });
    // Runs whenever a tab opens or closes. The tabs are stretched over the whole panel and raised
    // above the buttons.
    connect(PageControl, &WorkTabs::tabsChanged, this, [this](int pages) {
        PageControl->setGeometry(m_panel->rect());
        PageControl->raise();
        // What the tabs cover is out of the tab order; with the last tab closed the focus comes
        // back to the buttons.
        for (QWidget* w : m_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != PageControl)
                ui::setCoveredOutOfTabOrder(w, pages > 0);
        if (pages == 0)
            ui::focusFirstControl(m_panel);
    });

    buildMenu();
    buildStatusBar();

    // Two placeholders that differ only in the colour of their lines.
    NoProduct = noProductPicture(QColor(0x9a, 0x9a, 0x9a), QStringLiteral("No picture"));
    KolvanNoProduct = noProductPicture(QColor(0x5a, 0x7f, 0xa8), QStringLiteral("No picture"));

    // Created stopped. stepStartKeepAlive starts it. stepFailurePath, stepBlockedUser and
    // disconnectDatabase stop it.
    TimerKeepAlive = new QTimer(this);
    TimerKeepAlive->setObjectName(QStringLiteral("TimerKeepAlive"));
    TimerKeepAlive->setInterval(KeepAliveInterval);
    connect(TimerKeepAlive, &QTimer::timeout, this, &TMainForm::TimerKeepAliveTimer);
}

void TMainForm::buildMenu()
{
    // Each heading becomes a menu, indexed by its name for the entries below.
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QHash<QString, QMenu*> menus;
    for (const MainMenuHeading& heading : mainMenuHeadings()) {
        QMenu* menu = MainMenu->addMenu(withAccessKey(heading.caption, heading.accessKey));
        menu->setObjectName(heading.name);
        menus.insert(heading.name, menu);
    }
    // Only these four headings are held in members. rebuildMenus clears exactly these four.
    Algemeen1 = menus.value(QStringLiteral("Algemeen1"));
    Orders1 = menus.value(QStringLiteral("Orders1"));
    Reports1 = menus.value(QStringLiteral("Reports1"));
    Administration1 = menus.value(QStringLiteral("Administration1"));

    // The actions belong to the window, so that an entry hidden from its menu still works for the
    // screens that click it (a hidden QAction could not be triggered).
    for (const MainMenuEntry& entry : mainMenuEntries()) {
        auto* a = new QAction(withAccessKey(entry.caption, entry.accessKey), this);
        a->setObjectName(entry.name);
        a->setSeparator(entry.separator);
        if (!entry.shortcut.isEmpty()) {
            a->setShortcut(entry.shortcut);
            // The shortcut works while the menu is detached, too.
            addAction(a);
        }
        m_actions.insert(entry.name, a);
        m_entryShown.insert(entry.name, !entry.hidden);
        // The menu is null when the entry names no heading. rebuildMenus then puts the action on
        // the bar itself.
        m_menuLayout.append({menus.value(entry.menu), a, entry.name});
        if (entry.separatorAfter) {
            auto* line = new QAction(this);
            line->setSeparator(true);
            // A separator after an entry gets an empty name, so rebuildMenus adds it whether or
            // not the entry before it is shown.
            m_menuLayout.append({menus.value(entry.menu), line, QString()});
        }
    }
    // Runs before the actions are connected. The binding below finds the actions through m_actions
    // either way.
    rebuildMenus();
    // Fills a member from m_actions by name. A null command connects nothing, as for Info1 and N4.
    const auto bind = [this](QAction*& member, const char* name, void (TMainForm::*command)()) {
        member = m_actions.value(QString::fromLatin1(name));
        if (command)
            connect(member, &QAction::triggered, this, command);
    };
    bind(Info1, "Info1", nullptr);
    bind(PrinterSetup1, "PrinterSetup1", &TMainForm::PrinterSetup1Click);
    bind(Options1, "Options1", &TMainForm::Options1Click);
    bind(Exit1, "Exit1", &TMainForm::Exit1Click);
    bind(Createnew1, "Createnew1", &TMainForm::Createnew1Click);
    bind(SearchOrders1, "SearchOrders1", &TMainForm::SearchOrders1Click);
    bind(Quicklists1, "Quicklists1", &TMainForm::Quicklists1Click);
    bind(CheckOut1, "CheckOut1", &TMainForm::CheckOut1Click);
    bind(ShipReservation1, "ShipReservation1", &TMainForm::ShipReservation1Click);
    bind(Stocklist1, "Stocklist1", &TMainForm::Stocklist1Click);
    bind(Top10products1, "Top10products1", &TMainForm::Top10products1Click);
    bind(ProductOrderdetail1, "ProductOrderdetail1", &TMainForm::ProductOrderdetail1Click);
    bind(NewProductSKURequestsandstatuses1, "NewProductSKURequestsandstatuses1",
         &TMainForm::NewProductSKURequestsandstatuses1Click);
    bind(Addresses2, "Addresses2", &TMainForm::Addresses2Click);
    bind(Categories1, "Categories1", &TMainForm::Categories1Click);
    bind(Users1, "Users1", &TMainForm::Users1Click);
    bind(Products1, "Products1", &TMainForm::Products1Click);
    bind(N4, "N4", nullptr);
    bind(SKUconversionlist1, "SKUconversionlist1", &TMainForm::SKUconversionlist1Click);
    bind(CustomerDetails1, "CustomerDetails1", &TMainForm::CustomerDetails1Click);
    bind(RepopulateContacts1, "RepopulateContacts1", &TMainForm::RepopulateContacts1Click);
    bind(Externalproductsreport1, "Externalproductsreport1", &TMainForm::Externalproductsreport1Click);
    bind(HelpF11, "HelpF11", &TMainForm::btnHelpClick);
    setMenuBar(MainMenu);
}

void TMainForm::rebuildMenus()
{
    // Everything is cleared first, so that adding from m_menuLayout cannot place an action twice.
    for (QMenu* menu : {Algemeen1, Orders1, Reports1, Administration1})
        menu->clear();
    // Actions standing on the bar itself (entries with no heading) are removed, while the heading
    // menus stay.
    for (QAction* a : MainMenu->actions())
        if (!a->menu())
            MainMenu->removeAction(a);
    for (const MenuPlace& place : std::as_const(m_menuLayout)) {
        // Only named places whose flag is false are skipped. Separators after entries have no name
        // and are always added.
        if (!place.name.isEmpty() && !m_entryShown.value(place.name))
            continue;
        if (place.menu)
            place.menu->addAction(place.action);
        else
            MainMenu->addAction(place.action);
    }
}

void TMainForm::setEntryShown(const QString& name, bool shown)
{
    // Unknown names and unchanged values return early, so applying the same rights again does not
    // rebuild the menus.
    if (!m_entryShown.contains(name) || m_entryShown.value(name) == shown)
        return;
    m_entryShown.insert(name, shown);
    rebuildMenus();
}

void TMainForm::buildButtons()
{
    // Made in the order they read, the central block first, so that Tab walks them so and the
    // focus starts on the shop rather than on Exit.
    static const char* const readingOrder[] = {"btnShop",      "btnProducts",     "btnOrders",
                                               "btnQuicklists", "btnOptions",     "btnAddresses",
                                               "btnPrinterSetup", "btnCategories", "btnUsers",
                                               "btnHelp",      "btnExit"};
    // Sorted by position in readingOrder. A name not listed gets rank 11 (find_if returns the
    // end), so it sorts last, and stable_sort keeps the table order among such names. For example,
    // btnOptions has rank 4 and precedes btnAddresses, with rank 5.
    QList<PictureButtonSpec> specs = pictureButtons();
    std::stable_sort(specs.begin(), specs.end(), [](const PictureButtonSpec& a, const PictureButtonSpec& b) {
        const auto rank = [](const PictureButtonSpec& s) {
            return std::find_if(std::begin(readingOrder), std::end(readingOrder),
                                [&](const char* n) { return s.name == QLatin1String(n); }) -
                   std::begin(readingOrder);
        };
        return rank(a) < rank(b);
    });
    for (const PictureButtonSpec& spec : specs) {
        auto* b = new MainPictureButton(symbolOf(spec.name), spec.caption, m_panel);
        b->setObjectName(spec.name);
        b->setTransparentColor(PictureTransparentColor);
        b->resize(spec.size);
        // Indexed by name for applyRights and loadButtonPictures.
        m_buttons.insert(spec.name, b);
    }
    // A generic lambda, so that each button can take its own lambda as the command.
    const auto bind = [this](MainPictureButton*& member, const char* name, auto command) {
        member = m_buttons.value(QString::fromLatin1(name));
        connect(member, &QAbstractButton::clicked, this, command);
    };
    // Shop, orders, quick lists, addresses and exit trigger the menu action. Its slot, with any
    // right check it makes, then runs the same way from menu and button.
    bind(btnShop, "btnShop", [this] { Createnew1->trigger(); });
    bind(btnProducts, "btnProducts", [this] { btnProductsClick(); });
    bind(btnOrders, "btnOrders", [this] { SearchOrders1->trigger(); });
    bind(btnQuicklists, "btnQuicklists", [this] { Quicklists1->trigger(); });
    bind(btnAddresses, "btnAddresses", [this] { Addresses2->trigger(); });
    bind(btnCategories, "btnCategories", [this] { Categories1Click(); });
    bind(btnUsers, "btnUsers", [this] { Users1Click(); });
    bind(btnHelp, "btnHelp", [this] { btnHelpClick(); });
    bind(btnExit, "btnExit", [this] { Exit1->trigger(); });
    bind(btnOptions, "btnOptions", [this] { Options1Click(); });
    bind(btnPrinterSetup, "btnPrinterSetup", [this] { PrinterSetup1Click(); });
}

void TMainForm::buildStatusBar()
{
    // Three parts: the INS/OVR mark, a stretching message field and a clock that stays at the
    // right.
    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    StatusInsert = new QLabel(RzStatusBar1);
    StatusInsert->setObjectName(QStringLiteral("StatusInsert"));
    StatusInsert->setMinimumWidth(50);
    StatusInsert->setAlignment(Qt::AlignCenter);
    StatusField = new QLabel(RzStatusBar1);
    StatusField->setObjectName(QStringLiteral("StatusField"));
    StatusClock = new QLabel(RzStatusBar1);
    StatusClock->setObjectName(QStringLiteral("StatusClock"));
    StatusClock->setMinimumWidth(120);
    StatusClock->setAlignment(Qt::AlignCenter);
    RzStatusBar1->addWidget(StatusInsert);
    RzStatusBar1->addWidget(StatusField, 1);
    RzStatusBar1->addPermanentWidget(StatusClock);
    setStatusBar(RzStatusBar1);
    updateInsertState();
    updateClock();
    // Ticks every second, while the clock shows only minutes, so a new minute appears within a
    // second.
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &TMainForm::updateClock);
    clock->start();
    // An application-wide filter sees the key events of every object. eventFilter keeps only those
    // of widgets in this window.
    qApp->installEventFilter(this);
}

void TMainForm::updateClock()
{
    // The English locale keeps the month abbreviation the same whatever the system language. The
    // format is day, three-letter month, two-digit year, hours and minutes.
    StatusClock->setText(QLocale(QLocale::English).toString(sys::now(), QStringLiteral("dd-MMM-yy hh:mm")));
}

void TMainForm::updateInsertState()
{
    StatusInsert->setText(m_insertMode ? QStringLiteral("INS") : QStringLiteral("OVR"));
}

// The filter only toggles the displayed mode. It returns the base class's answer, so the Insert
// key still reaches its widget.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A key that no widget takes passes the application filter once per parent: count it once.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        static_cast<QKeyEvent*>(event)->timestamp() != m_insertTimestamp) {
        m_insertTimestamp = static_cast<QKeyEvent*>(event)->timestamp();
        m_insertMode = !m_insertMode;
        updateInsertState();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormCreate()
{
    // Placing the window comes before the start-up, which may keep the constructor busy for the
    // whole login.
    placeOnScreen();
    InitializeApplication();
}

void TMainForm::InitializeApplication()
{
    // The steps up to stepLook cannot end the program. They prepare formats, layout, switches and
    // the edition key that stepLook needs.
    stepFormatSettings();
    stepNarrowScreen();
    stepDebugSwitch();
    stepEditionKey();
    // An unreadable editions file ends start-up here. No login screen is made and no connection is
    // tried.
    if (!stepLook()) {
        setWindowTitle(kExit);
        m_outcome = Outcome::Exit;
        return;
    }
    // True once the updater has started and the program has been told to end with code 0.
    if (stepAutomaticUpdate())
        return;
    stepCreateLoginScreen();

    // Any std::exception from showing the options panel through the login wait skips the remaining
    // steps and goes to the failure message.
    try {
        stepShowOptionPanel();
        stepConnect();
        stepConnectionStatus();
        stepLowScreenExitButton();
        stepStartKeepAlive();
        stepSelectionTable();
        stepFirstPage();
        stepRememberedLogin();
        stepWaitForLogin();
    } catch (const std::exception& e) {
        qCWarning(lcStartup).noquote() << "start-up failed:" << e.what();
        stepFailurePath(QString::fromUtf8(e.what()));
    }
    // Runs on success and on failure. stepFailurePath only closes the login screen, and the screen
    // is freed here.
    stepFreeLoginScreen();

    if (sys::requestedExitCode()) // the program was ended from inside the wait
        return;
    // The exit caption set by stepFailurePath, or any other exit set while the login screen ran,
    // ends here without the post-login steps.
    if (windowTitle() == kExit) {
        m_outcome = Outcome::Exit;
        return;
    }

    // From here an error goes to the general error handler and the window opens for work. Each step
    // runs on its own, so that one failure does not skip the rights and options after it.
    QStringList failures;
    // Runs one step and collects the message of any std::exception it throws, so that the next
    // step still runs.
    const auto attempt = [&](void (TMainForm::*step)()) {
        try {
            (this->*step)();
        } catch (const std::exception& e) {
            qCWarning(lcStartup).noquote() << "start-up step after login failed:" << e.what();
            failures << QString::fromUtf8(e.what());
        }
    };
    attempt(&TMainForm::stepCaptionWithUser);
    // Runs outside attempt. A blocked user ends the program with code 1 before any rights, scope
    // or options are applied.
    if (stepBlockedUser())
        return;
    // The order matters. Parameters are opened before the customer region locates a row. Pictures
    // are read from that row. Rights come before the scope list. The user's region is set after
    // the chooser is filled. The Qorshop row is located only after the session has a region.
    for (const auto step :
         {&TMainForm::stepOpenParameters, &TMainForm::stepCustomerRegion, &TMainForm::stepButtonPictures,
          &TMainForm::stepMoveTitle, &TMainForm::stepCaptionWithRole, &TMainForm::stepRights,
          &TMainForm::stepParametersNotEmpty, &TMainForm::stepScopeList, &TMainForm::stepUserRegion,
          &TMainForm::stepCaptionWithScope, &TMainForm::stepQorshopParameters, &TMainForm::stepQuickLists,
          &TMainForm::stepOptions})
        attempt(step);
    // A logged-in outcome even when steps failed. All their messages go out in one crash report,
    // separated by line feeds.
    m_outcome = Outcome::LoggedIn;
    if (!failures.isEmpty())
        crash::report(QStringLiteral("start-up after login"), failures.join(QLatin1Char('\n')));
}

void TMainForm::stepFormatSettings()
{
    FormatSettings formats;
    formats.locale = QLocale::system();
    // The currency sign is fixed, while numbers and dates follow the system locale.
    formats.currencyString = QStringLiteral("€");
    session().setFormats(formats);
}

void TMainForm::stepNarrowScreen()
{
    // Only screens narrower than 1150 pixels are changed. btnExitExtra keeps this x, and
    // FormResize places the other widgets again.
    if (sys::screenSize().width() >= 1150)
        return;
    btnExitExtra->move(865, btnExitExtra->y());
    RegionLabel->move(815, RegionLabel->y());
    RegionSelected->move(865, RegionSelected->y());
    for (QWidget* w : {static_cast<QWidget*>(btnUsers), static_cast<QWidget*>(btnCategories),
                       static_cast<QWidget*>(btnOptions)})
        w->move(900, w->y());
}

void TMainForm::stepDebugSwitch()
{
    // Parsed once. lDebug is a copy that stepConnect passes on to the connection request.
    Switches = startupSwitches(m_options.arguments);
    lDebug = Switches.debug;
}

void TMainForm::stepEditionKey()
{
    Programma->setText(editionKeyFromProgram(m_options.programPath));
}

bool TMainForm::stepLook()
{
    const QString key = editionKey();
    // An editions file named in the options takes precedence. Otherwise its path is derived from
    // the program's path and folder.
    const QString file = m_options.editionsFile.isEmpty()
                             ? editionsFilePath(m_options.programPath, QCoreApplication::applicationDirPath())
                             : m_options.editionsFile;
    try {
        m_editions = EditionsFile::load(file);
    } catch (const EditionsFileError& e) {
        ui::runMessageBox(nullptr, QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), e.message());
        return false;
    }
    m_edition = m_editions->edition(key);
    // Per-user settings are stored under the edition key, so each edition keeps its own.
    const QSettings user(QStringLiteral("ZUK"), key);
    // Qt scales for the screen itself, so the layout rules work at the design DPI.
    m_look = Look::build(m_edition, m_editions->updateChannel(key), 0, &user);
    // The settings and the secret store are made here. The login screen, the options dialog and
    // the forgetting of a remembered login dereference them, so this step must succeed first.
    m_settings = std::make_unique<sys::Settings>(key);
    ui::rememberFoldersIn(m_settings.get()); // the last folder of each kind of file saved or opened
    m_secrets = std::make_unique<sys::SecretStore>(secretServiceName(key), m_options.secretFolder,
                                                   m_options.secretBackend);
    applyLook();
    return true;
}

void TMainForm::applyLook()
{
    // Screens and dialogs copy the main window's look when they open.
    if (MainForm == this)
        setCurrentLook(&m_look);
    QFont f = font();
    f.setFamily(m_look.ShopFont);
    setFont(f);
    applyGradient(*m_panel, m_look);
    // Automatic text colour is turned off, so the title and region label keep the colours set just
    // below rather than one the panel picks.
    m_panel->setAutoTextColor(false);
    QPalette p = lblProgram->palette();
    p.setColor(QPalette::WindowText, titleColor(toQColor(m_look.programTitleColor, p), *m_panel));
    lblProgram->setPalette(p);
    QPalette regionPalette = RegionLabel->palette();
    regionPalette.setColor(QPalette::WindowText, m_panel->readableTextColor());
    RegionLabel->setPalette(regionPalette);
    QFont labelFont = shopFont(m_look, 14);
    labelFont.setBold(true);
    RegionLabel->setFont(labelFont);
    RegionSelected->setFont(shopFont(m_look, 13));

    // Every picture button gets the edition's face, hot and text colours.
    const ui::ButtonColors colors = buttonColors(m_look);
    for (MainPictureButton* b : std::as_const(m_buttons))
        b->setFaceColors(colors.face, colors.hot, colors.text, colors.hotText);

    const QColor statusStart = toQColor(m_look.ColorStatusStart);
    const QColor statusStop = toQColor(m_look.ColorStatusStop);
    // The status bar's gradient is set by style sheet from the look's two status colours, with a
    // thin frame around each item.
    RzStatusBar1->setStyleSheet(
        QStringLiteral(
            "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
            "QStatusBar::item { border: 1px solid rgba(0,0,0,60); border-radius: 2px; }")
            .arg(statusStart.name(), statusStop.name()));
}

bool TMainForm::stepAutomaticUpdate()
{
    // The updater is skipped under the no-update switch or when the edition names no control file.
    if (Switches.noUpdate || m_look.update.controlFileUrl.isEmpty())
        return false;
    update::UpdateSettings settings;
    settings.controlFile = QUrl(m_look.update.controlFileUrl);
    settings.runningVersion = QString::fromLatin1(ProgramVersion);
    // The updater receives the public key as Base64 text.
    settings.publicKey = QString::fromLatin1(m_look.update.publicKey.toBase64());
    settings.logFile = QDir(sys::stateFolder()).filePath(QStringLiteral("WUPDATE.LOG"));
    update::Updater updater(settings);
    // Never a silent wait before the first window: the notice stands while the update works.
    update::UpdateNotice notice(QString::fromLatin1(ApplicationTitle));
    updater.setMonitor(&notice);
    // Runs synchronously while the notice is on screen. When nothing was started, start-up goes
    // on.
    const update::UpdateResult result = updater.run();
    notice.close();
    if (!result.started)
        return false;
    m_outcome = Outcome::Exit;
    // A started update ends the program with code 0. The true result makes InitializeApplication
    // stop at once.
    sys::endProgram(0);
    return true;
}

void TMainForm::stepCreateLoginScreen()
{
    // The login screen receives the data module, the look, the web switch, the settings and the
    // secrets. It becomes a child of this window.
    SplashForm = new TSplashForm(this, m_data, m_look, Switches.web, *m_settings, *m_secrets);
    // Lets the login screen paint before the connection work blocks the event loop.
    QCoreApplication::processEvents();
}

void TMainForm::stepShowOptionPanel()
{
    SplashForm->OptiePanel->show();
}

void TMainForm::stepConnect()
{
    EditionConnectionRequest request;
    request.editionKey = editionKey();
    request.settings = m_edition.connection;
    request.debugSwitch = lDebug;
    // The local address is looked up only when the edition chooses its server by network.
    if (request.settings.choosesServerByNetwork())
        request.localAddress = sys::localAddress();
    request.cipherKey = m_editions->cipherKey();
    request.fallbackHost = m_editions->fallbackHost();
    request.usualPort = m_options.usualPort;
    request.fallbackPort = m_options.fallbackPort;

    // The title goes with the connection settings.
    lblProgram->setText(m_look.programTitle);
    QFont title = m_look.shopFont();
    title.setBold(true);
    // 18 pixels when the edition names no title size, the same default FormResize uses.
    title.setPixelSize(m_look.programTitleFontSize.value_or(18));
    lblProgram->setFont(title);
    lblProgram->adjustSize();

    const EditionConnectionResult result = connectForEdition(m_data.MyConnection, request);
    // A debug connection turns the panel's gradient solid red, so that it cannot be mistaken for a
    // live one.
    if (result.debug)
        m_panel->setGradient(Qt::red, Qt::red);
    checkTableEngines(m_data.MyConnection, SplashForm);
}

void TMainForm::stepConnectionStatus()
{
    // Success is told only once it is true; the failure follows with the next statement.
    if (!m_data.MyConnection.isOpen()) {
        SplashForm->cxLabel2->setText(
            QStringLiteral("No connection to the database could be established..."));
        return;
    }
    SplashForm->cxLabel2->setText(
        announcesDemonstrationConnection(editionKey())
            ? QStringLiteral("A connection to the demonstration database has been succesfully established...")
            : QStringLiteral("A live connection to the database has been succesfully established..."));
}

void TMainForm::stepLowScreenExitButton()
{
    // Only screens less than 720 pixels high get the extra exit button, in the look's button
    // colours and the login screen's font family.
    if (sys::screenSize().height() >= 720)
        return;
    btnExitExtra->setColors(buttonColors(m_look));
    QFont f = btnExitExtra->font();
    f.setFamily(SplashForm->font().family());
    btnExitExtra->setFont(f);
    btnExitExtra->show();
}

void TMainForm::stepStartKeepAlive()
{
    // Started before the selection table and the login wait, so the connection gets its keep-alive
    // statement while the person is still logging in.
    TimerKeepAlive->start();
    QCoreApplication::processEvents();
}

void TMainForm::stepSelectionTable()
{
    // Errors propagate to the failure path in InitializeApplication.
    m_data.PrepareSelectionTable();
    // The selection's rows (one per SKU of the catalogue), its total (0 after the fill) and the
    // pictures (no SKU chosen yet) are read by the screens that show them, when they show them.
}

void TMainForm::stepFirstPage()
{
    // Nothing happens while no tab is open.
    if (PageControl->count() > 0)
        PageControl->setCurrentIndex(0);
}

void TMainForm::stepRememberedLogin()
{
    SplashForm->ReadRememberedLogin();
}

void TMainForm::stepWaitForLogin()
{
    // The label is the hand-shake: the wait ends once it holds text.
    SplashForm->lblContinue->setText(QString());
    // With automatic login checked, the login runs before the wait, which ends at once if that
    // login completes.
    if (SplashForm->chkAutoLogin->isChecked())
        SplashForm->btnLoginClick();
    // The login screen works inside this loop; Login and Exit set the hand-shake label.
    QEventLoop wait;
    connect(SplashForm, &TSplashForm::continued, &wait, &QEventLoop::quit);
    SplashForm->setWaiting(true);
    // A continued signal that leaves the label empty starts the loop again. A requested exit code
    // ends the wait as well.
    while (SplashForm->lblContinue->text().isEmpty() && !sys::requestedExitCode())
        wait.exec();
    SplashForm->setWaiting(false);
}

void TMainForm::stepFailurePath(const QString& cause)
{
    // The keep-alive is stopped first, so no statement runs on the failed connection while the
    // message is shown.
    TimerKeepAlive->stop();
    // The settings are those of the last attempt, so the message names the server and port
    // actually tried.
    const db::ConnectionSettings tried = m_data.MyConnection.settings();
    ui::runMessageBox(nullptr, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                      connectionFailureMessage(tried.host, tried.port, cause));
    setWindowTitle(kExit);
    // Only closed here. stepFreeLoginScreen deletes it.
    if (SplashForm)
        SplashForm->close();
}

void TMainForm::stepFreeLoginScreen()
{
    // Deleting a null pointer does nothing, so this also holds when no login screen was made.
    delete SplashForm;
    SplashForm = nullptr;
}

void TMainForm::stepCaptionWithUser()
{
    // Starting an active QTimer restarts its interval, so the next keep-alive comes a full 30
    // seconds after login.
    TimerKeepAlive->start();
    // Appends the logged-in user's name to the caption that buildWindow started.
    setWindowTitle(windowTitle() + m_data.qryUsers.field(QStringLiteral("name")).asString());
}

bool TMainForm::stepBlockedUser()
{
    // Only a block value of exactly 1 blocks the user. Any other value lets start-up go on.
    if (m_data.qryUsers.field(QStringLiteral("block")).asInt() != 1)
        return false;
    ui::runMessageBox(nullptr, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                      blockedUserMessage());
    TimerKeepAlive->stop();
    m_outcome = Outcome::Exit;
    sys::endProgram(1);
    return true;
}

void TMainForm::stepOpenParameters()
{
    // Closed and opened so that the settings rows are read again now that a user is logged in.
    m_data.dbParameters.close();
    m_data.dbParameters.open();
}

void TMainForm::locateParametersRow(int id)
{
    // Whichever row is current after locate is the one noteSettingsRow records, even when no row
    // has the ID.
    m_data.dbParameters.locate(QStringLiteral("ID"), id);
    noteSettingsRow();
}

void TMainForm::noteSettingsRow()
{
    db::Query& parameters = m_data.dbParameters;
    // Nothing is recorded while dbParameters is closed, empty or has no ID column.
    if (parameters.isOpen() && !parameters.isEmpty() && parameters.hasField(QStringLiteral("ID")))
        session().setSettingsRow(parameters.value(QStringLiteral("ID")).toInt());
}

void TMainForm::stepCustomerRegion()
{
    // Only customer editions take the settings row from the user's country_id. A value of 0 or
    // less leaves the current row.
    if (!isCustomerEdition(editionKey()))
        return;
    const int region = m_data.qryUsers.field(QStringLiteral("country_id")).asInt();
    if (region > 0)
        locateParametersRow(region);
}

void TMainForm::stepButtonPictures()
{
    // True also loads the products button's own pictures and clears the captions of the orders,
    // shop and exit buttons.
    loadButtonPictures(true);
}

void TMainForm::stepMoveTitle()
{
    if (!movesTitleAfterLogin(editionKey()))
        return;
    // It stays there until the window is resized: showing the window is no resize of it.
    m_titleHeld = true;
    lblProgram->move(350, lblProgram->y());
}

void TMainForm::stepCaptionWithRole()
{
    // With the demonstration mark: nothing between the two steps touches the caption.
    setWindowTitle(
        windowTitle() +
        functionCaption(m_data.qryUsers.field(QStringLiteral("Function")).asString(), editionKey()));
}

void TMainForm::stepRights()
{
    db::Query& user = m_data.qryUsers;
    // m_function is what every later right check, menu decision and options dialog uses.
    m_function = user.field(QStringLiteral("Function")).asString();
    // A missing column gives an empty string, so a missing id becomes 0.
    const auto text = [&user](const char* name) {
        const QString field = QLatin1String(name);
        return user.hasField(field) ? user.value(field).toString() : QString();
    };
    SessionUser who;
    who.id = text("id").toInt();
    who.name = text("name");
    who.role = m_function;
    who.opties = text("opties");
    who.email = text("email");
    who.scope = scopeUserFrom(user);
    session().setUser(who);
    applyRights();
}

void TMainForm::stepParametersNotEmpty()
{
    // Opened if closed and re-read if empty, so that noteSettingsRow has a row to record when the
    // table has any.
    if (!m_data.dbParameters.isOpen())
        m_data.dbParameters.open();
    if (m_data.dbParameters.isEmpty())
        m_data.dbParameters.refresh();
    noteSettingsRow();
}

void TMainForm::stepScopeList()
{
    // Only a warning: the scope list is still built from the regions.
    if (!m_data.dbParameters.isOpen())
        ui::runMessageBox(this, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                          QString::fromLatin1(ParametersNotActiveMessage));
    // Reopened without a filter, so that buildScope sees every region before the user's filter is
    // applied.
    m_data.dbCountry.close();
    m_data.dbCountry.setFilterSQL(QString());
    m_data.dbCountry.open();
    // The chooser's regions come from the rows just read, not from another read of the table.
    const ScopeStart start =
        buildScope(scopeUserFrom(m_data.qryUsers), regionsFrom(m_data.dbCountry), editionKey());
    RegionLabel->setText(scopeLabel(editionKey()));
    FormResize();
    RegionSelected->clear();
    RegionSelected->addItems(start.entries);
    // No entry selected when the list is empty. Setting the index from code does not fire
    // activated, so RegionSelectedChange does not run here.
    RegionSelected->setCurrentIndex(start.entries.isEmpty() ? -1 : 0);
    // The filter from buildScope narrows dbCountry for the rest of the session, until
    // RegionSelectedChange sets another.
    m_data.dbCountry.setFilterSQL(start.countryFilter.sql, start.countryFilter.values);
    m_scopeCaption = start.captionPart;
    m_scopeText = RegionSelected->currentText();
}

void TMainForm::stepUserRegion()
{
    // The user's own country_id becomes the session's region. A region of 0 makes checkScope ask
    // for one when a screen needs it.
    session().setScope(m_data.qryUsers.field(QStringLiteral("country_id")).asInt(), m_scopeText);
}

void TMainForm::stepCaptionWithScope()
{
    setWindowTitle(windowTitle() + m_scopeCaption);
}

void TMainForm::stepQorshopParameters()
{
    // Only the Qorshop edition with a region set moves to that region's settings row.
    if (editionKey() == QLatin1String(EditionKey::Qorshop) && session().region() != 0)
        locateParametersRow(session().region());
}

void TMainForm::stepQuickLists()
{
    // The lists are read for the logged-in user's id, then the items, the detail of the lists, are
    // reopened after them.
    m_data.dbQuickLists.close();
    m_data.dbQuickLists.setParam(QStringLiteral("user"), m_data.qryUsers.field(QStringLiteral("id")).asInt());
    m_data.dbQuickLists.open();
    m_data.dbQuickListItems.close();
    m_data.dbQuickListItems.open();
}

void TMainForm::stepOptions()
{
    db::Query& user = m_data.qryUsers;
    // A null opties column counts as nothing stored, and ensureUserOptions then receives a null
    // value.
    const QVariant stored =
        user.field(QStringLiteral("opties")).isNull() ? QVariant() : QVariant(userOptions());
    const QString opties =
        ensureUserOptions(m_data.MyConnection, user.field(QStringLiteral("id")).asInt(), stored);
    if (stored.isNull())
        user.refreshRecord(); // the row shows the flags just written
    // The main menu depends on the role and the options, the tab strip on the options alone.
    m_menuByOptions = hasMainMenu(m_function, opties);
    setMainMenuShown(m_menuByOptions);
    setTabsShown(showsTabs(opties));
}

void TMainForm::FormActivate()
{
    // Resets the counter of silent reconnections, so the user is asked only after
    // TMainData::SilentReconnects losses in a row.
    m_data.ConnectionLost = 0;
    // A start-up that ended in exit closes the program at the first activation.
    if (windowTitle() == kExit)
        Exit1Click();
}

void TMainForm::TimerKeepAliveTimer()
{
    // Runs on each timer tick.
    try {
        m_data.KeepAlive();
    } catch (const db::Error& e) {
        // The user refused to reconnect and the program is ending, or the server is away and the
        // lost handler has had its say: nothing for the crash report.
        if (sys::requestedExitCode() || e.isConnectionLost())
            return;
        // Any other database error leaves the timer slot.
        throw;
    }
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only a change to active runs FormActivate, not a loss of focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Where the window system activates no window (offscreen), the exit outcome still ends here.
    if (windowTitle() == kExit)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

QString TMainForm::userOptions() const
{
    db::Query& user = m_data.qryUsers;
    // Empty while the user row is closed, empty or has no opties column.
    if (!user.isOpen() || user.isEmpty() || !user.hasField(QStringLiteral("opties")))
        return {};
    return user.field(QStringLiteral("opties")).asString();
}

// ---- Pictures, rights, menu and tabs ----

void TMainForm::loadButtonPictures(bool atLogin)
{
    // Each button spec names the settings columns of its pictures. Called at login with true and
    // after a region change with false, so a region's settings row can change the pictures. A
    // column without a picture leaves the previous one.
    db::Query& parameters = m_data.dbParameters;
    if (atLogin) {
        btnProducts->setNormalPicture(settingsPicture(parameters, QStringLiteral("OrderButtonPicture")));
        btnProducts->setHotPicture(settingsPicture(parameters, QStringLiteral("HotProductsButton")));
    }
    for (const PictureButtonSpec& spec : pictureButtons()) {
        MainPictureButton* b = m_buttons.value(spec.name);
        const QPixmap normal = settingsPicture(parameters, spec.normalField);
        // A normal picture replaces the caption.
        if (!normal.isNull()) {
            b->setNormalPicture(normal);
            b->setCaption(QString());
        }
        const QPixmap hot = settingsPicture(parameters, spec.hotField);
        if (!hot.isNull()) {
            b->setHotPicture(hot);
            // A hot picture clears the caption too, unless the spec keeps it.
            if (!spec.hotKeepsCaption)
                b->setCaption(QString());
        }
    }
    if (atLogin) {
        for (MainPictureButton* b : {btnOrders, btnShop, btnExit})
            b->setCaption(QString());
    }
    // A button without a caption keeps its name for the accessibility tools.
    for (MainPictureButton* b : std::as_const(m_buttons))
        if (b->accessibleName().isEmpty())
            b->setAccessibleName(b->faceName());
}

void TMainForm::applyRights()
{
    // Each right names either a menu action or a button. A name matching neither is ignored.
    for (const ControlRight& right : mainWindowRights(m_function)) {
        if (QAction* a = m_actions.value(right.name)) {
            // Menu entries go through setEntryShown, so a hidden entry leaves its menu while its
            // action stays enabled or disabled as the right says.
            setEntryShown(right.name, right.visible);
            a->setEnabled(right.enabled);
        } else if (MainPictureButton* b = m_buttons.value(right.name)) {
            // The property keeps the role's verdict, since FormResize later sets the visibility of
            // categories and users by width.
            b->setProperty("rightVisible", right.visible);
            b->setVisible(right.visible);
            b->setEnabled(right.enabled);
        }
    }
    FormResize();
}

void TMainForm::setMainMenuShown(bool shown)
{
    // A small window keeps the menu hidden whatever the options say.
    MainMenu->setVisible(shown && !m_smallWindow);
}

void TMainForm::setTabsShown(bool shown)
{
    PageControl->tabBar()->setVisible(shown);
}

// ---- Layout ----

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Only a real change of size of a visible window frees the title. The first show, with no
    // valid old size, does not.
    if (isVisible() && event->oldSize().isValid() && event->oldSize() != event->size())
        m_titleHeld = false;
    FormResize();
}

void TMainForm::placeRegionLabel(int left, int top)
{
    // The label fills the room up to the chooser; a long caption takes a smaller font to fit it.
    const int room = qMax(40, RegionSelected->x() - left - 2);
    QFont f = RegionLabel->font();
    // Tries 14 down to 9 pixels. When none fits, 9 stays.
    for (int size = 14; size >= 9; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(RegionLabel->text()) <= room)
            break;
    }
    RegionLabel->setFont(f);
    RegionLabel->setGeometry(left, top + 1, room, 24);
}

void TMainForm::FormResize()
{
    const int w = width();
    const int cx = m_panel->width() / 2;
    const int cy = m_panel->height() / 2;

    // Narrower than 700 pixels counts as small: frameless, without status bar or menu.
    const bool small = w < 700;
    if (small != m_smallWindow) {
        m_smallWindow = small;
        RzStatusBar1->setVisible(!small);
        // The border comes back on widening; the menu only through the options.
        if (small)
            MainMenu->hide();
        const bool wasVisible = isVisible();
        // Changing window flags hides a visible window, so it is shown again.
        setWindowFlag(Qt::FramelessWindowHint, small);
        if (wasVisible)
            show();
    }
    QFont title = lblProgram->font();
    if (small) {
        title.setPixelSize(20);
        lblProgram->setFont(title);
        lblProgram->adjustSize();
        lblProgram->move(cx - 75, 5);
    } else {
        title.setPixelSize(m_look.programTitleFontSize.value_or(18));
        lblProgram->setFont(title);
        lblProgram->adjustSize();
        // With a title of 12 characters and cx 620, the title starts at 620 - 50 - 120 = 450.
        lblProgram->move(m_titleHeld ? 350 : cx - 50 - 10 * int(lblProgram->text().size()), 20);
    }

    // Placed around the panel's centre. With cx 620 and cy 360, the shop button covers x 415 to
    // 615 and y 129 to 329.
    btnShop->setGeometry(cx - 205, cy - 231, 200, 200);
    btnProducts->setGeometry(cx, cy - 231, 200, 200);
    btnOrders->setGeometry(cx - 205, cy - 25, 200, 200);
    btnQuicklists->setGeometry(cx, cy - 25, 96, 96);
    btnAddresses->setGeometry(cx, cy + 78, 96, 96);
    btnHelp->move(60, cy + 60);
    // Categories, users and exit stand at the right edge, opposite help.
    const int right = m_panel->width() - 160;
    btnCategories->move(right, cy - 231);
    btnUsers->move(right, cy - 121);
    // In the Zareridozu2 edition, exit and help take the small places right of the centre, options
    // moves to the users' column and printer setup is hidden.
    if (editionKey() == QLatin1String(EditionKey::Zareridozu2)) {
        btnExit->setGeometry(cx + 102, cy + 78, 96, 96);
        btnPrinterSetup->hide();
        btnHelp->setGeometry(cx + 102, cy - 25, 96, 96);
        btnOptions->setGeometry(btnUsers->x(), btnAddresses->y(), 96, 96);
    } else {
        btnOptions->setGeometry(cx + 102, cy - 25, 96, 96);
        btnPrinterSetup->setGeometry(cx + 102, cy + 78, 96, btnPrinterSetup->height());
        btnExit->move(right, cy + 60);
    }

    // From 1000 pixels wide, the chooser sits at the top right. In narrower windows it moves below
    // the button block.
    if (w >= 1000) {
        // Anchored right, 50 pixels before the chooser; the customer editions' label 20 further left.
        RegionSelected->move(m_panel->width() - RegionSelected->width() - 20, 50);
        placeRegionLabel(RegionSelected->x() - 50 - (m_look.customerScope ? 20 : 0), 50);
    } else {
        RegionSelected->move(cx - 55, cy + 205);
        placeRegionLabel(cx - 110, cy + 205);
    }

    // Narrow windows leave out categories and users; the role may have hidden them already.
    for (MainPictureButton* b : {btnCategories, btnUsers}) {
        const QVariant byRole = b->property("rightVisible");
        // Before applyRights the property is invalid, and the width alone decides: 800 pixels or
        // more.
        b->setVisible(w >= 800 && (!byRole.isValid() || byRole.toBool()));
    }
    btnExitExtra->raise();
    if (PageControl->count() > 0) {
        PageControl->setGeometry(m_panel->rect());
        // Open tabs are stretched again so that they keep covering the panel.
        PageControl->raise();
    }
}

// ---- Commands ----

void TMainForm::disconnectDatabase()
{
    // The keep-alive stops first, so no statement runs against a connection being closed.
    TimerKeepAlive->stop();
    if (m_data.MyConnection.isOpen())
        m_data.MyConnection.close();
}

void TMainForm::Exit1Click()
{
    // A guard against a second run while the first is closing the tabs or the window.
    if (m_exiting)
        return;
    db::Query& user = m_data.qryUsers;
    const bool userLoaded = user.isOpen() && !user.isEmpty();
    // The cart question is asked only when a user is loaded, the warn-on-exit option is set and
    // the open cart has rows. No keeps everything open.
    if (userLoaded && userOptionIsOne(userOptions(), UserOption::WarnOnExit) &&
        m_data.dbShoppingCart.isOpen() && m_data.dbShoppingCart.recordCount() > 0 &&
        !ShowYesNoDialog(
            this, QStringLiteral("There are still items in your shoppingcart, do you still wish to exit ?"),
            true))
        return;
    while (PageControl->count() > 0) {
        const int before = PageControl->count();
        // Asks the current frame to close.
        PageControl->Fk5Execute(this);
        if (PageControl->count() >= before)
            return; // the frame refused: everything else stays open
    }
    m_exiting = true;
    disconnectDatabase();
    // Set before close(), so that closeEvent lets the window go even though tabs were open.
    m_closing = true;
    close();
    sys::endProgram(0);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A close from elsewhere is refused while any tab is open, so that Exit1Click closes the
    // frames first.
    if (!m_closing && PageControl->count() > 0) {
        event->ignore();
        return;
    }
    disconnectDatabase();
    // The window's place is saved on every close that goes through.
    keepPlace();
    QMainWindow::closeEvent(event);
}

void TMainForm::btnHelpClick()
{
    // The manual is searched for this edition in the program's folders. An empty result means none
    // was found.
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
    db::Query& user = m_data.qryUsers;
    // Nothing happens before a user row is loaded.
    if (!user.isOpen() || user.isEmpty())
        return;
    OptionsDialogContext context;
    context.connection = &m_data.MyConnection;
    context.userId = user.field(QStringLiteral("id")).asInt();
    context.function = m_function;
    context.opties = userOptions();
    // Called after the dialog stores new options. The menu and tabs follow them at once.
    context.stored = [this](const QString& opties) {
        // The row holds what the database holds now, so that later readers see the new flags.
        m_data.qryUsers.refreshRecord();
        m_menuByOptions = hasMainMenu(m_function, opties);
        setMainMenuShown(m_menuByOptions);
        setTabsShown(showsTabs(opties));
    };
    context.clearRememberedLogin = [this] { forgetRememberedLogin(*m_settings, *m_secrets); };
    ShowOptionsDialog(this, context);
}

void TMainForm::RepopulateContacts1Click()
{
    // Without the right, the command does nothing and shows no message.
    if (!screenRight(m_function, Screen::RepairPricesContacts).allowed)
        return;
    // The two contact scripts run outside the transaction below.
    m_data.RepopulateContactScript1.execute();
    m_data.RepopulateContactScript2.execute();
    m_data.qryPriceless.close();
    // The rows counted are the rows given a price, all of them or none.
    int count = 0;
    {
        // The transaction ends at the closing brace. Only the commit makes the zero prices stick.
        db::Transaction transaction(m_data.MyConnection);
        m_data.qryPriceless.open();
        db::Command insert(m_data.MyConnection);
        insert.setSQL(QStringLiteral(
            "INSERT INTO jos_vm_product_price (product_id, product_price) VALUES (:product_id, 0)"));
        // The column index is looked up once for all rows.
        const int id = m_data.qryPriceless.fieldIndex(QStringLiteral("product_id"));
        for (int row = 0; row < m_data.qryPriceless.recordCount(); ++row)
            insert.execute({{QStringLiteral("product_id"), m_data.qryPriceless.valueAt(row, id)}});
        count = m_data.qryPriceless.recordCount();
        m_data.qryPriceless.close();
        transaction.commit();
    }
    const QString title = QString::fromLatin1(ApplicationTitle);
    // The count message appears only when prices were added. The final message always follows.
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
    // A dialog set through the hook takes precedence. Otherwise a popup menu under the button
    // offers the four product entries.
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
    // For such roles, a user with no pending requests goes straight to the edit dialog for a new
    // request (id 0), if that dialog is set.
    if (requestsOpenerChecksPending(m_function)) {
        db::Query& check = m_data.CheckProductRequest;
        check.close();
        check.setParam(QStringLiteral("userid"), m_data.qryUsers.field(QStringLiteral("id")).asInt());
        check.open();
        const int pending = check.field(QStringLiteral("PENDING")).asInt();
        check.close();
        if (pending == 0 && ShowProductRequestEditDialog) {
            ShowProductRequestEditDialog(0);
            return;
        }
    }
    // The list is reopened before its screen opens, so the screen shows current rows.
    m_data.dbProductRequests.close();
    m_data.dbProductRequests.open();
    PageControl->openScreen(QStringLiteral("TfrmProductRequests"));
}

bool TMainForm::openWithRight(Screen screen, const QString& frameClass)
{
    const ScreenRight right = screenRight(m_function, screen);
    if (!right.allowed) {
        // A refusal without a message is silent.
        if (!right.message.isEmpty())
            ShowMessageDialog(this, right.message);
        return false;
    }
    // True only when the screen actually opened.
    return PageControl->openScreen(frameClass) != nullptr;
}

void TMainForm::Createnew1Click()
{
    openWithRight(Screen::Shop, QStringLiteral("TfrmShoppingCart"));
}
void TMainForm::SearchOrders1Click()
{
    // Orders and ship reservation open without a right check here.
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
    // Reads the external stock for one region. An empty result gives 0. The query is closed again
    // after the read.
    db::Query& q = m_data.QryExternalStock;
    q.close();
    q.setParam(QStringLiteral("Land"), Land);
    q.open();
    const int value = q.isEmpty() ? 0 : q.field(QStringLiteral("external_stock")).asInt();
    q.close();
    return value;
}

// ---- Scope ----

bool TMainForm::checkScope(int rule)
{
    // Asks only while the session has no region (below 1). A rule allowing automatic choice picks
    // the chooser's single entry. Otherwise the region dialog is shown.
    if (session().region() < 1) {
        if (static_cast<ScopeRule>(rule) == ScopeRule::SingleRegionAuto && RegionSelected->count() == 1) {
            RegionSelected->setCurrentIndex(0);
            RegionSelectedChange();
        } else {
            ShowRegionDialog();
        }
    }
    // False when the dialog was cancelled or the region stayed unset.
    return session().region() > 0;
}

void TMainForm::ShowRegionDialog()
{
    QStringList entries;
    for (int i = 0; i < RegionSelected->count(); ++i)
        entries << RegionSelected->itemText(i);
    const std::optional<QString> chosen = zuk::ShowRegionDialog(this, entries);
    // An empty result means the dialog was cancelled, and the scope stays as it was.
    if (!chosen)
        return;
    // Setting the text from code does not fire activated, so the change is applied explicitly.
    RegionSelected->setCurrentText(*chosen);
    RegionSelectedChange();
}

void TMainForm::RegionSelectedChange()
{
    QList<int> settingsIds;
    db::Query& parameters = m_data.dbParameters;
    const int settingsId = parameters.fieldIndex(QStringLiteral("ID"));
    // Without an ID column the list stays empty.
    for (int row = 0; settingsId >= 0 && row < parameters.recordCount(); ++row)
        settingsIds << parameters.valueAt(row, settingsId).toInt();

    ScopeState before;
    before.region = session().region();
    before.chooserText = m_scopeText;
    before.caption = windowTitle();
    // The names are read again: a region renamed since login is noticed here.
    const ScopeChange change =
        regionSelectedChange(RegionSelected->currentText(), before, scopeUserFrom(m_data.qryUsers),
                             readRegions(m_data.MyConnection), settingsIds, editionKey());
    // An unknown region puts the chooser back to the text that regionSelectedChange returns and
    // changes nothing else.
    if (change.outcome == ScopeChange::Outcome::NotFound) {
        ShowMessageDialog(this, change.message);
        RegionSelected->setCurrentText(change.chooserText);
        return;
    }
    m_scopeText = change.chooserText;
    setWindowTitle(change.caption);
    m_data.dbCountry.setFilterSQL(change.countryFilter.sql, change.countryFilter.values);
    // dbCountry is opened only if closed. The new filter applies either way.
    if (!m_data.dbCountry.isOpen())
        m_data.dbCountry.open();
    // The region's settings row, when there is one, replaces the current row and the button
    // pictures.
    if (change.settingsRow) {
        locateParametersRow(*change.settingsRow);
        loadButtonPictures(false);
    }
    // Last: the open screens that hear it read the settings row and the regions above as they now are.
    session().setScope(change.region, change.chooserText);
}

} // namespace zuk
