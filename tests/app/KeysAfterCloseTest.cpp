// The program's keys work at once after a screen or a dialog goes away: the keys a person types go
// to the window that has the focus, so that window and a control on it must be there again without
// a click.

#include "DemoProgram.h"
#include "shell/MainForm.h"
#include "shell/MainMenuTable.h"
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

namespace {

QString nameOf(const QObject* o)
{
    return o ? QString::fromLatin1(o->metaObject()->className()) + " " + o->objectName()
             : QStringLiteral("none");
}

// A key as a person types it: it reaches the window the system gives the focus to, or nothing.
bool personTypes(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* focused = QGuiApplication::focusWindow();
    if (!focused)
        return false;
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
    return true;
}

const MainMenuEntry& menuEntry(const char* name)
{
    static const auto entries = mainMenuEntries();
    return *std::find_if(entries.begin(), entries.end(),
                         [&](const MainMenuEntry& e) { return e.name == QLatin1String(name); });
}

// Alt and the heading's letter, then the entry's letter.
void chooseFromMenu(const char* name)
{
    const MainMenuEntry& entry = menuEntry(name);
    const auto headings = mainMenuHeadings();
    const auto heading = std::find_if(headings.begin(), headings.end(),
                                      [&](const MainMenuHeading& h) { return h.name == entry.menu; });
    ASSERT_NE(heading, headings.end());
    ASSERT_TRUE(personTypes(heading->accessKey.toUpper().unicode(), Qt::AltModifier)) << "no window has the focus";
    ASSERT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_TRUE(personTypes(entry.accessKey.toUpper().unicode()));
}

void openFromMenu(const char* name, const char* frameClass)
{
    chooseFromMenu(name);
    ASSERT_TRUE(test::waitUntil([&] {
        TfrmZUKFrame* f = MainForm->PageControl->activeFrame();
        return f && QLatin1String(f->metaObject()->className()) == QLatin1String("zuk::") + QLatin1String(frameClass);
    })) << name;
}

// Where the keys now go: the window the system focuses, and the control on it.
void expectKeysGoTo(QWidget* area, const char* step)
{
    ASSERT_TRUE(test::waitUntil([] { return QGuiApplication::focusWindow() == MainForm->windowHandle(); }))
        << step << ": the focus is on window " << nameOf(QGuiApplication::focusWindow()).toStdString();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && area->isAncestorOf(focused) && focused->isVisible())
        << step << ": the focus is on " << nameOf(focused).toStdString();
}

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
