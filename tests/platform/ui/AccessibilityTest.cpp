// What assistive tools read through the accessibility interfaces: showing state of covered buttons
// and scrolled-out rows, the parts of painted items, check-box cells, editors and calendars.

#include "ui/Accessibility.h"

#include "ui/Grid.h"
#include "ui/PictureButton.h"
#include "ui/ThemedButton.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Records a test failure, without stopping the test, when the object has no accessible interface;
// the caller still gets the null.
QAccessibleInterface* iface(QObject* o)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    EXPECT_NE(i, nullptr);
    return i;
}

bool showing(QAccessibleInterface* i)
{
    // Showing means neither invisible nor offscreen, the two states the tests below expect to
    // change.
    return !i->state().invisible && !i->state().offscreen;
}

QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name)
{
    // Compares each child's Name text; the first match wins and null means none matched.
    for (int c = 0; c < parent->childCount(); ++c)
        if (QAccessibleInterface* child = parent->child(c); child && child->text(QAccessible::Name) == name)
            return child;
    return nullptr;
}

} // namespace

TEST(Accessibility, ButtonsUnderAWidgetOrABackgroundTabDoNotShow)
{
    QWidget window;
    window.resize(400, 300);
    auto* picture = new PictureButton("Shop", &window);
    picture->setGeometry(10, 10, 100, 100);
    auto* themed = new ThemedButton("&Exit", &window);
    themed->setGeometry(120, 10, 80, 30);
    auto* cover = new QWidget(&window); // made after them: it lies above
    cover->setGeometry(window.rect());
    auto* tabs = new QTabWidget(cover);
    tabs->setGeometry(cover->rect());
    // The pages have no parent yet; addTab reparents them into the tab widget.
    auto* front = new QWidget;
    auto* back = new QWidget;
    auto* onFront = new ThemedButton("Front", front);
    auto* onBack = new ThemedButton("Back", back);
    tabs->addTab(front, "Front");
    tabs->addTab(back, "Back");
    window.show();
    // States are read only after the window is exposed, once geometry and visibility have settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case
    {
        QWidget* button;
        const char* name;
        bool coverShown;
        bool showing;
    };
    // With the cover shown, the two buttons under it and the back tab's button do not show, only
    // the front tab's does; with the cover hidden the two buttons under it show.
    const Case cases[] = {
        {picture, "Shop", true, false}, {themed, "Exit", true, false},  {onFront, "Front", true, true},
        {onBack, "Back", true, false},  {picture, "Shop", false, true}, {themed, "Exit", false, true},
    };
    for (const Case& c : cases) {
        // Set before each query, so every case reads the visibility it names.
        cover->setVisible(c.coverShown);
        QAccessibleInterface* i = iface(c.button);
        EXPECT_EQ(i->role(), QAccessible::Button) << c.name;
        // Name drops the & mnemonic marker, so "&Exit" reads as Exit.
        EXPECT_EQ(i->text(QAccessible::Name), c.name);
        EXPECT_EQ(showing(i), c.showing) << c.name << " cover shown " << c.coverShown;
    }
    // Pressing through the tool clicks it.
    int clicks = 0;
    QObject::connect(themed, &QPushButton::clicked, [&] { ++clicks; });
    QAccessibleInterface* i = iface(themed);
    ASSERT_NE(i->actionInterface(), nullptr);
    // The press action is expected to emit clicked exactly once.
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}

// Rows wholly out of the viewport; a row half under the header is left to Qt's cell interface.
TEST(Accessibility, GridRowsScrolledOutDoNotShow)
{
    // Sixty two-column rows are more than a 200-pixel-high grid shows, so after scrolling to row
    // 30 rows lie out of view above and below.
    QStandardItemModel model(60, 2);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    Grid grid;
    grid.setModel(&model);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.scrollTo(model.index(30, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    QAccessibleTableInterface* table = iface(&grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    const int firstShown = grid.rowAt(0);
    const int lastShown = grid.rowAt(grid.viewport()->height() - 1);
    // At least two rows must lie above the view so that firstShown - 2 is a real row out of view.
    ASSERT_GT(firstShown, 1);
    // Rows checked: the first, two above the view, the top shown row, one inside, two below the
    // view and the last; firstShown - 1, lastShown and lastShown + 1 are left out because they may
    // be partly shown.
    for (const int row : {0, firstShown - 2, firstShown, lastShown - 1, lastShown + 2, 59}) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        ASSERT_NE(cell, nullptr) << row;
        const bool inView = row >= firstShown && row < lastShown;
        EXPECT_EQ(showing(cell), inView) << "row " << row;
    }
}

TEST(Accessibility, PartsOfPaintedItemsAreChildrenThatToolsPress)
{
    QStandardItemModel model;
    for (int r = 0; r < 20; ++r)
        model.appendRow(new QStandardItem(QStringLiteral("Card %1").arg(r)));
    QListView view;
    view.setModel(&model);
    view.resize(300, 120);
    QList<QPoint> clicked;
    // Records where each mouse release lands on the viewport, so the test can see where a press
    // action clicked; returning false lets the view still handle the event.
    struct Recorder : QObject
    {
        QList<QPoint>* at;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                at->append(static_cast<QMouseEvent*>(e)->position().toPoint());
            return false;
        }
    } recorder;
    recorder.at = &clicked;
    view.viewport()->installEventFilter(&recorder);
    // The + part is the 20-pixel strip at the item's right: for an item whose right() is 299 it
    // spans x 279 to 298.
    ItemPart plus{"+", QAccessible::Button,
                  [](const QRect& item) { return QRect(item.right() - 20, item.top(), 20, item.height()); }};
    // The Quantity part covers the item's first 40 pixels and takes its value from the row: row 1
    // gives 1 * 6 = 6, as checked below.
    ItemPart quantity{"Quantity", QAccessible::EditableText,
                      [](const QRect& item) { return QRect(item.left(), item.top(), 40, item.height()); },
                      [](const QModelIndex& index) { return QStringLiteral("%1").arg(index.row() * 6); }};
    // Declared on the view, the parts become children of each item's accessible interface.
    declareItemParts(&view, {quantity, plus});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface* list = iface(&view);
    // Each of the 20 rows is one child of the list.
    ASSERT_EQ(list->childCount(), 20);
    QAccessibleInterface* card = list->child(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(QAccessible::Name), "Card 1");
    EXPECT_EQ(card->parent(), list);
    EXPECT_EQ(list->indexOfChild(card), 1);
    EXPECT_TRUE(showing(card));
    // In a 120-pixel-high view, row 19 lies below the visible rows.
    EXPECT_FALSE(showing(list->child(19))); // below the view
    QAccessibleInterface* q = childNamed(card, "Quantity");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text(QAccessible::Value), "6");
    EXPECT_EQ(q->role(), QAccessible::EditableText);
    QAccessibleInterface* p = childNamed(card, "+");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), card);
    EXPECT_TRUE(card->rect().contains(p->rect()));
    // At the part's centre the list answers with the card and the card with the part, so hit
    // testing goes down one level per call.
    EXPECT_EQ(list->childAt(p->rect().center().x(), p->rect().center().y()), card);
    EXPECT_EQ(card->childAt(p->rect().center().x(), p->rect().center().y()), p);

    ASSERT_NE(p->actionInterface(), nullptr);
    EXPECT_EQ(p->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Pressing the part sends a mouse release inside its rectangle, on card 1's row.
    p->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(view.indexAt(clicked[0]).row(), 1);
    // The click point is mapped to global coordinates because accessible rectangles are in screen
    // coordinates.
    EXPECT_TRUE(QRect(view.viewport()->mapToGlobal(clicked[0]), QSize(1, 1)).intersects(p->rect()));

    // New rows: the tree follows them.
    model.insertRow(0, new QStandardItem("First"));
    // The interface fetched before the insert already reports the new count.
    EXPECT_EQ(list->childCount(), 21);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "First");
}

TEST(Accessibility, CheckBoxCellsHaveANameAndToggleAnywhereInTheCellOrOnSpace)
{
    // Column 1 holds unchecked check boxes whose accessible text is Active.
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"Name", "Active"});
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, 0, new QStandardItem(QStringLiteral("User %1").arg(r)));
        auto* box = new QStandardItem;
        box->setCheckable(true);
        box->setCheckState(Qt::Unchecked);
        box->setData(QStringLiteral("Active"), Qt::AccessibleTextRole);
        model.setItem(r, 1, box);
    }
    Grid grid;
    grid.setModel(&model);
    grid.setColumnWidth(1, 150);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The grid is made the active window so that the key click below reaches it.
    QApplication::setActiveWindow(&grid);

    QAccessibleInterface* cell = iface(&grid)->tableInterface()->cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    // The name comes from the item's AccessibleTextRole.
    EXPECT_EQ(cell->text(QAccessible::Name), "Active");
    EXPECT_TRUE(cell->state().checkable);
    EXPECT_FALSE(cell->state().checked);

    const QModelIndex box = model.index(1, 1);
    const QRect r = grid.visualRect(box);
    auto state = [&] { return box.data(Qt::CheckStateRole).toInt(); };
    // 10 pixels from the cell's right edge, away from the check indicator at its left.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
    EXPECT_EQ(state(), Qt::Checked) << "a click beside the box";
    EXPECT_TRUE(cell->state().checked);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    // A click on the indicator must toggle once, not once for the indicator and again for the
    // cell.
    EXPECT_EQ(state(), Qt::Unchecked) << "a click on the box toggles once";
    // Space toggles the current cell, which the clicks made the box in row 1.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(state(), Qt::Checked) << "Space";
}

TEST(Accessibility, CellEditorsAndCalendarsAreNamedAfterTheirCaptions)
{
    QStandardItemModel model(1, 1);
    // The & is a mnemonic marker and is dropped from the name.
    model.setHorizontalHeaderLabels({"&Function"});
    auto* combo = new QComboBox;
    nameCellEditor(combo, model.index(0, 0));
    EXPECT_EQ(combo->accessibleName(), "Function");
    // The drop-down list takes the editor's name with " list" added.
    EXPECT_EQ(combo->view()->accessibleName(), "Function list");
    delete combo;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* caption = new QLabel("From :", &window);
    auto* edit = new QDateEdit(&window);
    // As the editor's buddy, the label supplies its name; "From :" becomes From without the space
    // and colon.
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    edit->setCalendarPopup(true);
    // Called before the popup has been shown; the calendar carries the name once it is shown.
    nameCalendarPopup(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(accessibleNameOf(edit), "From");
    edit->calendarWidget()->window()->show(); // what the drop-down button does
    EXPECT_EQ(edit->calendarWidget()->accessibleName(), "Calendar for From");
    // The accessible interface reports the same name as the widget property.
    EXPECT_EQ(iface(edit->calendarWidget())->text(QAccessible::Name), "Calendar for From");
}
