#pragma once

// The main window. Its creation runs the whole start-up: edition, look, update, connection, login.
// Menus, picture buttons, tabs, rights and scope join it later; the start-up steps that need them
// are named below and wait for them.

#include "shell/Edition.h"
#include "shell/Editions.h"
#include "shell/Look.h"
#include "shell/StartupSwitches.h"
#include "sys/SecretStore.h"

#include <QLocale>
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace ui {
class GradientPanel;
class ThemedButton;
} // namespace ui

namespace sys {
class Settings;
}

namespace zuk {

class TMainData;
class TSplashForm;
class TdlgPatience;
class WorkTabs;

// What start-up gets from outside: the program's name as started and its arguments, and where the
// settings live. Tests point these at their own files.
struct StartupOptions
{
    QString programPath;   // argv[0] as started (a link's own name, not its target)
    QStringList arguments; // the words after it
    QString editionsFile;  // empty: $ZUK_EDITIONS_FILE, else editions.ini beside the program
    QString secretFolder;  // empty: the per-user data folder
    sys::SecretStore::Backend secretBackend = sys::SecretStore::Backend::Automatic;
    // The connection's fall-back moves between these ports.
    int usualPort = 3306;
    int fallbackPort = 443;
};

// Number, date and currency format of the user's locale, the currency string replaced by "€".
struct FormatSettings
{
    QLocale locale;
    QString currencyString;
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
    WorkTabs* PageControl = nullptr; // the work tabs, hidden while no screen is open
    bool lDebug = false;
    FormatSettings FMT;
    int Region = 0; // the current scope id
    StartupSwitches Switches;

    void FormCreate();
    void FormActivate();
    void TimerKeepAliveTimer();
    // The Exit menu item as far as start-up needs it: disconnect, close, exit code 0.
    void Exit1Click();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitializeApplication();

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
    void stepFailurePath();          // 17
    void stepFreeLoginScreen();      // 18
    void stepCaptionWithUser();      // 20, 21
    bool stepBlockedUser();          // 22; true: the program ends with exit code 1
    void stepOpenParameters();       // 23
    void stepCustomerRegion();       // 24
    void stepButtonPictures();       // 25
    void stepMoveTitle();            // 26
    void stepCaptionWithRole();      // 27
    void stepRights();               // 28
    void stepDemonstrationCaption(); // 29
    void stepParametersNotEmpty();   // 30
    void stepScopeList();            // 31
    void stepUserRegion();           // 32
    void stepCaptionWithScope();     // 33
    void stepQorshopParameters();    // 34
    void stepQuickLists();           // 35
    void stepOptions();              // 36

    void buildWindow();
    void applyLook();
    void locateParametersRow(int id);

    TMainData& m_data;
    StartupOptions m_options;
    Outcome m_outcome = Outcome::Running;
    std::optional<EditionsFile> m_editions;
    Edition m_edition;
    Look m_look;
    std::unique_ptr<sys::Settings> m_settings;
    std::unique_ptr<sys::SecretStore> m_secrets;
    TSplashForm* SplashForm = nullptr;    // alive from step 7 to step 18
    ui::GradientPanel* m_panel = nullptr; // the main window's panel
    bool m_exiting = false;
};

// The program's one main window (null before it is created and after it is gone).
extern TMainForm* MainForm;
// The waiting notice, made hidden by the program entry after the main window (null until then).
extern TdlgPatience* dlgPatience;

// The first page of the failure path's message, its lines in order.
QString connectionFailureMessage();
// The message of a blocked user (sixteen blanks after the comma).
QString blockedUserMessage();

} // namespace zuk
