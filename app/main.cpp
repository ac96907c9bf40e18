#include "AutoAnswer.h"
#include "RegisterScreens.h"
#include "crash/CrashReport.h"
#include "crash/GuardedApplication.h"
#include "shell/Editions.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/ProgramInfo.h"
#include "shell/TdlgPatience.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/FontSubstitutes.h"

#include <QIcon>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// --help and --version as the first word answer on the terminal; no window, no display needed.
bool answeredOnTheTerminal(int argc, char** argv)
{
    if (argc < 2)
        return false;
    const char* word = argv[1];
    if (std::strcmp(word, "--version") == 0) {
        std::printf("%s %s\n", zuk::ApplicationTitle, zuk::ProgramVersion);
        return true;
    }
    if (std::strcmp(word, "--help") != 0 && std::strcmp(word, "-h") != 0)
        return false;
    std::printf(
        "Usage: EDITION [NOUPDATE | DEBUG | WEB]\n"
        "       vuskshop --help | --version\n"
        "\n"
        "The warehouse's stock client. The name it is started under is the edition: each edition has\n"
        "a link of its own name to the program (kolvandemo is the demonstration).\n"
        "\n"
        "  NOUPDATE   skip the automatic update check (any case)\n"
        "  DEBUG      the debug connection, in the edition that has one (any case)\n"
        "  WEB        show the screen size on the login screen\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "\n"
        "Editions file, the first found: $ZUK_EDITIONS_FILE; editions.ini beside the link, then beside\n"
        "the program; ~/.config/VuskShop/editions.ini; /etc/xdg/VuskShop/editions.ini.\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (answeredOnTheTerminal(argc, argv))
        return 0;
    crash::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zuk::ApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(zuk::ProgramVersion));
    const QString edition = zuk::editionKeyFromProgram(QString::fromLocal8Bit(argv[0]));
    // The desktop entry of the edition, so that the desktop ties the window to it.
    QGuiApplication::setDesktopFileName(zuk::desktopEntryName(edition));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vuskshop.svg")));
    ui::installFontSubstitutes();
    installAutoAnswerIfAsked();

    zuk::StartupOptions options;
    // The name as started selects the edition: a link keeps its own name here.
    options.programPath = QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i)
        options.arguments << QString::fromLocal8Bit(argv[i]);
    crash::setProgramInfo(QString::fromLatin1(zuk::ProgramVersion), edition);

    // The data module first (not connected yet), then the main window, whose creation runs start-up.
    zuk::TMainData mainData;
    std::unique_ptr<zuk::TMainForm> mainForm;
    const bool started = crash::guard(
        QStringLiteral("start-up"), [&] { mainForm = std::make_unique<zuk::TMainForm>(mainData, options); });
    if (sys::requestedExitCode())
        return *sys::requestedExitCode();
    // Reported already; exit code 1 is the blocked user's alone.
    if (!started || !mainForm)
        return 0;
    // The waiting notice, hidden until a long export shows it.
    zuk::TdlgPatience patience(mainForm.get(), mainForm->look());
    zuk::dlgPatience = &patience;
    // Screens open only after start-up, through the main window's tab host.
    registerScreens(*mainForm->PageControl);
    mainForm->show();
    const int code = sys::exec();
    zuk::dlgPatience = nullptr;
    return code;
}
