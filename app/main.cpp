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

#include <memory>

int main(int argc, char** argv)
{
    crash::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zuk::ApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(zuk::ProgramVersion));
    installAutoAnswerIfAsked();

    zuk::StartupOptions options;
    // The name as started selects the edition: a link keeps its own name here.
    options.programPath = QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i)
        options.arguments << QString::fromLocal8Bit(argv[i]);
    crash::setProgramInfo(QString::fromLatin1(zuk::ProgramVersion),
                          zuk::editionKeyFromProgram(options.programPath));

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
