/*
 * Checks the shared widgets by their visible results: palette colours read back after a setter,
 * pixels sampled from grab() images, and geometry after layout. Hover is simulated by sending
 * enter and leave events straight to the widget, and tests that need keyboard focus first show
 * their window and wait for it to become active. Grid takes column widths from the model's
 * SizeHintRole header data and row colours from a GridStyles set. layOutButtonRows places buttons
 * bottom-up and returns the top of the first row.
 */
#include "ui/ButtonRow.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/PictureButton.h"
#include "ui/ThemedButton.h"
#include "ui/WaitingNotice.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

TEST(GradientPanel, LabelsGetATextColourReadableOnTheGradient)
{
    struct Case
    {
        QColor start, stop, text;
    };
    // Dark or strong red gradients expect white text; light ones expect black.
    const Case cases[] = {
        {QColor(227, 33, 25), Qt::black, Qt::white}, // the warning gradient
        {Qt::black, Qt::black, Qt::white},
        {Qt::white, QColor(240, 240, 240), Qt::black},
        {QColor(255, 255, 0), QColor(200, 200, 0), Qt::black},
    };
    for (const Case& c : cases) {
        GradientPanel panel;
        // The label is created before setGradient, so the panel must recolour children it already
        // has.
        auto* label = new QLabel("text", &panel);
        panel.setGradient(c.start, c.stop);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.text) << c.start.name().toStdString();
    }
    // The gradient is painted top to bottom.
    GradientPanel panel;
    panel.setGradient(Qt::red, Qt::blue);
    // 20 pixels wide and 100 tall; row 1 should be near the start colour and row 98 near the stop
    // colour. A limit of 240 leaves room for blending.
    panel.resize(20, 100);
    const QImage picture = panel.grab().toImage();
    EXPECT_GT(qRed(picture.pixel(10, 1)), 240);
    EXPECT_GT(qBlue(picture.pixel(10, 98)), 240);
}

TEST(ThemedButton, HotColoursWhileTheMouseIsOver)
{
    ThemedButton button("Go");
    // The four colours, as the checks below read them: normal background, hot background, normal
    // text, hot text.
    button.setColors({QColor(10, 20, 30), QColor(200, 0, 0), Qt::white, Qt::yellow});
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(10, 20, 30));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
    // Sent directly, so no real mouse movement is needed.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHot());
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(200, 0, 0));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::yellow));
    // Leaving restores the normal colours.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(10, 20, 30));

    // Invalid colours keep the platform's.
    ThemedButton plain("Plain");
    const QColor platform = plain.palette().color(QPalette::Button);
    // An empty colour set leaves the platform's Button colour unchanged.
    plain.setColors({});
    EXPECT_EQ(plain.palette().color(QPalette::Button), platform);
}

// The focused button carries a ring in the selection colour; the others do not.
TEST(ThemedButton, FocusShowsAsARing)
{
    QWidget window;
    auto* first = new ThemedButton("First", &window);
    auto* second = new ThemedButton("Second", &window);
    for (ThemedButton* b : {first, second})
        b->setColors({QColor(10, 20, 30), QColor(10, 20, 30), Qt::white, Qt::white});
    first->setGeometry(0, 0, 80, 25);
    second->setGeometry(0, 30, 80, 25);
    window.show();
    window.activateWindow();
    // Focus is only given inside an active window, so the test waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 30000));
    const QColor ring = first->palette().color(QPalette::Highlight);
    // Samples the left edge at mid-height of the 25-pixel button, where the ring is drawn.
    const auto edge = [](ThemedButton* b) { return QColor(b->grab().toImage().pixel(1, 12)); };
    EXPECT_EQ(edge(first), ring);
    EXPECT_NE(edge(second), ring);
    second->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }, 30000));
    EXPECT_EQ(edge(second), ring);
    EXPECT_NE(edge(first), ring);
}

TEST(PictureButton, HotPictureTransparentColourAndCaptionAsName)
{
    QPixmap normal(40, 40);
    normal.fill(QColor(128, 128, 0)); // olive: transparent
    QPixmap hot(40, 40);
    hot.fill(Qt::green);
    PictureButton button("&Shop");
    // Set before the normal picture, so the olive fill is made transparent when the picture is
    // stored.
    button.setTransparentColor(QColor(128, 128, 0));
    button.setNormalPicture(normal);
    button.setHotPicture(hot);
    // The caption's '&' mnemonic marker is stripped for the accessible name.
    EXPECT_EQ(button.accessibleName(), "Shop");
    EXPECT_EQ(qAlpha(button.normalPicture().toImage().pixel(20, 20)), 0);
    // With no caption, only the picture is drawn at the centre sampled below.
    button.setCaption(QString()); // pictures only
    button.resize(40, 40);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHot());
    // Under the mouse the hot picture is drawn.
    EXPECT_EQ(QColor(button.grab().toImage().pixel(20, 20)), QColor(Qt::green));
}

TEST(Grid, RowsTakeEvenOddSelectionAndFocusStylesAndDeclaredWidths)
{
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"SKU", "Description"});
    // A SizeHintRole width of 140 should become the column's width.
    model.setHeaderData(0, Qt::Horizontal, QSize(140, 0), Qt::SizeHintRole);
    Grid grid;
    GridStyles styles;
    // Only the first two colours of each style, background and text, are checked here.
    styles.header = {QColor(0, 66, 55), Qt::white, {}};
    styles.even = {QColor(239, 239, 239), {}, {}};
    styles.odd = {Qt::white, {}, {}};
    styles.selection = {QColor(163, 198, 70), Qt::white, {}};
    styles.focus = {QColor(163, 198, 70), Qt::black, {}};
    grid.setStyles(styles);
    grid.setModel(&model);
    EXPECT_EQ(grid.columnWidth(0), 140);
    EXPECT_EQ(grid.horizontalHeader()->palette().color(QPalette::Button), QColor(0, 66, 55));

    // Row 0 counts as even.
    EXPECT_EQ(grid.cellStyle(model.index(0, 0)).background, QColor(239, 239, 239)); // first row even
    EXPECT_EQ(grid.cellStyle(model.index(1, 0)).background, QColor(Qt::white));
    // Selection colours take over from the row's even or odd colours.
    grid.selectRow(2);
    EXPECT_EQ(grid.cellStyle(model.index(2, 1)).background, QColor(163, 198, 70));
    EXPECT_EQ(grid.cellStyle(model.index(2, 1)).text, QColor(Qt::white));
    // The grid is read-only.
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    // Widths are applied again when the model is reset.
    model.setHeaderData(0, Qt::Horizontal, QSize(90, 0), Qt::SizeHintRole);
    model.setRowCount(0);
    grid.setModel(&model);
    EXPECT_EQ(grid.columnWidth(0), 90);
}

TEST(Grid, HeaderKeepsItsTextHeightWhenEveryColumnDeclaresItsWidth)
{
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({"Company", "Contact"});
    for (int c = 0; c < 2; ++c)
        model.setHeaderData(c, Qt::Horizontal, QSize(120, 0), Qt::SizeHintRole);
    Grid grid;
    grid.setModel(&model);
    EXPECT_EQ(grid.columnWidth(0), 120);
    // Every declared size hint has height 0, yet the header must stay at least one text line tall.
    EXPECT_GE(grid.horizontalHeader()->sizeHint().height(), grid.horizontalHeader()->fontMetrics().height());
}

TEST(WaitingNotice, ShowsAtOnceWithoutBeingModal)
{
    WaitingNotice notice(nullptr, true);
    QLabel* line = notice.addLine("Wait", "lblWait");
    // Lines are put inside the notice's panel, not directly on the notice.
    EXPECT_EQ(line->parentWidget(), notice.panel());
    notice.showNow();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.isModal());
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A row of buttons keeps within its room: one row while they fit, more rows above the last when not,
// each button at least as wide as its caption needs.
TEST(ButtonRow, WrapsAboveTheLastRowWithinItsRoom)
{
    QWidget parent;
    QList<QWidget*> buttons;
    for (const char* caption :
         {"Print", "Save to Excel", "Save to PDF", "Email Excel file", "Email PDF file"})
        buttons << new QPushButton(QString::fromLatin1(caption), &parent);
    const struct
    {
        int right;
        int rows;
    } cases[] = {{10 + 5 * 128, 1}, {10 + 3 * 128, 2}, {10 + 130, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        // Returns the top of the first row; rows step up by 36 pixels from 500, so two rows give
        // 500 − 36 = 464.
        const int top = layOutButtonRows(buttons, 10, c.right, 500, 120, 28);
        EXPECT_EQ(top, 500 - (c.rows - 1) * 36);
        QSet<int> tops;
        for (QWidget* b : buttons) {
            EXPECT_GE(b->x(), 10);
            EXPECT_LE(b->geometry().right(), c.right);
            // Each button is at least 120 wide, or as wide as the whole room when the room is
            // narrower.
            EXPECT_GE(b->width(), std::min(120, c.right - 10));
            EXPECT_GE(b->width(), std::min(b->sizeHint().width(), c.right - 10));
            tops.insert(b->y());
        }
        // The number of distinct tops is the number of rows.
        EXPECT_EQ(tops.size(), c.rows);
        // The last button stays on the bottom row.
        EXPECT_EQ(buttons.last()->y(), 500);
    }
}
