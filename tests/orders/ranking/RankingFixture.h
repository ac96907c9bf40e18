#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "orders/TfrmTop10.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <QDateTime>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

class QComboBox;

namespace zuk::test {

// A logged-in main window (real start-up against the test server) and the ranking on a page of a
// tab host of its own, as the opener makes it.
class RankingTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void login(const QString& role, int region, const UserOptions& options = {});
    // Logs in a demonstration user (password: the name + "123").
    void loginDemo(const QString& name);
    TfrmTop10& openRanking(QSize size = QSize(1270, 700));
    void closeAll();

    // A shipped-or-other order of the region with one line per entry, created at cdate (the time
    // columns' seconds); returns its order_id.
    struct Line
    {
        QString sku;
        int quantity = 1;
        double price = 1.0;
        QString status = QStringLiteral("S");
        QString name{};
        qint64 cdate = 0;
    };
    qint64 addOrder(int region, const QList<Line>& lines);

    // What the grid shows, in its order: the SKUs, and one field's texts.
    QStringList skus() const;
    QString shown(int row, const QString& field) const;
    // A person's ways with the screen.
    void clickRow(int row);
    static void pick(QComboBox* box, const QString& text); // by the arrow keys, from the entry shown
    static void type(QComboBox* box, const QString& text); // into an editable box
    static QStringList entries(const QComboBox* box);

    QString userName = QStringLiteral("rankuser");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmTop10* ranking = nullptr;
    bool ended = false;
};

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

} // namespace zuk::test
