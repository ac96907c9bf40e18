// The main window's own widgets: the panel, menu, picture buttons, status bar, what rights and
// options show, and the layout that follows the window's size.

#include "shell/MainForm.h"

#include "shell/ButtonPictures.h"
#include "shell/Codes.h"
#include "shell/MainData.h"
#include "shell/MainMenuTable.h"
#include "shell/MainPictureButton.h"
#include "shell/ProgramInfo.h"
#include "shell/Rights.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/Accessibility.h"
#include "ui/FocusChain.h"
#include "ui/GradientPanel.h"
#include "ui/ThemedButton.h"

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

namespace zuk {

namespace {
// Thirty seconds between keep-alive calls. The timer is only created here; start-up starts it once
// the connection is made and again after login, and the failure and blocked-user paths stop it.
constexpr int KeepAliveInterval = 30000;
} // namespace

namespace {

// A plain placeholder for a product without a picture: a light frame with a crossed-out photo.
QPixmap noProductPicture(const QColor& ink, const QString& text)
{
    QPixmap picture(200, 200);
    picture.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 3));
    // The 200 by 200 picture holds a frame from 30 to 170 across and 40 to 140 down, a circle of
    // radius 28 centred at 100,90 inside it, and a line from 40,130 to 160,50 crossing both; the
    // caption is centred in the band from 150 to 190.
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
    // The table is built once, on the first call, and is shared by every later lookup.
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
    // A name missing from the table gets the help symbol rather than an error, so a new button
    // still draws a face.
    return symbols.value(name, S::Help);
}

} // namespace

QColor titleColor(const QColor& wanted, const ui::GradientPanel& panel)
{
    // Black on black and the like cannot be read at all; any other colour is the edition's choice.
    constexpr double Unreadable = 1.5;
    // An invalid colour skips the contrast test and takes the panel's readable colour. A contrast
    // of 1.2 is also replaced, while 1.5 or more keeps the edition's colour.
    if (wanted.isValid() && panel.contrastWith(wanted) >= Unreadable)
        return wanted;
    return panel.readableTextColor();
}

void TMainForm::buildWindow()
{
    resize(1240, 768);
    // The caption ends in "User  : " so that the start-up steps after login can append the user's
    // name, then the role part, then the scope part, in that order.
    setWindowTitle(QStringLiteral(" %1 User  : ").arg(QString::fromLatin1(ProgramVersion)));

    // Every widget of the window is a child of this panel, and the layout in FormResize works from
    // the panel's centre, not the window's.
    m_panel = new ui::GradientPanel(this);
    m_panel->setObjectName(QStringLiteral("MainPanel"));
    setCentralWidget(m_panel);

    lblProgram = new QLabel(m_panel);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    lblProgram->move(10, 20);
    // This label is never shown: start-up stores the key derived from the program path in it.
    Programma = new QLabel(m_panel);
    Programma->setObjectName(QStringLiteral("Programma"));
    Programma->hide();

    buildButtons();

    RegionLabel = new QLabel(QStringLiteral("Region :"), m_panel);
    RegionLabel->setObjectName(QStringLiteral("RegionLabel"));
    RegionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RegionLabel->resize(50, 24);
    RegionSelected = new QComboBox(m_panel);
    RegionSelected->setObjectName(QStringLiteral("RegionSelected"));
    RegionSelected->setMaxVisibleItems(20);
    RegionSelected->resize(220, 26);
    // activated fires only on the user's own choice, so the programmatic setCurrentIndex in the
    // scope step does not run RegionSelectedChange.
    connect(RegionSelected, &QComboBox::activated, this, [this] { RegionSelectedChange(); });
    // Named by its caption ("Region :" or "Customer :"); its entries show only while the list is open.
    RegionLabel->setBuddy(RegionSelected);
    ui::declareItemParts(RegionSelected->view(), {});

    btnExitExtra = new ui::ThemedButton(QStringLiteral("Exit"), m_panel);
    btnExitExtra->setObjectName(QStringLiteral("btnExitExtra"));
    // The spare exit button stays hidden unless the screen is under 720 pixels high. On screens
    // under 1150 pixels wide, start-up moves it to x 865.
    btnExitExtra->setGeometry(1000, 8, 75, 30);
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
    PageControl->installOn(this);
    PageControl->setHelpHandler([this] { btnHelpClick(); });
    PageControl->setScopeCheck([this](ScopeRule rule) { return checkScope(static_cast<int>(rule)); });
    // Each change of the open tab count stretches the tabs over the whole panel and lifts them
    // above the buttons. The pages argument is the new count.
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

    // Two placeholders that differ only in the colour of their drawing.
    NoProduct = noProductPicture(QColor(0x9a, 0x9a, 0x9a), QStringLiteral("No picture"));
    KolvanNoProduct = noProductPicture(QColor(0x5a, 0x7f, 0xa8), QStringLiteral("No picture"));

    TimerKeepAlive = new QTimer(this);
    TimerKeepAlive->setObjectName(QStringLiteral("TimerKeepAlive"));
    TimerKeepAlive->setInterval(KeepAliveInterval);
    connect(TimerKeepAlive, &QTimer::timeout, this, &TMainForm::TimerKeepAliveTimer);
}

void TMainForm::buildMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Each heading is kept by name, so an entry can find its menu; a name no heading has gives a
    // null menu.
    QHash<QString, QMenu*> menus;
    for (const MainMenuHeading& heading : mainMenuHeadings()) {
        QMenu* menu = MainMenu->addMenu(withAccessKey(heading.caption, heading.accessKey));
        menu->setObjectName(heading.name);
        menus.insert(heading.name, menu);
    }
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
        // Shown-ness starts from the table's hidden flag. After that, only setEntryShown changes
        // it, through the rights.
        m_entryShown.insert(entry.name, !entry.hidden);
        // m_menuLayout keeps every entry in table order, shown or not, so rebuildMenus can lay the
        // menus out again without losing places.
        m_menuLayout.append({menus.value(entry.menu), a, entry.name});
        if (entry.separatorAfter) {
            auto* line = new QAction(this);
            line->setSeparator(true);
            // A separator line has an empty name, so rebuildMenus always adds it, whatever the
            // entry before it shows.
            m_menuLayout.append({menus.value(entry.menu), line, QString()});
        }
    }
    rebuildMenus();
    const auto bind = [this](QAction*& member, const char* name, void (TMainForm::*command)()) {
        member = m_actions.value(QString::fromLatin1(name));
        // Info1 and N4 are bound with no command: they only fill their member.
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
    // QMenu::clear deletes only actions the menu owns. These actions belong to the window, so they
    // survive and are re-added below.
    for (QMenu* menu : {Algemeen1, Orders1, Reports1, Administration1})
        menu->clear();
    // Entries whose menu name matched no heading sit on the bar itself; they are taken off here,
    // and the heading submenus stay.
    for (QAction* a : MainMenu->actions())
        if (!a->menu())
            MainMenu->removeAction(a);
    for (const MenuPlace& place : std::as_const(m_menuLayout)) {
        if (!place.name.isEmpty() && !m_entryShown.value(place.name))
            continue;
        // A null menu puts the action straight on the menu bar.
        if (place.menu)
            place.menu->addAction(place.action);
        else
            MainMenu->addAction(place.action);
    }
}

void TMainForm::setEntryShown(const QString& name, bool shown)
{
    // A name never built, or a state that does not change, returns before the costly rebuild.
    // Repeated rights for the same entry cost nothing.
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
    // Buttons are ranked by their place in readingOrder. A name not listed gets rank 11, one past
    // btnExit's 10, so it goes after all the listed ones, and stable_sort keeps the table's order
    // among those.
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
        m_buttons.insert(spec.name, b);
    }
    // The lambdas read Createnew1 and the other action members only when clicked. That is why they
    // work, although buildWindow makes the buttons before buildMenu fills those members.
    const auto bind = [this](MainPictureButton*& member, const char* name, auto command) {
        member = m_buttons.value(QString::fromLatin1(name));
        connect(member, &QAbstractButton::clicked, this, command);
    };
    // Shop, orders, quick lists and exit go through the menu actions, so the button runs whatever
    // buildMenu connected to that action.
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
    // The insert flag sits at the left, the message field takes all spare width with stretch 1,
    // and the clock stays at the right edge.
    RzStatusBar1->addWidget(StatusInsert);
    RzStatusBar1->addWidget(StatusField, 1);
    RzStatusBar1->addPermanentWidget(StatusClock);
    setStatusBar(RzStatusBar1);
    // Both are filled now so that the bar is not blank until the first key or the first tick.
    updateInsertState();
    updateClock();
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &TMainForm::updateClock);
    clock->start();
    // Installed on the whole application so that an Insert press reaches eventFilter whichever
    // child widget has the focus.
    qApp->installEventFilter(this);
}

void TMainForm::updateClock()
{
    // The English locale keeps the three-letter month in English whatever the system's language.
    // The pattern gives day, month, two-digit year, hours and minutes.
    StatusClock->setText(QLocale(QLocale::English).toString(sys::now(), QStringLiteral("dd-MMM-yy hh:mm")));
}

void TMainForm::updateInsertState()
{
    StatusInsert->setText(m_insertMode ? QStringLiteral("INS") : QStringLiteral("OVR"));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A key that no widget takes passes the application filter once per parent: count it once.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        static_cast<QKeyEvent*>(event)->timestamp() != m_insertTimestamp) {
        // Each further delivery of the same key event carries this timestamp and is skipped.
        // Checking window() keeps an Insert press in another window from flipping the flag, and
        // the event still goes on to the widgets.
        m_insertTimestamp = static_cast<QKeyEvent*>(event)->timestamp();
        m_insertMode = !m_insertMode;
        updateInsertState();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Pictures, rights, menu and tabs ----

void TMainForm::loadButtonPictures(bool atLogin)
{
    db::Query& parameters = m_data.dbParameters;
    if (atLogin) {
        // At login, the products button first takes these two pictures. The loop below still
        // replaces them when its own fields hold a picture.
        btnProducts->setNormalPicture(settingsPicture(parameters, QStringLiteral("OrderButtonPicture")));
        btnProducts->setHotPicture(settingsPicture(parameters, QStringLiteral("HotProductsButton")));
    }
    for (const PictureButtonSpec& spec : pictureButtons()) {
        MainPictureButton* b = m_buttons.value(spec.name);
        const QPixmap normal = settingsPicture(parameters, spec.normalField);
        // An empty picture field leaves the drawn face and its caption. A stored normal picture
        // always replaces the caption.
        if (!normal.isNull()) {
            b->setNormalPicture(normal);
            b->setCaption(QString());
        }
        const QPixmap hot = settingsPicture(parameters, spec.hotField);
        if (!hot.isNull()) {
            b->setHotPicture(hot);
            // A hot picture clears the caption unless the spec asks to keep it.
            if (!spec.hotKeepsCaption)
                b->setCaption(QString());
        }
    }
    if (atLogin) {
        // At login, these three lose their captions even when no picture was found for them.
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
    for (const ControlRight& right : mainWindowRights(m_function)) {
        // A name found among the actions sets the menu entry, a name found among the buttons sets
        // the button, and a name in neither is ignored.
        if (QAction* a = m_actions.value(right.name)) {
            setEntryShown(right.name, right.visible);
            a->setEnabled(right.enabled);
        } else if (MainPictureButton* b = m_buttons.value(right.name)) {
            // The property remembers the role's verdict, so that FormResize's width rule cannot
            // show a button the role hid.
            b->setProperty("rightVisible", right.visible);
            b->setVisible(right.visible);
            b->setEnabled(right.enabled);
        }
    }
    // The layout runs again so that the new visibility goes through the width rules.
    FormResize();
}

void TMainForm::setMainMenuShown(bool shown)
{
    // A small window keeps the menu hidden even when the options allow it. FormResize hides the
    // menu on shrinking but never shows it again, so it returns only through this call.
    MainMenu->setVisible(shown && !m_smallWindow);
}

void TMainForm::setTabsShown(bool shown)
{
    // Only the strip is hidden; the tabs themselves still open and cover the panel.
    PageControl->tabBar()->setVisible(shown);
}

// ---- Layout ----

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Only a real change of size while visible releases the title held at x 350. The first resize
    // on showing has no valid old size, so the held title stays.
    if (isVisible() && event->oldSize().isValid() && event->oldSize() != event->size())
        m_titleHeld = false;
    FormResize();
}

void TMainForm::placeRegionLabel(int left, int top)
{
    // The label fills the room up to the chooser; a long caption takes a smaller font to fit it.
    const int room = qMax(40, RegionSelected->x() - left - 2);
    QFont f = RegionLabel->font();
    for (int size = 14; size >= 9; --size) {
        f.setPixelSize(size);
        // The font shrinks from 14 pixels down to 9. If the text is still too wide at 9, it stays
        // at 9 and the label clips it.
        if (QFontMetrics(f).horizontalAdvance(RegionLabel->text()) <= room)
            break;
    }
    RegionLabel->setFont(f);
    RegionLabel->setGeometry(left, top + 1, room, 24);
}

void TMainForm::FormResize()
{
    const int w = width();
    // The centre comes from the panel, which excludes the menu and status bar, so the button block
    // centres in the space that is left.
    const int cx = m_panel->width() / 2;
    const int cy = m_panel->height() / 2;

    const bool small = w < 700;
    if (small != m_smallWindow) {
        m_smallWindow = small;
        RzStatusBar1->setVisible(!small);
        // The border comes back on widening; the menu only through the options.
        if (small)
            MainMenu->hide();
        const bool wasVisible = isVisible();
        // Changing the window flags hides a visible window, so the window is shown again when it
        // was visible before.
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
        // For example, a panel 1240 wide gives cx 620, and a 20-character title then starts at 620
        // - 50 - 200 = 370.
        lblProgram->move(m_titleHeld ? 350 : cx - 50 - 10 * int(lblProgram->text().size()), 20);
    }

    // The two large buttons sit side by side with a 5-pixel gap: shop from cx-205 to cx-5,
    // products from cx to cx+200. Orders goes below shop, 206 pixels lower.
    btnShop->setGeometry(cx - 205, cy - 231, 200, 200);
    btnProducts->setGeometry(cx, cy - 231, 200, 200);
    btnOrders->setGeometry(cx - 205, cy - 25, 200, 200);
    // The 96-pixel buttons stack 103 pixels apart in the column right of centre, matching the
    // large block's top at cy-25.
    btnQuicklists->setGeometry(cx, cy - 25, 96, 96);
    btnAddresses->setGeometry(cx, cy + 78, 96, 96);
    btnHelp->move(60, cy + 60);
    // Categories, users and exit stand at the right edge, opposite help.
    const int right = m_panel->width() - 160;
    btnCategories->move(right, cy - 231);
    btnUsers->move(right, cy - 121);
    // This edition puts help and exit in the small-button column at cx+102, puts options under
    // users at the right edge, and hides printer setup on every layout.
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

    if (w >= 1000) {
        // Anchored right, 50 pixels before the chooser; the customer editions' label 20 further left.
        RegionSelected->move(m_panel->width() - RegionSelected->width() - 20, 50);
        placeRegionLabel(RegionSelected->x() - 50 - (m_look.customerScope ? 20 : 0), 50);
    } else {
        // Below 1000 pixels, the chooser and its label go under the button block, 205 pixels below
        // centre.
        RegionSelected->move(cx - 55, cy + 205);
        placeRegionLabel(cx - 110, cy + 205);
    }

    // Narrow windows leave out categories and users; the role may have hidden them already.
    for (MainPictureButton* b : {btnCategories, btnUsers}) {
        const QVariant byRole = b->property("rightVisible");
        // A button that no right has touched has no property yet, so only the width of at least
        // 800 decides.
        b->setVisible(w >= 800 && (!byRole.isValid() || byRole.toBool()));
    }
    // The spare exit button stays above the buttons laid out before it.
    btnExitExtra->raise();
    // With tabs open, they are stretched and lifted again over the relaid panel. With none open,
    // they stay behind.
    if (PageControl->count() > 0) {
        PageControl->setGeometry(m_panel->rect());
        PageControl->raise();
    }
}

} // namespace zuk
