#pragma once

// The login screen: user name and password, the remember-me boxes, the login check and the
// hand-shake label that start-up waits on.

#include "shell/Look.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class GradientPanel;
class ThemedButton;
} // namespace ui

namespace sys {
class SecretStore;
class Settings;
} // namespace sys

namespace zuk {

class TMainData;

class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    // mainWindow: its caption gets the login title in front, and "exit" from the Exit button.
    // web: the "WEB" switch. Store and secrets keep the remembered login of the edition.
    TSplashForm(QWidget* mainWindow, TMainData& data, const Look& look, bool web, sys::Settings& store,
                sys::SecretStore& secrets);
    ~TSplashForm() override;

    ui::GradientPanel* Panel = nullptr; // the whole screen, in ColorSplash
    QLabel* Prog = nullptr;             // the login title
    QLabel* cxImage1 = nullptr;         // the edition's own logo
    QLabel* GenericImage = nullptr;     // the generic logo, or key + ".jpg" from the working folder
    QLabel* BuiltInLogo = nullptr;
    QLineEdit* UserNameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    ui::ThemedButton* btnLogin = nullptr;
    ui::ThemedButton* btnExit = nullptr;
    QLabel* lblLoginStatus = nullptr;
    QLabel* cxLabel2 = nullptr; // status line, set by start-up
    QWidget* OptiePanel = nullptr;
    QCheckBox* chkUserName = nullptr;
    QCheckBox* chkPassword = nullptr;
    QCheckBox* chkAutoLogin = nullptr;
    QLabel* lblContinue = nullptr; // hand-shake: "" waiting, "Check" logged in, "exit" left
    QLabel* lblWidth = nullptr;
    QLabel* lblHeight = nullptr;

    // The remembered login into the fields and boxes (start-up, before the wait).
    void ReadRememberedLogin();

    void btnLoginClick();
    void btnExitClick();

    // Start-up is waiting on the hand-shake label (the user works in the screen meanwhile).
    bool waiting() const { return m_waiting; }
    void setWaiting(bool waiting) { m_waiting = waiting; }

signals:
    // lblContinue was set.
    void continued();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void applyLayoutRules(bool web);
    void applyLook();
    void showLogo();
    void setContinue(const QString& value);

    QWidget* m_mainWindow;
    TMainData& m_data;
    Look m_look;
    sys::Settings& m_store;
    sys::SecretStore& m_secrets;
    bool m_waiting = false;
};

// Top and left of the login screen for a screen size and DPI, by its layout rules; with "WEB" a
// low screen puts it at the top. It never lies above or left of the screen.
QPoint loginScreenPosition(QSize screen, int dpi, bool web);

inline constexpr int LoginScreenWidth = 334;
inline constexpr int LoginScreenHeight = 501;

} // namespace zuk
