#include "DemoProgram.h"

#include "../../app/RegisterScreens.h"
#include "SqlFile.h"
#include "TestDatabase.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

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

void DemoProgram::loadDemoData()
{
    // Once per test program: each suite of cases starts the program again on the same rows.
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    auto& database = db();
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        database.exec(statement);
    database.exec("UPDATE jos_zuk_parameters SET popupvraag = ''");
}

DemoProgram& DemoProgram::shared()
{
    static DemoProgram p;
    return p;
}

void DemoProgram::chooseScope(int region)
{
    const QString name =
        db().scalar("SELECT country_name FROM jos_country WHERE country_id = ?", {region}).toString();
    QComboBox* chooser = MainForm->RegionSelected;
    const int target = chooser->findText(name, Qt::MatchExactly);
    ASSERT_GE(target, 0) << name.toStdString();
    chooser->setFocus();
    const int steps = target - chooser->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(chooser, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(session().region(), region);
}

} // namespace zuk::test
