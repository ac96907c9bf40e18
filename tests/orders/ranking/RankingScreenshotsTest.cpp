// A screenshot of the ranking on the demonstration data; written only when ZUK_SCREENSHOT_DIR is set.

#include "RankingFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "ui/Grid.h"

#include <QComboBox>

using namespace zuk;
using namespace zuk::test;

namespace {

class RankingScreenshots : public RankingTest
{
protected:
    void SetUp() override
    {
        RankingTest::SetUp();
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
    }
    QString dir;
};

TEST_F(RankingScreenshots, LastYearByValue)
{
    loginDemo("manager");
    openRanking(QSize(1280, 800));
    pick(ranking->PeriodEdit, "Last year");
    type(ranking->OrderEdit, "Value sold");
    clickRow(1);
    // Out of its page, so that the page's layout does not size it.
    std::unique_ptr<TfrmTop10> own(ranking);
    ranking->setParent(nullptr);
    EXPECT_TRUE(saveScreenshot(*ranking, dir + "/ranking-1280x800.png", QSize(1280, 800)));
    ranking = nullptr;
}

} // namespace
