/*
 * Test helpers that start the real main form against a test database and drive it with keystrokes,
 * the way a person would. start resets the seams, logs in through the splash form, registers the
 * screens and waits until the window system has focused the form; stop tears these down in reverse
 * order. The free functions send keys to the focused window and process events after each one, so
 * menu choices, tab rounds and region choices take the same paths as a user's keys. Everything
 * after start depends on MainForm and a focused window being there.
 */
#include "DemoProgram.h"

#include "../../app/RegisterScreens.h"
#include "SqlFile.h"
#include "TestDatabase.h"
#include "Waiting.h"
#include "shell/MainMenuTable.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <utility>

namespace zuk::test {

void DemoProgram::start()
{
    // The seams are reset first, so the end-program hook does nothing and the screen size is fixed
    // at 1280x800.
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver is created before the form, so its callback is in place while the form's
    // construction shows the splash.
    LoginScreenDriver driver(
        [](TSplashForm& splash) { typeLogin(splash, QStringLiteral("admin"), QStringLiteral("admin123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    // ASSERT_ in a void function returns at once on failure, so no screens are registered for a
    // form that did not log in.
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    registerScreens(*form->PageControl);
    form->resize(1280, 800);
    form->show();
    QApplication::setActiveWindow(form.get());
    // The keys go to the window once the window system has activated it.
    ASSERT_TRUE(waitUntil([this] { return QGuiApplication::focusWindow() == form->windowHandle(); }));
}

void DemoProgram::stop()
{
    // Destroyed in reverse order of creation, with the seams reset last.
    form.reset();
    data.reset();
    sandbox.reset();
    sys::Seams::reset();
}

void DemoProgram::closeAllTabs()
{
    WorkTabs* tabs = MainForm->PageControl;
    QApplication::processEvents();
    // Events are processed before and after the loop so that pending closes finish; the loop ends
    // only when no tab is left.
    while (tabs->count() > 0)
        tabs->Fk5Execute();
    QApplication::processEvents();
}

void DemoProgram::loadDemoData()
{
    // Once per test program: each suite of cases starts the program again on the same rows.
    static bool loaded = false;
    // The first call returns false and sets the flag, and later calls return at once.
    if (std::exchange(loaded, true))
        return;
    auto& database = db();
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        database.exec(statement);
    // Emptying popupvraag means opening the shop never asks whether to keep the cart's items.
    database.exec("UPDATE jos_zuk_parameters SET popupvraag = ''");
}

DemoProgram& DemoProgram::shared()
{
    static DemoProgram p;
    return p;
}

bool personTypes(int key, Qt::KeyboardModifiers modifiers)
{
    QWindow* focused = QGuiApplication::focusWindow();
    // Returns false when no window has the focus, so callers can assert on it instead of sending
    // the key nowhere.
    if (!focused)
        return false;
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
    return true;
}

void chooseFromMenu(const char* entryName)
{
    // The entry is found by name, then its heading by the entry's menu. Alt with the heading's
    // access key drops the menu, then the entry's own key chooses it.
    const auto entries = mainMenuEntries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const MainMenuEntry& e) { return e.name == QLatin1String(entryName); });
    ASSERT_NE(entry, entries.end()) << entryName;
    const auto headings = mainMenuHeadings();
    const auto heading = std::find_if(headings.begin(), headings.end(),
                                      [&](const MainMenuHeading& h) { return h.name == entry->menu; });
    ASSERT_NE(heading, headings.end());
    ASSERT_TRUE(personTypes(heading->accessKey.toUpper().unicode(), Qt::AltModifier)) << "no window has the focus";
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        << "the menu " << heading->caption.toStdString() << " did not drop";
    ASSERT_TRUE(personTypes(entry->accessKey.toUpper().unicode()));
}

void openFromMenu(const char* entryName, const char* frameClass)
{
    chooseFromMenu(entryName);
    // The meta-object class name includes the namespace, hence the "zuk::" prefix.
    const QString wanted = QLatin1String("zuk::") + QLatin1String(frameClass);
    ASSERT_TRUE(waitUntil([&] {
        TfrmZUKFrame* f = MainForm->PageControl->activeFrame();
        return f && QLatin1String(f->metaObject()->className()) == wanted;
    })) << entryName << " did not open " << frameClass;
}

QString nameOf(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) + " " + object->objectName()
                  : QStringLiteral("none");
}

namespace {

// The focused control; a list dropped down from a box (which some boxes do on entry) counts as
// the box.
QWidget* focusedControl()
{
    QWidget* w = QApplication::focusWidget();
    if (w && w->window()->windowType() == Qt::Popup)
        for (QWidget* p = w->window()->parentWidget(); p; p = p->parentWidget())
            if (auto* box = qobject_cast<QComboBox*>(p))
                return box;
    return w;
}

} // namespace

QStringList tabRound(QWidget& area, bool backwards, QString& fault)
{
    // The round ends when the focus returns to this control.
    QWidget* start = focusedControl();
    // A screen may send the focus straight back from a control it only shows; a key that moves the
    // focus nowhere at all is kept by the control.
    int moves = 0;
    // Each focusChanged signal is counted, and the guard disconnects the counter on every return.
    const QMetaObject::Connection counting = QObject::connect(qApp, &QApplication::focusChanged, [&] { ++moves; });
    const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counting); });
    QStringList passed;
    int keptByFields = 0;
    // A cap of 150 keys stops a focus cycle that never comes back to the start.
    for (int i = 0; i < 150; ++i) {
        const int movesBefore = moves;
        if (!personTypes(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                         backwards ? Qt::ShiftModifier : Qt::NoModifier)) {
            fault = QStringLiteral("no window has the focus");
            return passed;
        }
        QWidget* now = focusedControl();
        passed << nameOf(now);
        if (!now || !area.isAncestorOf(now)) {
            fault = QStringLiteral("the focus left for ") + nameOf(now);
            return passed;
        }
        // A key that does not move the focus counts as a fault, except on a QDateTimeEdit, which
        // uses Tab to step through its sections. It may keep up to 7 keys in a row; the 8th is a
        // fault.
        if (moves == movesBefore && !(qobject_cast<QDateTimeEdit*>(now) && ++keptByFields < 8)) {
            fault = QStringLiteral("the key leaves the focus on ") + nameOf(now);
            return passed;
        }
        if (moves != movesBefore)
            keptByFields = 0;
        if (now == start)
            return passed;
    }
    fault = QStringLiteral("the focus never came back to ") + nameOf(start);
    return passed;
}

void DemoProgram::chooseScope(int region)
{
    const QString name =
        db().scalar("SELECT country_name FROM jos_country WHERE country_id = ?", {region}).toString();
    QComboBox* chooser = MainForm->RegionSelected;
    // The region's name comes from jos_country and must match an entry exactly.
    const int target = chooser->findText(name, Qt::MatchExactly);
    ASSERT_GE(target, 0) << name.toStdString();
    chooser->setFocus();
    // For example, with the current index at 1 and the target at 4, three Down keys are sent.
    const int steps = target - chooser->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(chooser, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    // The session's region must follow the keystrokes, which shows the box's change reached the
    // session.
    ASSERT_EQ(session().region(), region);
}

} // namespace zuk::test
