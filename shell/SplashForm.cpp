#include "shell/SplashForm.h"

#include "crash/CrashReport.h"
#include "db/Field.h"
#include "shell/LoginCheck.h"
#include "shell/MainData.h"
#include "shell/RememberedLogin.h"
#include "sys/Seams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuk {

namespace {

QString cssColor(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// Captions on the login panel: the edition gives no text colour for them, so they take whichever of
// black and white reads on the panel's colour.
QColor captionColorOn(const QColor& panel)
{
    if (!panel.isValid())
        return {};
    return panel.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

QPoint loginScreenPosition(QSize screen, int dpi, bool web)
{
    if (dpi <= 0)
        dpi = 96;
    int top = screen.height() / 2 - (418 * dpi) / 96;
    int left = screen.width() / 2 - (300 * dpi) / 96;
    if (left < 0)
        left = 0;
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
    buildControls();
    applyLayoutRules(web);
    applyLook();
    showLogo();
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(Prog->text() + m_mainWindow->windowTitle());
    show();
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);

    BuiltInLogo = new QLabel(this);
    BuiltInLogo->setObjectName(QStringLiteral("BuiltInLogo"));
    cxImage1 = new QLabel(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    GenericImage = new QLabel(this);
    GenericImage->setObjectName(QStringLiteral("GenericImage"));
    for (QLabel* logo : {BuiltInLogo, cxImage1, GenericImage}) {
        logo->setAlignment(Qt::AlignCenter);
        logo->setMaximumHeight(150);
        logo->hide();
        outer->addWidget(logo);
    }

    Prog = new QLabel(m_look.loginTitle, this);
    Prog->setObjectName(QStringLiteral("Prog"));
    Prog->setAlignment(Qt::AlignCenter);
    outer->addWidget(Prog);
    outer->addSpacing(8);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UserNameEdit = new QLineEdit(this);
    UserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    auto* userLabel = new QLabel(QStringLiteral("Username :"), this);
    userLabel->setBuddy(UserNameEdit);
    auto* passwordLabel = new QLabel(QStringLiteral("Password :"), this);
    passwordLabel->setBuddy(PasswordEdit);
    form->addRow(userLabel, UserNameEdit);
    form->addRow(passwordLabel, PasswordEdit);
    outer->addLayout(form);

    lblLoginStatus = new QLabel(QStringLiteral("Username or password incorrect ...."), this);
    lblLoginStatus->setObjectName(QStringLiteral("lblLoginStatus"));
    lblLoginStatus->setAlignment(Qt::AlignCenter);
    lblLoginStatus->hide();
    outer->addWidget(lblLoginStatus);

    auto* buttons = new QHBoxLayout;
    btnLogin = new QPushButton(QStringLiteral("Login"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnLogin, btnExit}) {
        b->setMinimumHeight(32);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    OptiePanel = new QWidget(this);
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
    cxLabel2 = new QLabel(this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setWordWrap(true);
    cxLabel2->setAlignment(Qt::AlignCenter);
    outer->addWidget(cxLabel2);

    auto* size = new QHBoxLayout;
    lblWidth = new QLabel(this);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    lblHeight = new QLabel(this);
    lblHeight->setObjectName(QStringLiteral("lblHeight"));
    size->addStretch(1);
    size->addWidget(lblWidth);
    size->addWidget(lblHeight);
    outer->addLayout(size);

    lblContinue = new QLabel(this);
    lblContinue->setObjectName(QStringLiteral("lblContinue"));
    lblContinue->hide();

    setTabOrder(UserNameEdit, PasswordEdit);
    setTabOrder(PasswordEdit, btnLogin);
    setTabOrder(btnLogin, btnExit);
    setTabOrder(btnExit, chkUserName);
    setTabOrder(chkUserName, chkPassword);
    setTabOrder(chkPassword, chkAutoLogin);

    connect(UserNameEdit, &QLineEdit::returnPressed, PasswordEdit, [this] { PasswordEdit->setFocus(); });
    connect(PasswordEdit, &QLineEdit::returnPressed, btnLogin, [this] { btnLogin->setFocus(); });
    connect(btnLogin, &QPushButton::clicked, this, &TSplashForm::btnLoginClick);
    connect(btnExit, &QPushButton::clicked, this, &TSplashForm::btnExitClick);
}

void TSplashForm::applyLayoutRules(bool web)
{
    const QSize screen = sys::screenSize();
    if (web) {
        lblWidth->setText(QStringLiteral("%1").arg(screen.width(), 4));
        lblHeight->setText(QStringLiteral("%1").arg(screen.height(), 4));
    }
    move(loginScreenPosition(screen, m_look.DPISize, web));
}

void TSplashForm::applyLook()
{
    const QColor panel = toQColor(m_look.ColorSplash, palette());
    const QColor caption = captionColorOn(panel);
    QString css;
    if (panel.isValid())
        css += QStringLiteral("#SplashForm { background-color: %1; }\n").arg(cssColor(panel));
    if (caption.isValid())
        css += QStringLiteral("#SplashForm QLabel, #SplashForm QCheckBox { color: %1; }\n")
                   .arg(cssColor(caption));
    css += QStringLiteral("#SplashForm QLabel#lblLoginStatus { color: #ff0000; font-weight: bold; }\n");
    css += QStringLiteral("QLineEdit#PasswordEdit { lineedit-password-character: 42; }\n");

    QString normal, hot;
    const QColor button = toQColor(m_look.ColorButton, palette());
    const QColor buttonHot = toQColor(m_look.ColorButtonHot, palette());
    const QColor text = toQColor(m_look.ColorButtonText, palette());
    const QColor hotText = toQColor(m_look.ColorButtonHotText, palette());
    // A styled button paints no face of its own: the platform's default colour stands in for "default".
    normal += QStringLiteral("background-color: %1;")
                  .arg(cssColor(button.isValid() ? button : palette().color(QPalette::Button)));
    if (text.isValid())
        normal += QStringLiteral("color: %1;").arg(cssColor(text));
    if (buttonHot.isValid())
        hot += QStringLiteral("background-color: %1;").arg(cssColor(buttonHot));
    if (hotText.isValid())
        hot += QStringLiteral("color: %1;").arg(cssColor(hotText));
    css +=
        QStringLiteral(
            "#SplashForm QPushButton { %1 border: 1px solid #808080; border-radius: 3px; padding: 4px; }\n")
            .arg(normal);
    if (!hot.isEmpty())
        css +=
            QStringLiteral("#SplashForm QPushButton:hover, #SplashForm QPushButton:focus { %1 }\n").arg(hot);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(css);

    // The form's font is the edition font; title, edits, status and buttons take its name.
    QFont formFont = font();
    formFont.setFamily(m_look.ShopFont);
    setFont(formFont);
    QFont title = m_look.shopFont();
    title.setPixelSize(m_look.loginTitleFontSize.value_or(20));
    title.setBold(true);
    Prog->setFont(title);
}

void TSplashForm::showLogo()
{
    switch (m_look.loginLogo) {
    case LoginLogo::Own:
        cxImage1->show();
        break;
    case LoginLogo::BuiltIn:
        BuiltInLogo->setAccessibleName(m_look.builtInLogo);
        BuiltInLogo->show();
        break;
    case LoginLogo::Generic:
        GenericImage->show();
        break;
    case LoginLogo::None:
        break;
    }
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
    GenericImage->setPixmap(QPixmap::fromImage(image).scaled(LoginScreenWidth - 48, 150, Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
}

void TSplashForm::ReadRememberedLogin()
{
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
    if (result != LoginResult::LoggedIn) {
        lblLoginStatus->show();
        if (result == LoginResult::UnknownName)
            UserNameEdit->setFocus();
        return;
    }
    lblLoginStatus->hide();
    // A blocked user is sent away by start-up; nothing of the login is remembered for them.
    if (m_data.qryUsers.field(QStringLiteral("block")).asInt() != 1)
        writeRememberedLogin(m_store, m_secrets, name, password, chkUserName->isChecked(),
                             chkPassword->isChecked(), chkAutoLogin->isChecked());
    setContinue(QStringLiteral("Check"));
}

void TSplashForm::btnExitClick()
{
    PasswordEdit->setText(QStringLiteral("------"));
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(QStringLiteral("exit"));
    setContinue(QStringLiteral("exit"));
    close();
}

void TSplashForm::setContinue(const QString& value)
{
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
