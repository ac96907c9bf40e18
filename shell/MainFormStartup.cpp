// The start-up: the steps before the login screen, the wait for a login, and the steps after it;
// the exit outcome and the keep-alive.

#include "shell/MainForm.h"

#include "crash/CrashReport.h"
#include "db/Error.h"
#include "db/Field.h"
#include "shell/Codes.h"
#include "shell/EditionConnection.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainPictureButton.h"
#include "shell/OptionsRules.h"
#include "shell/ProgramInfo.h"
#include "shell/RememberedLogin.h"
#include "shell/Rights.h"
#include "shell/Scope.h"
#include "shell/SplashForm.h"
#include "shell/TableEngines.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "sys/Settings.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "update/UpdateNotice.h"
#include "update/Updater.h"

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

ZUK_LOGGING_CATEGORY(lcStartup, "zuk.startup")

namespace zuk {

namespace {
const QString kExit = QStringLiteral("exit");
} // namespace

QString blockedUserMessage()
{
    return QStringLiteral(
        "Sorry your useraccount seems to be blocked,                please contact your office for "
        "more information.");
}

void TMainForm::FormCreate()
{
    placeOnScreen();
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
    } catch (const db::Error& e) {
        qCWarning(lcStartup).noquote() << "start-up failed:" << e.what();
        stepFailurePath(e.message(), e.number());
    } catch (const std::exception& e) {
        qCWarning(lcStartup).noquote() << "start-up failed:" << e.what();
        stepFailurePath(QString::fromUtf8(e.what()));
    }
    stepFreeLoginScreen();

    if (sys::requestedExitCode()) // the program was ended from inside the wait
        return;
    if (windowTitle() == kExit) {
        m_outcome = Outcome::Exit;
        return;
    }

    // From here an error goes to the general error handler and the window opens for work. Each step
    // runs on its own, so that one failure does not skip the rights and options after it.
    QStringList failures;
    const auto attempt = [&](void (TMainForm::*step)()) {
        try {
            (this->*step)();
        } catch (const std::exception& e) {
            qCWarning(lcStartup).noquote() << "start-up step after login failed:" << e.what();
            failures << QString::fromUtf8(e.what());
        }
    };
    attempt(&TMainForm::stepCaptionWithUser);
    if (stepBlockedUser())
        return;
    for (const auto step :
         {&TMainForm::stepOpenParameters, &TMainForm::stepCustomerRegion, &TMainForm::stepButtonPictures,
          &TMainForm::stepMoveTitle, &TMainForm::stepCaptionWithRole, &TMainForm::stepRights,
          &TMainForm::stepParametersNotEmpty, &TMainForm::stepScopeList, &TMainForm::stepUserRegion,
          &TMainForm::stepCaptionWithScope, &TMainForm::stepQorshopParameters, &TMainForm::stepQuickLists,
          &TMainForm::stepOptions})
        attempt(step);
    m_outcome = Outcome::LoggedIn;
    if (!failures.isEmpty())
        crash::report(QStringLiteral("start-up after login"), failures.join(QLatin1Char('\n')));
}

void TMainForm::stepFormatSettings()
{
    FormatSettings formats;
    formats.locale = QLocale::system();
    formats.currencyString = QStringLiteral("€");
    session().setFormats(formats);
}

void TMainForm::stepNarrowScreen()
{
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
                             ? editionsFilePath(m_options.programPath, QCoreApplication::applicationDirPath())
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
    if (MainForm == this) {
        // Menus, the plain boxes and the notes beside fields are windows of their own, which the
        // main window's font does not reach: they take the screens' font here.
        QFont own = QApplication::font();
        own.setFamily(m_look.ShopFont);
        for (const char* kind : {"QMenu", "QMenuBar", "QMessageBox", "QTipLabel"})
            QApplication::setFont(own, kind);
    }
    applyGradient(*m_panel, m_look);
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

    const ui::ButtonColors colors = buttonColors(m_look);
    for (MainPictureButton* b : std::as_const(m_buttons))
        b->setFaceColors(colors.face, colors.hot, colors.text, colors.hotText);

    const QColor statusStart = toQColor(m_look.ColorStatusStart);
    const QColor statusStop = toQColor(m_look.ColorStatusStop);
    RzStatusBar1->setStyleSheet(
        QStringLiteral(
            "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
            "QStatusBar::item { border: 1px solid rgba(0,0,0,60); border-radius: 2px; }")
            .arg(statusStart.name(), statusStop.name()));
}

bool TMainForm::stepAutomaticUpdate()
{
    if (Switches.noUpdate || m_look.update.controlFileUrl.isEmpty())
        return false;
    update::UpdateSettings settings;
    settings.controlFile = QUrl(m_look.update.controlFileUrl);
    settings.runningVersion = QString::fromLatin1(ProgramVersion);
    settings.publicKey = QString::fromLatin1(m_look.update.publicKey.toBase64());
    settings.logFile = QDir(sys::stateFolder()).filePath(QStringLiteral("WUPDATE.LOG"));
    update::Updater updater(settings);
    // Never a silent wait before the first window: the notice stands while the update works.
    update::UpdateNotice notice(QString::fromLatin1(ApplicationTitle));
    updater.setMonitor(&notice);
    const update::UpdateResult result = updater.run();
    notice.close();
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
    m_connectAttempts = result.attempts;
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
    // The selection's rows (one per SKU of the catalogue), its total (0 after the fill) and the
    // pictures (no SKU chosen yet) are read by the screens that show them, when they show them.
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

void TMainForm::stepFailurePath(const QString& cause, int errorNumber)
{
    TimerKeepAlive->stop();
    QList<ConnectionAttempt> attempts = m_connectAttempts;
    QString laterCause = cause;
    if (!m_data.MyConnection.isOpen() && errorNumber != 0) {
        // The on-demand opening with the settings in force: a server already named keeps its own
        // cause, another one is named after it.
        const db::ConnectionSettings inForce = m_data.MyConnection.settings();
        const bool named = !attempts.isEmpty() && attempts.constLast().host == inForce.host &&
                           attempts.constLast().port == inForce.port && !attempts.constLast().opened;
        if (!named) {
            ConnectionAttempt a;
            a.host = inForce.host;
            a.port = inForce.port;
            a.errorNumber = errorNumber;
            a.error = cause;
            attempts << a;
        }
        laterCause.clear();
    }
    ui::runMessageBox(nullptr, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                      connectionFailureMessage(attempts, laterCause));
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
    noteSettingsRow();
}

void TMainForm::noteSettingsRow()
{
    db::Query& parameters = m_data.dbParameters;
    if (parameters.isOpen() && !parameters.isEmpty() && parameters.hasField(QStringLiteral("ID")))
        session().setSettingsRow(parameters.value(QStringLiteral("ID")).toInt());
}

void TMainForm::stepCustomerRegion()
{
    if (!isCustomerEdition(editionKey()))
        return;
    const int region = m_data.qryUsers.field(QStringLiteral("country_id")).asInt();
    if (region > 0)
        locateParametersRow(region);
}

void TMainForm::stepButtonPictures()
{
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
    m_function = m_data.qryUsers.field(QStringLiteral("Function")).asString();
    session().setUser(sessionUserFrom(m_data.qryUsers));
    applyRights();
}

void TMainForm::stepParametersNotEmpty()
{
    if (!m_data.dbParameters.isOpen())
        m_data.dbParameters.open();
    if (m_data.dbParameters.isEmpty())
        m_data.dbParameters.refresh();
    noteSettingsRow();
}

void TMainForm::stepScopeList()
{
    if (!m_data.dbParameters.isOpen())
        ui::runMessageBox(this, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                          QString::fromLatin1(ParametersNotActiveMessage));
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
    RegionSelected->setCurrentIndex(start.entries.isEmpty() ? -1 : 0);
    m_data.dbCountry.setFilterSQL(start.countryFilter.sql, start.countryFilter.values);
    m_scopeCaption = start.captionPart;
    m_scopeText = RegionSelected->currentText();
}

void TMainForm::stepUserRegion()
{
    session().setScope(m_data.qryUsers.field(QStringLiteral("country_id")).asInt(), m_scopeText);
}

void TMainForm::stepCaptionWithScope()
{
    setWindowTitle(windowTitle() + m_scopeCaption);
}

void TMainForm::stepQorshopParameters()
{
    if (editionKey() == QLatin1String(EditionKey::Qorshop) && session().region() != 0)
        locateParametersRow(session().region());
}

void TMainForm::stepQuickLists()
{
    m_data.dbQuickLists.close();
    m_data.dbQuickLists.setParam(QStringLiteral("user"), session().user().id);
    m_data.dbQuickLists.open();
    m_data.dbQuickListItems.close();
    m_data.dbQuickListItems.open();
}

void TMainForm::stepOptions()
{
    db::Query& user = m_data.qryUsers;
    const QVariant stored =
        user.field(QStringLiteral("opties")).isNull() ? QVariant() : QVariant(userOptions());
    const QString opties =
        ensureUserOptions(m_data.MyConnection, user.field(QStringLiteral("id")).asInt(), stored);
    if (stored.isNull()) {
        user.refreshRecord(); // the row shows the flags just written
        session().setUser(sessionUserFrom(user));
    }
    m_menuByOptions = hasMainMenu(m_function, opties);
    setMainMenuShown(m_menuByOptions);
    setTabsShown(showsTabs(opties));
}

void TMainForm::FormActivate()
{
    m_data.ConnectionLost = 0;
    if (windowTitle() == kExit)
        Exit1Click();
}

void TMainForm::TimerKeepAliveTimer()
{
    try {
        m_data.KeepAlive();
    } catch (const db::Error& e) {
        // The user refused to reconnect and the program is ending, or the server is away and the
        // lost handler has had its say: nothing for the crash report.
        if (sys::requestedExitCode() || e.isConnectionLost())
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
    // The login window that had the keys is gone; without a window manager nothing else would give
    // them to this window.
    if (!event->spontaneous())
        activateWindow();
    // Where the window system activates no window (offscreen), the exit outcome still ends here.
    if (windowTitle() == kExit)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

QString TMainForm::userOptions() const
{
    db::Query& user = m_data.qryUsers;
    if (!user.isOpen() || user.isEmpty() || !user.hasField(QStringLiteral("opties")))
        return {};
    return user.field(QStringLiteral("opties")).asString();
}

} // namespace zuk
