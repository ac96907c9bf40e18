#include "mail/ReportMail.h"

#include "mail/AttachmentKeeper.h"
#include "mail/MailError.h"
#include "sys/Seams.h"
#include "ui/WaitingNotice.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

class ReportMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button.show();
        sys::Seams::setComposeMail([this](const sys::MailMessage& m) {
            sent = m;
            duringButtonEnabled = button.isEnabled();
            duringNoticeVisible = notice.isVisible();
            duringFileThere = !m.attachments.isEmpty() && QFile::exists(m.attachments.first());
            return accept;
        });
    }
    // Clearing the seam keeps later tests from calling a lambda that refers to this fixture's
    // destroyed members.
    void TearDown() override { sys::Seams::setComposeMail({}); }

    std::function<QString()> writer(const QString& name)
    {
        return [this, name] {
            writerButtonEnabled = button.isEnabled();
            const QString path = dir.filePath(name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("report");
            return path;
        };
    }

    QTemporaryDir dir;
    QPushButton button{"Email Excel file"};
    ui::WaitingNotice notice;
    std::optional<sys::MailMessage> sent;
    bool accept = true;
    bool writerButtonEnabled = true, duringButtonEnabled = true, duringNoticeVisible = false,
         duringFileThere = false;
};

TEST_F(ReportMailTest, TheMailProgramGetsSubjectBodyAndFileAndTheFileGoesAtTheEnd)
{
    const QString file = dir.filePath("StockReport 14-12-2026 153007.xlsx");
    {
        mail::AttachmentKeeper keeper;
        mail::mailReport(&button, &notice, writer("StockReport 14-12-2026 153007.xlsx"),
                         "StockReport 14-12-2026 153007", "Please find attached your Excel stockreport.",
                         keeper);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->subject, QStringLiteral("StockReport 14-12-2026 153007"));
        // A newline is appended to the body given.
        EXPECT_EQ(sent->body, QStringLiteral("Please find attached your Excel stockreport.\n"));
        EXPECT_EQ(sent->attachments, QStringList{file});
        EXPECT_TRUE(sent->to.isEmpty());

        EXPECT_FALSE(writerButtonEnabled);
        // The button is already disabled while the writer runs and stays disabled through the
        // hand-over.
        EXPECT_FALSE(duringButtonEnabled);
        EXPECT_TRUE(duringNoticeVisible);
        EXPECT_TRUE(duringFileThere);
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(notice.isVisible());

        // The mail program reads the file after the hand-over; it stays until the keeper goes.
        EXPECT_TRUE(QFile::exists(file));
        // A second mail within the same second writes the same file again, kept once.
        mail::mailReport(&button, &notice, writer("StockReport 14-12-2026 153007.xlsx"), "s", "b", keeper);
        // The second call writes the same path again, and the keeper lists that path only once.
        EXPECT_EQ(keeper.files(), QStringList{file});
    }
    // The file is deleted only when the keeper goes out of scope.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ReportMailTest, AMailProgramThatDoesNotStartIsAnErrorAndLeavesNoFile)
{
    accept = false;
    mail::AttachmentKeeper keeper;
    EXPECT_THROW(mail::mailReport(&button, &notice, writer("r.PDF"), "s", "b", keeper), mail::MailError);
    // When the mail program refuses, the written file is removed and is not kept.
    EXPECT_FALSE(QFile::exists(dir.filePath("r.PDF")));
    EXPECT_TRUE(keeper.files().isEmpty());
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(notice.isVisible());
}

TEST_F(ReportMailTest, AnExportThatFailsSendsNothingAndGivesTheButtonBack)
{
    mail::AttachmentKeeper keeper;
    EXPECT_THROW(
        mail::mailReport(
            &button, &notice, []() -> QString { throw std::runtime_error("disk full"); }, "s", "b", keeper),
        std::runtime_error);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(notice.isVisible());
}

} // namespace
