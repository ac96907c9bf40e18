#include "DemoProgram.h"

#include "../../app/RegisterScreens.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace zuk::test {

void DemoProgram::start()
{
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    LoginScreenDriver driver(
        [](TSplashForm& splash) { typeLogin(splash, QStringLiteral("admin"), QStringLiteral("admin123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    registerScreens(*form->PageControl);
    form->resize(1280, 800);
    form->show();
    QApplication::setActiveWindow(form.get());
}

void DemoProgram::stop()
{
    form.reset();
    data.reset();
    sandbox.reset();
    sys::Seams::reset();
}

void DemoProgram::closeAllTabs()
{
    WorkTabs* tabs = MainForm->PageControl;
    QApplication::processEvents();
    while (tabs->count() > 0)
        tabs->Fk5Execute();
    QApplication::processEvents();
}

} // namespace zuk::test
