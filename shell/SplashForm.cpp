/*
 * Login window. The constructor builds the controls, places the window, applies the look and logo,
 * then shows it. The Login and Exit buttons and a close by the window system each end by writing
 * lblContinue through setContinue, which emits continued. The code waiting on the screen reads
 * that label: empty while waiting, "Check" after a good login, "exit" otherwise. Login checks the
 * credentials against m_data through checkLogin and stores the remembered login.
 * ReadRememberedLogin fills the fields beforehand.
 */
#include "shell/SplashForm.h"

#include "crash/CrashReport.h"
#include "db/Field.h"
#include "shell/LoginCheck.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/RememberedLogin.h"
#include "shell/SharedDialogs.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace zuk {

QPoint loginScreenPosition(QSize screen, int dpi, bool web)
{
    // A DPI of zero or below is treated as 96, so the offsets below keep their unscaled sizes.
    if (dpi <= 0)
        dpi = 96;
    // Centres a 600 by 836 box scaled by DPI. At 1920x1080 and 96 DPI this gives top 540-418=122
    // and left 960-300=660. At 144 DPI the top is 540-627=-87, which is clamped to 0 below.
    int top = screen.height() / 2 - (418 * dpi) / 96;
    int left = screen.width() / 2 - (300 * dpi) / 96;
    if (left < 0)
        left = 0;
    // With web on and a screen under 868 pixels high, top becomes 1 whatever the DPI.
    if (web && screen.height() < 868)
        top = 1;
    // On a low screen the rule would put the top edge, and with it the title, out of sight.
    if (top < 0)
        top = 0;
    return {left, top};
}

TSplashForm::TSplashForm(QWidget* mainWindow, TMainData& data, const Look& look, bool web,
                         sys::Settings& store, sys::SecretStore& secrets)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint), m_mainWindow(mainWindow), m_data(data),
      m_look(look), m_store(store), m_secrets(secrets)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(look.loginTitle);
    setFixedSize(LoginScreenWidth, LoginScreenHeight);
    // The controls must exist before the layout, look and logo steps, which all use them.
    buildControls();
    applyLayoutRules(web);
    applyLook();
    showLogo();
    // Prog already holds loginTitle, so the main window's caption gets the title in front of its
    // current text.
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(Prog->text() + m_mainWindow->windowTitle());
    show();
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::buildControls()
{
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    Panel = new ui::GradientPanel(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    frame->addWidget(Panel);
    auto* outer = new QVBoxLayout(Panel);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);

    BuiltInLogo = new QLabel(Panel);
    BuiltInLogo->setObjectName(QStringLiteral("BuiltInLogo"));
    cxImage1 = new QLabel(Panel);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    GenericImage = new QLabel(Panel);
    GenericImage->setObjectName(QStringLiteral("GenericImage"));
    // All three logo labels start hidden and share the layout slot rules; showLogo shows at most
    // one of them.
    for (QLabel* logo : {BuiltInLogo, cxImage1, GenericImage}) {
        logo->setAlignment(Qt::AlignCenter);
        logo->setMaximumHeight(150);
        logo->hide();
        outer->addWidget(logo);
    }

    Prog = new QLabel(m_look.loginTitle, Panel);
    Prog->setObjectName(QStringLiteral("Prog"));
    Prog->setAlignment(Qt::AlignCenter);
    outer->addWidget(Prog);
    outer->addSpacing(8);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UserNameEdit = new QLineEdit(Panel);
    UserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    PasswordEdit = new QLineEdit(Panel);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    auto* userLabel = new QLabel(QStringLiteral("Username :"), Panel);
    userLabel->setBuddy(UserNameEdit);
    auto* passwordLabel = new QLabel(QStringLiteral("Password :"), Panel);
    passwordLabel->setBuddy(PasswordEdit);
    form->addRow(userLabel, UserNameEdit);
    form->addRow(passwordLabel, PasswordEdit);
    outer->addLayout(form);

    lblLoginStatus = new QLabel(QStringLiteral("Username or password incorrect ...."), Panel);
    lblLoginStatus->setObjectName(QStringLiteral("lblLoginStatus"));
    lblLoginStatus->setAlignment(Qt::AlignCenter);
    // Its place stays taken while hidden, so that the controls do not jump when it shows.
    QSizePolicy keep = lblLoginStatus->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblLoginStatus->setSizePolicy(keep);
    lblLoginStatus->hide();
    outer->addWidget(lblLoginStatus);

    auto* buttons = new QHBoxLayout;
    btnLogin = new ui::ThemedButton(QStringLiteral("Login"), Panel);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnExit = new ui::ThemedButton(QStringLiteral("Exit"), Panel);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (ui::ThemedButton* b : {btnLogin, btnExit}) {
        b->setMinimumHeight(32);
        // The loop turns auto-default off for both buttons; btnLogin gets it back further down,
        // after the tab order.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    OptiePanel = new QWidget(Panel);
    OptiePanel->setObjectName(QStringLiteral("OptiePanel"));
    auto* options = new QVBoxLayout(OptiePanel);
    options->setContentsMargins(0, 4, 0, 4);
    chkUserName = new QCheckBox(QStringLiteral("Remember Username"), OptiePanel);
    chkUserName->setObjectName(QStringLiteral("chkUserName"));
    chkPassword = new QCheckBox(QStringLiteral("Remember Password"), OptiePanel);
    chkPassword->setObjectName(QStringLiteral("chkPassword"));
    chkAutoLogin = new QCheckBox(QStringLiteral("Auto-Login (don't show this screen)"), OptiePanel);
    chkAutoLogin->setObjectName(QStringLiteral("chkAutoLogin"));
    options->addWidget(chkUserName);
    options->addWidget(chkPassword);
    options->addWidget(chkAutoLogin);
    OptiePanel->hide();
    outer->addWidget(OptiePanel);

    outer->addStretch(1);
    cxLabel2 = new QLabel(Panel);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setWordWrap(true);
    cxLabel2->setAlignment(Qt::AlignCenter);
    outer->addWidget(cxLabel2);

    auto* size = new QHBoxLayout;
    lblWidth = new QLabel(Panel);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    lblHeight = new QLabel(Panel);
    lblHeight->setObjectName(QStringLiteral("lblHeight"));
    size->addStretch(1);
    size->addWidget(lblWidth);
    size->addWidget(lblHeight);
    outer->addLayout(size);

    // lblContinue is never added to a layout or shown; it only carries the hand-shake value.
    lblContinue = new QLabel(Panel);
    lblContinue->setObjectName(QStringLiteral("lblContinue"));
    lblContinue->hide();

    setTabOrder(UserNameEdit, PasswordEdit);
    setTabOrder(PasswordEdit, btnLogin);
    setTabOrder(btnLogin, btnExit);
    setTabOrder(btnExit, chkUserName);
    setTabOrder(chkUserName, chkPassword);
    setTabOrder(chkPassword, chkAutoLogin);

    // Enter in the user name box only moves focus to the password box; it does not log in.
    connect(UserNameEdit, &QLineEdit::returnPressed, PasswordEdit, [this] { PasswordEdit->setFocus(); });
    // Enter in the password box goes on to Login and logs in; Enter on Login clicks it.
    btnLogin->setAutoDefault(true);
    connect(PasswordEdit, &QLineEdit::returnPressed, btnLogin, [this] {
        btnLogin->setFocus();
        btnLogin->click();
    });
    connect(btnLogin, &QPushButton::clicked, this, &TSplashForm::btnLoginClick);
    connect(btnExit, &QPushButton::clicked, this, &TSplashForm::btnExitClick);
}

void TSplashForm::applyLayoutRules(bool web)
{
    const QSize screen = sys::screenSize();
    if (web) {
        // The width and height are shown right-aligned and padded with spaces to four characters.
        lblWidth->setText(QStringLiteral("%1").arg(screen.width(), 4));
        lblHeight->setText(QStringLiteral("%1").arg(screen.height(), 4));
    }
    // Uses the look's DPISize and the screen size read above, so the position follows the same web
    // rule.
    move(loginScreenPosition(screen, m_look.DPISize, web));
}

void TSplashForm::applyLook()
{
    const QColor splash = toQColor(m_look.ColorSplash, palette());
    // The same colour at both ends gives the panel a flat fill.
    Panel->setGradient(splash, splash);
    // Palettes, not a style sheet on the form: the panel hands its readable text colour down to the
    // captions through the palette.
    QPalette red = lblLoginStatus->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblLoginStatus->setPalette(red);
    PasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    // The form's font is the edition font; title, edits, status and buttons take its name.
    QFont formFont = font();
    formFont.setFamily(m_look.ShopFont);
    setFont(formFont);
    QFont title = m_look.shopFont();
    // When the look gives no title size, the title is 20 pixels high.
    title.setPixelSize(m_look.loginTitleFontSize.value_or(20));
    title.setBold(true);
    Prog->setFont(title);
    QFont status = lblLoginStatus->font();
    status.setBold(true);
    lblLoginStatus->setFont(status);
    // Both buttons get the look through applyButtonLook after the form font is set, so they start
    // from the edition font.
    for (ui::ThemedButton* b : {btnLogin, btnExit})
        applyButtonLook(*b, m_look);
}

namespace {

// The panel's side margins are 24 each, so logos are at most 334-48=286 pixels wide.
constexpr int LogoWidth = LoginScreenWidth - 48;
constexpr int LogoHeight = 110;

// One of the program's own logo pictures (":/logos/<name>.svg"), drawn at the logo's size; null when
// there is no such picture.
QPixmap drawnLogo(const QString& name, qreal pixelRatio)
{
    QSvgRenderer renderer(QStringLiteral(":/logos/%1.svg").arg(name));
    // An SVG that is missing or cannot be parsed gives a null pixmap, so the label shows nothing.
    if (!renderer.isValid())
        return {};
    // Fits the picture inside 286x110 keeping its proportions. A 400x100 drawing becomes 286x71.
    const QSize size = renderer.defaultSize().scaled(LogoWidth, LogoHeight, Qt::KeepAspectRatio);
    // The pixmap is made in device pixels and tagged with the ratio. At ratio 2 a 286x71 logo is
    // drawn into 572x142 pixels but takes 286x71 on screen.
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    // A transparent fill keeps the panel colour around the drawn shapes.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

} // namespace

void TSplashForm::showLogo()
{
    const qreal ratio = devicePixelRatioF();
    switch (m_look.loginLogo) {
    case LoginLogo::Own:
        cxImage1->setPixmap(drawnLogo(m_look.key, ratio));
        cxImage1->show();
        break;
    case LoginLogo::BuiltIn:
        BuiltInLogo->setPixmap(drawnLogo(m_look.builtInLogo, ratio));
        BuiltInLogo->setAccessibleName(m_look.builtInLogo);
        BuiltInLogo->show();
        break;
    case LoginLogo::Generic:
        GenericImage->setPixmap(drawnLogo(QStringLiteral("generic"), ratio));
        GenericImage->show();
        break;
    case LoginLogo::None:
        break;
    }
    // The logo file, when present and readable, replaces GenericImage's picture. That label is
    // only shown in the Generic case, so in other cases the picture stays out of sight.
    const QString file = genericLogoFileName(m_look.key);
    if (!QFileInfo::exists(file))
        return;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Reported, and the login screen goes on without it.
        crash::report(QStringLiteral("login screen logo"),
                      QStringLiteral("The logo file %1 cannot be read as a picture: %2")
                          .arg(file, reader.errorString()));
        return;
    }
    GenericImage->setPixmap(
        QPixmap::fromImage(image).scaled(LogoWidth, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TSplashForm::ReadRememberedLogin()
{
    // Each remembered part is optional: a missing user name or password unchecks its box, and the
    // field is left as it is.
    const RememberedLogin r = readRememberedLogin(m_store, m_secrets);
    if (r.userName) {
        UserNameEdit->setText(*r.userName);
        chkUserName->setChecked(true);
        PasswordEdit->setFocus();
    } else {
        chkUserName->setChecked(false);
    }
    if (r.password) {
        PasswordEdit->setText(*r.password);
        // This focus call comes after the one for the user name, so a remembered password puts
        // focus on Login.
        btnLogin->setFocus();
        chkPassword->setChecked(true);
    } else {
        chkPassword->setChecked(false);
    }
    chkAutoLogin->setChecked(r.autoLogin);
}

void TSplashForm::btnLoginClick()
{
    const QString name = UserNameEdit->text();
    const QString password = PasswordEdit->text();
    const LoginResult result = checkLogin(m_data, name, password);
    // Every failed result shows the status line; only an unknown name moves focus back to the user
    // name box.
    if (result != LoginResult::LoggedIn) {
        lblLoginStatus->show();
        if (result == LoginResult::UnknownName)
            UserNameEdit->setFocus();
        return;
    }
    lblLoginStatus->hide();
    // A blocked user is sent away by start-up; nothing of the login is remembered for them.
    if (m_data.qryUsers.field(QStringLiteral("block")).asInt() != 1 &&
        !writeRememberedLogin(m_store, m_secrets, name, password, chkUserName->isChecked(),
                              chkPassword->isChecked(), chkAutoLogin->isChecked()))
        ShowMessageDialog(this, QStringLiteral("Your password could not be remembered: the secret store "
                                               "refused to keep it. Please type it at the next login."));
    // "Check" is set for blocked users too; what happens to them is left to the code that reads
    // the label.
    setContinue(QStringLiteral("Check"));
}

void TSplashForm::btnExitClick()
{
    // The password field is overwritten before the window goes away.
    PasswordEdit->setText(QStringLiteral("------"));
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(QStringLiteral("exit"));
    // The label is set before close, so closeEvent finds it non-empty and does not signal a second
    // time.
    setContinue(QStringLiteral("exit"));
    close();
}

void TSplashForm::setContinue(const QString& value)
{
    // The text is set before the signal, so listeners read the new value in their slot.
    lblContinue->setText(value);
    emit continued();
}

void TSplashForm::closeEvent(QCloseEvent* event)
{
    // Closed by the window system while start-up waits: the same as Exit.
    if (lblContinue->text().isEmpty()) {
        PasswordEdit->setText(QStringLiteral("------"));
        if (m_mainWindow)
            m_mainWindow->setWindowTitle(QStringLiteral("exit"));
        setContinue(QStringLiteral("exit"));
    }
    event->accept();
}

} // namespace zuk
