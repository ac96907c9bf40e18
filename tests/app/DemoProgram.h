#pragma once

// The program logged in as the demonstration administrator, every work screen registered, its
// window shown: once per test program, for the tests that open every screen.

#include "StartupSupport.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuk::test {

struct DemoProgram
{
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;

    // The demonstration data must be loaded first.
    void start();
    // The demonstration data, without the shop's keep-items question.
    static void loadDemoData();
    // The one program of this test program.
    static DemoProgram& shared();
    void stop();
    // Every tab closed, with what their closing posted.
    static void closeAllTabs();
    // The scope chooser's entry of that region, reached by the arrow keys as a person does.
    static void chooseScope(int region);
};

// A key as a person types it: it reaches the window the system gives the focus to, or nothing
// (false).
bool personTypes(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The main menu's entry of that component name, chosen by Alt and the heading's letter, then the
// entry's letter.
void chooseFromMenu(const char* entryName);
// The same for an entry that opens a screen; waits until that frame class is in front.
void openFromMenu(const char* entryName, const char* frameClass);

// Tab (or Shift+Tab) typed until the focus is back on the control where it started; the controls
// passed. A fault is told when the focus leaves `area`, when a key moves it nowhere (a date edit may
// keep it while it steps through its fields) or when it never comes back.
QStringList tabRound(QWidget& area, bool backwards, QString& fault);
QString nameOf(const QObject* object);

// A table of cases over the one program, started on the demonstration data in the first region.
class OneRegionProgram : public ::testing::TestWithParam<int>
{
public:
    static void SetUpTestSuite()
    {
        DemoProgram::loadDemoData();
        DemoProgram::shared().start();
        // The shop works in one region.
        DemoProgram::chooseScope(1);
    }
    static void TearDownTestSuite() { DemoProgram::shared().stop(); }
    void TearDown() override { DemoProgram::closeAllTabs(); }
};

} // namespace zuk::test
