#include "ui/KeyboardConventions.h"
#include "ui/MemoEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
}

void typeInto(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Memos of both kinds, the program's own and a plain one, apart from a line edit; Tab walks them.
// Memos and list boxes show their focus only faintly of themselves; a ring marks the focused one.
TEST(KeyboardConventions, TheFocusedMemoOrListBoxHasARingAndTheOthersNone)
{
    QWidget window;
    window.resize(300, 260);
    auto* line = new QLineEdit(&window);
    auto* memo = new MemoEdit(200, &window);
    auto* plain = new QPlainTextEdit(&window);
    auto* box = new QComboBox(&window);
    box->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    box->setFocusPolicy(Qt::StrongFocus);
    plain->setTabChangesFocus(true);
    window.resize(300, 300);
    line->setGeometry(20, 10, 200, 24);
    memo->setGeometry(20, 50, 200, 80);
    plain->setGeometry(20, 150, 200, 80);
    box->setGeometry(20, 250, 200, 24);
    showActive(window);
    line->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }, 30000));

    const QColor ring = window.palette().color(QPalette::Highlight);
    // Just outside the left edge of the input, halfway down.
    const auto marked = [&](QWidget* input) {
        const QImage shot = window.grab().toImage();
        const QPoint at(input->geometry().left() - 1, input->geometry().center().y());
        return QColor(shot.pixel(at)) == ring;
    };
    EXPECT_FALSE(marked(memo));
    EXPECT_FALSE(marked(plain));
    EXPECT_FALSE(marked(box));
    EXPECT_EQ(focusRing(), nullptr);

    const struct
    {
        QWidget* focused;
        QList<QWidget*> others;
    } steps[] = {{memo, {plain, box}}, {plain, {memo, box}}, {box, {memo, plain}}};
    for (const auto& step : steps) {
        typeInto(Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return step.focused->hasFocus(); }, 30000));
        EXPECT_TRUE(marked(step.focused)) << step.focused->metaObject()->className();
        for (QWidget* other : step.others)
            EXPECT_FALSE(marked(other)) << other->metaObject()->className();
    }
    // Back on the line edit, which shows its focus itself: no ring is left behind.
    typeInto(Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }, 30000));
    EXPECT_FALSE(marked(memo));
    EXPECT_FALSE(marked(plain));
    EXPECT_FALSE(marked(box));
    EXPECT_EQ(focusRing(), nullptr);
}

// Tab in a dropped-down list goes on from the box, Shift+Tab back from it; the list closes.
TEST(KeyboardConventions, TabLeavesADroppedDownList)
{
    installKeyboardConventions();
    QWidget window;
    window.resize(300, 120);
    auto* before = new QLineEdit(&window);
    auto* box = new QComboBox(&window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    box->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    before->setGeometry(10, 10, 100, 24);
    box->setGeometry(10, 40, 100, 24);
    after->setGeometry(10, 70, 100, 24);
    after->setFocusPolicy(Qt::StrongFocus);
    showActive(window);

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* lands;
    } cases[] = {{Qt::Key_Tab, Qt::NoModifier, after}, {Qt::Key_Backtab, Qt::ShiftModifier, before}};
    for (const auto& c : cases) {
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 30000));
        box->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 30000));
        typeInto(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.lands->hasFocus(); }, 30000))
            << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_EQ(box->currentIndex(), 0); // leaving the list chooses nothing
    }
}

} // namespace
