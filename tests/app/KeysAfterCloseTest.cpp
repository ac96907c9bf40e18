// The program's keys work at once after a screen or a dialog goes away: the keys a person types go
// to the window that has the focus, so that window and a control on it must be there again without
// a click.

#include "DemoProgram.h"
#include "shell/MainForm.h"
#include "shell/MainPictureButton.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "Waiting.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace zuk;
using test::nameOf;

namespace {

// Where the keys now go: the window the system focuses, and the control on it.
void expectKeysGoTo(QWidget* area, const char* step)
{
    ASSERT_TRUE(test::waitUntil([] { return QGuiApplication::focusWindow() == MainForm->windowHandle(); }))
        << step << ": the focus is on window " << nameOf(QGuiApplication::focusWindow()).toStdString();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && area->isAncestorOf(focused) && focused->isVisible())
        << step << ": the focus is on " << nameOf(focused).toStdString();
}

using test::chooseFromMenu;
using test::openFromMenu;
using test::personTypes;
using KeysAfterClose = test::OneRegionProgram;

TEST_F(KeysAfterClose, ScreensAndDialogsClosedByKeysLeaveTheKeysWorking)
{
    std::optional<int> ended;
    sys::Seams::setEndProgram([&](int code) { ended = code; });
    WorkTabs* tabs = MainForm->PageControl;
    MainForm->activateWindow();
    MainForm->btnShop->setFocus();
    expectKeysGoTo(MainForm, "at the start");

    openFromMenu("Stocklist1", "TfrmStockList");
    openFromMenu("Categories1", "TfrmCategories");
    TfrmZUKFrame* categories = tabs->activeFrame();

    // A dialog answered with Escape, as a person closes it.
    QTimer escape;
    escape.setInterval(5);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            escape.stop();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    escape.start();
    chooseFromMenu("Options1");
    ASSERT_TRUE(test::waitForTimeout(escape));
    ASSERT_TRUE(test::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    expectKeysGoTo(categories, "after the dialog");

    // The first tab brought forward by its number and closed: the one after it comes forward.
    ASSERT_TRUE(personTypes(Qt::Key_1, Qt::AltModifier));
    ASSERT_EQ(tabs->currentIndex(), 0);
    ASSERT_TRUE(personTypes(Qt::Key_F5)) << "F5 reached no window";
    ASSERT_EQ(tabs->count(), 1);
    ASSERT_EQ(tabs->activeFrame(), categories);
    expectKeysGoTo(categories, "after the first F5");

    ASSERT_TRUE(personTypes(Qt::Key_F5)) << "the second F5 reached no window";
    ASSERT_EQ(tabs->count(), 0);
    expectKeysGoTo(MainForm->btnShop->parentWidget(), "with no tab open");

    ASSERT_TRUE(personTypes(Qt::Key_X, Qt::AltModifier)) << "Alt+X reached no window";
    EXPECT_EQ(ended, 0) << "Alt+X did not end the program";
}

} // namespace
