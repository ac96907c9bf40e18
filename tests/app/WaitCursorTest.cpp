// The lists that read many rows on the large data set show the wait cursor while they are read
// again: each screen's own step, taken as a person takes it (typing into the search box, choosing
// another period), is watched at the moment the grid's rows are replaced.

#include "DemoProgram.h"
#include "TestDatabase.h"
#include "Waiting.h"
#include "catalogue/TfrmProducts.h"
#include "orders/TfrmOrders.h"
#include "orders/TfrmStockList.h"
#include "orders/TfrmTop10.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

struct WaitCase
{
    const char* screen;
    std::function<ui::Grid*(TfrmZUKFrame&)> grid;
    std::function<void(TfrmZUKFrame&)> act; // the person's step that reads the list again
};

QWidget* focusedAfterClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    return w;
}

const QList<WaitCase>& waitCases()
{
    static const QList<WaitCase> cases = {
        {"TfrmOrders", [](TfrmZUKFrame& f) { return static_cast<TfrmOrders&>(f).Orderview; },
         [](TfrmZUKFrame& f) {
             QTest::keyClicks(focusedAfterClick(static_cast<TfrmOrders&>(f).AddressFilter), "a");
         }},
        {"TfrmProducts", [](TfrmZUKFrame& f) { return static_cast<TfrmProducts&>(f).ProductGrid; },
         [](TfrmZUKFrame& f) {
             QTest::keyClicks(focusedAfterClick(static_cast<TfrmProducts&>(f).SearchEdit), "a");
         }},
        {"TfrmStockList", [](TfrmZUKFrame& f) { return static_cast<TfrmStockList&>(f).Grid; },
         [](TfrmZUKFrame& f) {
             QTest::keyClicks(focusedAfterClick(static_cast<TfrmStockList&>(f).SearchEdit), "a");
         }},
        {"TfrmTop10", [](TfrmZUKFrame& f) { return static_cast<TfrmTop10&>(f).Top10View; },
         [](TfrmZUKFrame& f) {
             QComboBox* period = static_cast<TfrmTop10&>(f).PeriodEdit;
             period->setFocus();
             QTest::keyClick(period, Qt::Key_Down);
         }},
    };
    return cases;
}

using ListReads = test::OneRegionProgram;

TEST_P(ListReads, ShowTheWaitCursorWhileTheListIsReadAgain)
{
    const WaitCase& c = waitCases().at(GetParam());
    TfrmZUKFrame* frame = MainForm->PageControl->openScreen(QLatin1String(c.screen));
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stays after opening";

    ui::Grid* grid = c.grid(*frame);
    QList<bool> waiting; // one entry per time the rows were replaced
    QMetaObject::Connection watch;
    watch = QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [&] {
        const QCursor* shown = QApplication::overrideCursor();
        waiting << (shown && shown->shape() == Qt::WaitCursor);
    });
    c.act(*frame);
    ASSERT_TRUE(test::waitUntil([&] { return !waiting.isEmpty(); })) << "the list was not read again";
    EXPECT_FALSE(waiting.contains(false)) << c.screen;
    ASSERT_TRUE(test::waitUntil([] { return QApplication::overrideCursor() == nullptr; }))
        << "the wait cursor stays after the read";
    QObject::disconnect(watch);
}

std::string caseName(const ::testing::TestParamInfo<int>& info)
{
    return waitCases().at(info.param).screen;
}

INSTANTIATE_TEST_SUITE_P(Program, ListReads, ::testing::Range(0, int(waitCases().size())), caseName);

} // namespace
