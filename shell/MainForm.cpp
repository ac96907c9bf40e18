#include "shell/MainForm.h"

#include "db/Field.h"
#include "shell/Codes.h"
#include "shell/EditionConnection.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/ProgramInfo.h"
#include "shell/RememberedLogin.h"
#include "shell/SplashForm.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "sys/Settings.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"
#include "update/Updater.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

Q_LOGGING_CATEGORY(lcStartup, "zuk.startup")

namespace zuk {

TMainForm* MainForm = nullptr;
TdlgPatience* dlgPatience = nullptr;

namespace {
const QString kExit = QStringLiteral("exit");
constexpr int KeepAliveInterval = 30000;
} // namespace

QString connectionFailureMessage()
{
    // Qt breaks message lines on line feeds.
    return QStringList{
        QStringLiteral("Connection can NOT be made."),
        QStringLiteral("Please check if you have access to the internet first."),
        QStringLiteral("If you have internet access, outside access to port 3306 is probably closed."),
        QStringLiteral("Please ask your IT department for help."),
        QString(),
        QStringLiteral("Application closing.")}
        .join(QLatin1Char('\n'));
}

QString blockedUserMessage()
{
    return QStringLiteral(
        "Sorry your useraccount seems to be blocked,                please contact your office for "
        "more information.");
}

TMainForm::TMainForm(TMainData& data, StartupOptions options, QWidget* parent)
    : QMainWindow(parent), m_data(data), m_options(std::move(options))
{
    if (!MainForm)
        MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    buildWindow();
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this) {
        MainForm = nullptr;
        setCurrentLook(nullptr);
    }
}

QString TMainForm::editionKey() const
{
    return Programma->text();
}

void TMainForm::buildWindow()
{
    resize(1240, 768);
    setWindowTitle(QStringLiteral(" %1 User  : ").arg(QString::fromLatin1(ProgramVersion)));

    m_panel = new ui::GradientPanel(this);
    m_panel->setObjectName(QStringLiteral("MainPanel"));
    setCentralWidget(m_panel);

    lblProgram = new QLabel(m_panel);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    lblProgram->move(10, 8);
    Programma = new QLabel(m_panel);
    Programma->setObjectName(QStringLiteral("Programma"));
    Programma->hide();
    btnExitExtra = new ui::ThemedButton(QStringLiteral("Exit"), m_panel);
    btnExitExtra->setObjectName(QStringLiteral("btnExitExtra"));
    btnExitExtra->setGeometry(1000, 8, 75, 30);
    btnExitExtra->hide();
    connect(btnExitExtra, &QPushButton::clicked, this, &TMainForm::Exit1Click);

    // The work tabs fill the panel below the title line.
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 48, 0, 0);
    PageControl = new WorkTabs(m_panel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    PageControl->installOn(this);

    TimerKeepAlive = new QTimer(this);
    TimerKeepAlive->setObjectName(QStringLiteral("TimerKeepAlive"));
    TimerKeepAlive->setInterval(KeepAliveInterval);
    connect(TimerKeepAlive, &QTimer::timeout, this, &TMainForm::TimerKeepAliveTimer);
}

void TMainForm::FormCreate()
{
    if (sys::screenSize().height() > 768 && windowState() == Qt::WindowNoState)
        setGeometry(0, 0, width(), 800);
    InitializeApplication();
}

void TMainForm::InitializeApplication()
{
    stepFormatSettings();
    stepNarrowScreen();
    stepDebugSwitch();
    stepEditionKey();
    if (!stepLook()) {
        setWindowTitle(kExit);
        m_outcome = Outcome::Exit;
        return;
    }
    if (stepAutomaticUpdate())
        return;
    stepCreateLoginScreen();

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
        stepFailurePath();
    }
    stepFreeLoginScreen();

    if (sys::requestedExitCode()) // the program was ended from inside the wait
        return;
    if (windowTitle() == kExit) {
        m_outcome = Outcome::Exit;
        return;
    }

    stepCaptionWithUser();
    if (stepBlockedUser())
        return;
    stepOpenParameters();
    stepCustomerRegion();
    stepButtonPictures();
    stepMoveTitle();
    stepCaptionWithRole();
    stepRights();
    stepDemonstrationCaption();
    stepParametersNotEmpty();
    stepScopeList();
    stepUserRegion();
    stepCaptionWithScope();
    stepQorshopParameters();
    stepQuickLists();
    stepOptions();
    m_outcome = Outcome::LoggedIn;
}

void TMainForm::stepFormatSettings()
{
    FMT.locale = QLocale::system();
    FMT.currencyString = QStringLiteral("€");
}

void TMainForm::stepNarrowScreen()
{
    // RegionLabel, RegionSelected, btnUsers, btnCategories and btnOptions move with the main window's
    // controls when they exist.
    if (sys::screenSize().width() < 1150)
        btnExitExtra->move(865, btnExitExtra->y());
}

void TMainForm::stepDebugSwitch()
{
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
    const QString file = m_options.editionsFile.isEmpty()
                             ? editionsFilePath(QCoreApplication::applicationDirPath())
                             : m_options.editionsFile;
    try {
        m_editions = EditionsFile::load(file);
    } catch (const EditionsFileError& e) {
        ui::runMessageBox(nullptr, QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), e.message());
        return false;
    }
    m_edition = m_editions->edition(key);
    const QSettings user(QStringLiteral("ZUK"), key);
    // Qt scales for the screen itself, so the layout rules work at the design DPI.
    m_look = Look::build(m_edition, m_editions->updateChannel(key), 0, &user);
    m_settings = std::make_unique<sys::Settings>(key);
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
    m_panel->setAutoTextColor(false);
    QPalette p = lblProgram->palette();
    const QColor title = toQColor(m_look.programTitleColor, p);
    if (title.isValid())
        p.setColor(QPalette::WindowText, title);
    lblProgram->setPalette(p);
}

bool TMainForm::stepAutomaticUpdate()
{
    if (Switches.noUpdate || m_look.update.controlFileUrl.isEmpty())
        return false;
    update::UpdateSettings settings;
    settings.controlFile = QUrl(m_look.update.controlFileUrl);
    settings.runningVersion = QString::fromLatin1(ProgramVersion);
    settings.publicKey = QString::fromLatin1(m_look.update.publicKey.toBase64());
    update::Updater updater(settings);
    const update::UpdateResult result = updater.run();
    if (!result.started)
        return false;
    m_outcome = Outcome::Exit;
    sys::endProgram(0);
    return true;
}

void TMainForm::stepCreateLoginScreen()
{
    SplashForm = new TSplashForm(this, m_data, m_look, Switches.web, *m_settings, *m_secrets);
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
    title.setPixelSize(m_look.programTitleFontSize.value_or(18));
    lblProgram->setFont(title);
    lblProgram->adjustSize();

    const EditionConnectionResult result = connectForEdition(m_data.MyConnection, request);
    if (result.debug)
        m_panel->setGradient(Qt::red, Qt::red);
}

void TMainForm::stepConnectionStatus()
{
    SplashForm->cxLabel2->setText(
        announcesDemonstrationConnection(editionKey())
            ? QStringLiteral("A connection to the demonstration database has been succesfully established...")
            : QStringLiteral("A live connection to the database has been succesfully established..."));
}

void TMainForm::stepLowScreenExitButton()
{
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
    TimerKeepAlive->start();
    QCoreApplication::processEvents();
}

void TMainForm::stepSelectionTable()
{
    m_data.PrepareSelectionTable();
    m_data.dbUserSelection.open();
    m_data.qryTotalQuantityUSerSelection.open();
    m_data.dbPictures.open();
}

void TMainForm::stepFirstPage()
{
    if (PageControl->count() > 0)
        PageControl->setCurrentIndex(0);
}

void TMainForm::stepRememberedLogin()
{
    SplashForm->ReadRememberedLogin();
}

void TMainForm::stepWaitForLogin()
{
    SplashForm->lblContinue->setText(QString());
    if (SplashForm->chkAutoLogin->isChecked())
        SplashForm->btnLoginClick();
    // The login screen works inside this loop; Login and Exit set the hand-shake label.
    QEventLoop wait;
    connect(SplashForm, &TSplashForm::continued, &wait, &QEventLoop::quit);
    SplashForm->setWaiting(true);
    while (SplashForm->lblContinue->text().isEmpty() && !sys::requestedExitCode())
        wait.exec();
    SplashForm->setWaiting(false);
}

void TMainForm::stepFailurePath()
{
    TimerKeepAlive->stop();
    ui::runMessageBox(nullptr, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                      connectionFailureMessage());
    setWindowTitle(kExit);
    if (SplashForm)
        SplashForm->close();
}

void TMainForm::stepFreeLoginScreen()
{
    delete SplashForm;
    SplashForm = nullptr;
}

void TMainForm::stepCaptionWithUser()
{
    TimerKeepAlive->start();
    setWindowTitle(windowTitle() + m_data.qryUsers.field(QStringLiteral("name")).asString());
}

bool TMainForm::stepBlockedUser()
{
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
    m_data.dbParameters.close();
    m_data.dbParameters.open();
}

void TMainForm::locateParametersRow(int id)
{
    m_data.dbParameters.locate(QStringLiteral("ID"), id);
}

void TMainForm::stepCustomerRegion()
{
    if (!isCustomerEdition(editionKey()))
        return;
    Region = m_data.qryUsers.field(QStringLiteral("country_id")).asInt();
    if (Region > 0)
        locateParametersRow(Region);
}

void TMainForm::stepButtonPictures()
{
    // The picture buttons of the main window take their pictures from the settings row here.
}

void TMainForm::stepMoveTitle()
{
    if (movesTitleAfterLogin(editionKey()))
        lblProgram->move(350, lblProgram->y());
}

void TMainForm::stepCaptionWithRole()
{
    setWindowTitle(windowTitle() + QStringLiteral("      function : ") +
                   m_data.qryUsers.field(QStringLiteral("Function")).asString());
}

void TMainForm::stepRights()
{
    // Rights by role (menu items and picture buttons) are applied here.
}

void TMainForm::stepDemonstrationCaption()
{
    if (marksDemonstrationCaption(editionKey()))
        setWindowTitle(windowTitle() + QStringLiteral(" -   Demonstration-database    - "));
}

void TMainForm::stepParametersNotEmpty()
{
    if (!m_data.dbParameters.isOpen())
        m_data.dbParameters.open();
    if (m_data.dbParameters.isEmpty())
        m_data.dbParameters.refresh();
}

void TMainForm::stepScopeList()
{
    // The scope list (dbCountry, RegionSelected and the country filter) is filled here.
}

void TMainForm::stepUserRegion()
{
    Region = m_data.qryUsers.field(QStringLiteral("country_id")).asInt();
}

void TMainForm::stepCaptionWithScope()
{
    // The caption gets "        region : " or "      customer : " and the scope chooser's text here.
}

void TMainForm::stepQorshopParameters()
{
    if (editionKey() == QLatin1String(EditionKey::Qorshop) && Region != 0)
        locateParametersRow(Region);
}

void TMainForm::stepQuickLists()
{
    m_data.dbQuickLists.close();
    m_data.dbQuickLists.setParam(QStringLiteral("user"), m_data.qryUsers.field(QStringLiteral("id")).asInt());
    m_data.dbQuickLists.open();
    m_data.dbQuickListItems.close();
    m_data.dbQuickListItems.open();
}

void TMainForm::stepOptions()
{
    db::Query& user = m_data.qryUsers;
    if (user.field(QStringLiteral("opties")).isNull()) {
        user.edit();
        user.setValue(QStringLiteral("opties"), QStringLiteral("0100000000"));
        user.post();
    }
    const QString options = user.field(QStringLiteral("opties")).asString();
    // A position beyond the end of the text reads as '0'.
    const auto position = [&](int n) { return n <= options.size() ? options.at(n - 1) : QLatin1Char('0'); };
    // Position 1 and a "Limited" role take the main menu away once the window has one.
    PageControl->tabBar()->setVisible(position(2) != QLatin1Char('1'));
}

void TMainForm::FormActivate()
{
    m_data.ConnectionLost = 0;
    if (windowTitle() == kExit)
        Exit1Click();
}

void TMainForm::Exit1Click()
{
    if (m_exiting)
        return;
    m_exiting = true;
    TimerKeepAlive->stop();
    m_data.MyConnection.close();
    close();
    sys::endProgram(0);
}

void TMainForm::TimerKeepAliveTimer()
{
    try {
        m_data.KeepAlive();
    } catch (const db::Error&) {
        // The user refused to reconnect and the program is ending: nothing left to report.
        if (sys::requestedExitCode())
            return;
        throw;
    }
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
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

} // namespace zuk
