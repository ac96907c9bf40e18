// Files the program writes for a person: written beside the target and renamed over it with the
// normal file mode, the old file kept on any failure or Cancel, failures named with file and cause;
// a PDF embeds a picture drawn many times once; the mail program's hand-over is waited for and a
// failure told in plain words.

#include "mail/MailError.h"
#include "mail/ReportMail.h"
#include "report/ExportProgress.h"
#include "report/GridReportLink.h"
#include "report/ReplacingFile.h"
#include "DialogResponder.h"
#include "report/GridExport.h"
#include "report/ReportError.h"
#include "report/XlsxExport.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The files of a folder, the hidden ones (a file beside the target) included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

class ExportFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({"SKU", "Stock"});
        view.setModel(&model);
    }
    void setRows(int count)
    {
        model.setRowCount(0);
        for (int r = 0; r < count; ++r)
            model.appendRow({new QStandardItem(QStringLiteral("SKU-%1").arg(r)),
                             new QStandardItem(QString::number(r))});
    }

    QTemporaryDir dir;
    QStandardItemModel model;
    QTableView view;
};

TEST_F(ExportFilesTest, AnExportHasTheNormalModeAndReplacesTheOldFileWhole)
{
    UmaskScope mask(022);
    setRows(3);
    const QString fresh = dir.filePath("fresh.xlsx");
    EXPECT_EQ(report::exportGridToXlsx(fresh, view, true), fresh);
    EXPECT_EQ(modeOf(fresh), mode_t(0644)); // readable by colleagues on a shared folder
    const QString pdf = report::GridReportLink(&view).exportToPdf(dir.filePath("fresh.pdf"));
    EXPECT_EQ(modeOf(pdf), mode_t(0644));

    // An existing file keeps its mode and is replaced in one step.
    const QString shared = dir.filePath("shared.xlsx");
    writeFile(shared, "old");
    ::chmod(QFile::encodeName(shared).constData(), 0664);
    report::exportGridToXlsx(shared, view, true);
    EXPECT_EQ(modeOf(shared), mode_t(0664));
    EXPECT_TRUE(contents(shared).startsWith("PK")); // a workbook now
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"fresh.pdf", "fresh.xlsx", "shared.xlsx"}));
}

TEST_F(ExportFilesTest, AFailedOrUncommittedWriteKeepsTheOldFileAndLeavesNothingBeside)
{
    const QString target = dir.filePath("report.xlsx");
    writeFile(target, "old");
    {
        report::ReplacingFile out(target);
        writeFile(out.workName(), "half");
        // no commit: an error or Cancel came first
    }
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"report.xlsx"});

    // A folder that cannot be written (read-only, which does not stop a user who writes everywhere),
    // one that is gone, and a name a folder has: the message names the file and the cause, and an old
    // file there stays.
    QDir(dir.path()).mkdir("taken.xlsx");
    QDir(dir.path()).mkdir("taken.pdf");
    QDir(dir.path()).mkdir("locked");
    const QString locked = dir.filePath("locked/report.xlsx");
    writeFile(locked, "old");
    ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0555);
    const bool readOnly = ::access(QFile::encodeName(dir.filePath("locked")).constData(), W_OK) != 0;
    setRows(3);
    QStringList targets = {dir.filePath("gone/report.xlsx"), dir.filePath("taken.xlsx")};
    if (readOnly)
        targets << locked;
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        try {
            report::exportGridToXlsx(target, view, true);
            ADD_FAILURE() << "written where it cannot be";
        } catch (const report::ReportError& e) {
            EXPECT_TRUE(e.message().startsWith("The file " + target + " cannot be written: ")) << e.message().toStdString();
        }
        EXPECT_THROW(report::GridReportLink(&view).exportToPdf(QString(target).replace(".xlsx", ".pdf")),
                     report::ReportError);
    }
    EXPECT_EQ(contents(locked), QByteArray("old"));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.pdf")).isDir());
    ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0755);
    EXPECT_EQ(filesIn(dir.filePath("locked")), QStringList{"report.xlsx"});
}

// Cancel in the progress of a long export: no file, an old one untouched; input meant for the
// program's windows meanwhile goes nowhere.
TEST_F(ExportFilesTest, ACancelledLongExportLeavesNoFile)
{
    setRows(report::ExportProgress::ManyRows * 3);
    QWidget screen;
    QPushButton back(QStringLiteral("Back (F5)"), &screen);
    bool backClicked = false;
    QObject::connect(&back, &QPushButton::clicked, [&] { backClicked = true; });
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const QString xlsx = dir.filePath("long.xlsx");
    const QString pdf = dir.filePath("long.pdf");
    writeFile(pdf, "old");

    bool sawProgress = false;
    QStringList titles; // the window names the save, not a print
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible() || progress->wasCanceled())
                continue;
            sawProgress = true;
            titles << progress->windowTitle();
            // As a person clicks: through the window system, which the modal progress blocks.
            QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, back.geometry().center());
            if (auto* cancel = progress->findChild<QPushButton*>())
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    watcher.start(0);
    EXPECT_THROW(report::exportGridToXlsx(xlsx, view, true), report::ExportCancelled);
    EXPECT_TRUE(sawProgress);
    sawProgress = false;
    EXPECT_THROW(report::GridReportLink(&view).exportToPdf(pdf), report::ExportCancelled);
    EXPECT_TRUE(sawProgress);
    watcher.stop();
    titles.removeDuplicates();
    EXPECT_EQ(titles, (QStringList{"Saving to Excel", "Saving to PDF"}));
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(xlsx));
    EXPECT_EQ(contents(pdf), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"long.pdf"});
    EXPECT_FALSE(backClicked);
}

// The one path every screen's export takes: asked through the save dialog, a failure told once
// naming the file and the cause (nothing thrown on to the crash report), Cancel in the progress of
// a long export told nothing and leaving no file.
TEST_F(ExportFilesTest, TheExportPathTellsAFailureAndLeavesNothingOnCancel)
{
    QDir(dir.path()).mkdir("locked");
    ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0555);
    const bool readOnly = ::access(QFile::encodeName(dir.filePath("locked")).constData(), W_OK) != 0;
    // A user who writes everywhere is stopped by a folder that is gone since it was chosen.
    const QString folder = readOnly ? dir.filePath("locked") : dir.filePath("gone");
    QWidget screen;
    QStringList told;
    const report::TellFailure tell = [&](QWidget* owner, const QString& message) {
        EXPECT_EQ(owner, &screen);
        told << message;
    };
    // Answers the save dialog with a name in the locked folder.
    const auto saveAs = [&](zuk::test::DialogResponder& responder, const char* dialog, const QString& name) {
        responder.expect(dialog, [&, name](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            auto* edit = save.findChild<QLineEdit*>("fileNameEdit");
            if (!edit)
                return int(QDialog::Rejected);
            save.setDirectory(dir.filePath("locked"));
            edit->setText(name);
            return int(QDialog::Accepted);
        });
    };
    struct Case
    {
        const char* what;
        const char* dialog;
        std::function<QString()> run;
        const char* file;
    };
    report::GridReportLink link(&view);
    const Case cases[] = {
        {"workbook", "SaveExcelDialog",
         [&] { return report::exportGrid(&screen, view, {.objectName = "SaveExcelDialog"}, tell); }, "stock.xlsx"},
        {"pdf", "PdfSaveDialog", [&] { return report::exportGrid(&screen, link, tell); }, "stock.pdf"},
    };
    setRows(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        zuk::test::DialogResponder responder;
        const QString name = QFileInfo(c.file).completeBaseName();
        saveAs(responder, c.dialog, readOnly ? name : "../gone/" + name);
        QString written = QStringLiteral("<thrown>");
        EXPECT_NO_THROW(written = c.run());
        EXPECT_TRUE(written.isEmpty());
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("The file " + QDir(folder).filePath(c.file) + " cannot be written: "))
            << told[0].toStdString();
    }
    EXPECT_TRUE(filesIn(dir.filePath("locked")).isEmpty());
    ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0755);

    // Cancel in the progress window of a long export: nothing told, nothing written.
    setRows(report::ExportProgress::ManyRows * 3);
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible())
                if (auto* cancel = progress->findChild<QPushButton*>())
                    QTest::mouseClick(cancel, Qt::LeftButton);
    });
    canceller.start(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        zuk::test::DialogResponder responder;
        saveAs(responder, c.dialog, "long");
        EXPECT_TRUE(c.run().isEmpty());
        EXPECT_TRUE(told.isEmpty()) << told.join(' ').toStdString();
    }
    canceller.stop();
    EXPECT_TRUE(filesIn(dir.filePath("locked")).isEmpty());

    // Work without a dialog (a mail hand-over) is told the same way.
    told.clear();
    EXPECT_FALSE(report::runExport(&screen, tell, [] { throw mail::MailError("No mail program is set up."); }));
    EXPECT_EQ(told, QStringList{"No mail program is set up."});
}

// However the rows give their pictures (the bytes of a picture file, an image or a pixmap, each row
// its own copy decoded apart), each distinct picture is embedded once.
TEST_F(ExportFilesTest, APdfEmbedsEachDistinctPictureOnce)
{
    QList<QByteArray> files;
    for (const QColor colour : {Qt::darkGreen, Qt::red, Qt::blue, Qt::yellow, Qt::black, Qt::cyan}) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
        files << jpeg;
    }
    const struct
    {
        const char* given;
        std::function<void(QStandardItem&, const QByteArray&)> set;
    } ways[] = {
        {"bytes", [](QStandardItem& item, const QByteArray& file) { item.setData(file, Qt::EditRole); }},
        {"image", [](QStandardItem& item, const QByteArray& file) {
             item.setData(QImage::fromData(file), Qt::DecorationRole);
         }},
        {"pixmap", [](QStandardItem& item, const QByteArray& file) {
             item.setData(QPixmap::fromImage(QImage::fromData(file)), Qt::DecorationRole);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.given);
        model.clear();
        model.setHorizontalHeaderLabels({"SKU", "Picture"});
        for (int r = 0; r < 96; ++r) {
            auto* picture = new QStandardItem;
            way.set(*picture, files[r % files.size()]);
            model.appendRow({new QStandardItem(QStringLiteral("SKU-%1").arg(r)), picture});
        }
        view.verticalHeader()->setDefaultSectionSize(32);
        const QString pdf =
            report::GridReportLink(&view).exportToPdf(dir.filePath(QString::fromLatin1(way.given) + ".pdf"));
        const QByteArray bytes = contents(pdf);
        EXPECT_EQ(bytes.count("/Subtype /Image"), files.size());
    }
}

// xdg-email as the machine has it: a stand-in on the PATH that ends as the real one does.
class MailHandOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }
    void mailTool(int exitCode)
    {
        const QString tool = bin.filePath("xdg-email");
        writeFile(tool, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\nexit %2\n")
                            .arg(bin.filePath("args"))
                            .arg(exitCode)
                            .toUtf8());
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir bin;
    QByteArray oldPath;
};

TEST_F(MailHandOverTest, AFailingOrMissingMailProgramIsToldInPlainWords)
{
    sys::MailMessage mail;
    mail.subject = QStringLiteral("StockReport");
    mail.attachments = {bin.filePath("StockReport.xlsx")};
    writeFile(mail.attachments.first(), "x");
    const struct
    {
        int exitCode;
        bool ok;
        const char* says;
    } cases[] = {
        {0, true, ""},
        {3, false, "No mail program is set up on this computer."},
        {4, false, "did not take the message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        mailTool(c.exitCode);
        const sys::MailHandOver handOver = sys::composeMail(mail);
        EXPECT_EQ(handOver.ok, c.ok);
        EXPECT_TRUE(handOver.failure.contains(QString::fromUtf8(c.says))) << handOver.failure.toStdString();
        EXPECT_TRUE(contents(bin.filePath("args")).contains("--attach")); // it ran, and was waited for
    }

    // Through the mail button: the cause reaches the person; the file does not stay behind.
    mailTool(3);
    QPushButton button(QStringLiteral("Email Excel file"));
    const QString file = bin.filePath("report.xlsx");
    try {
        mail::mailReport(&button, nullptr, [&] { writeFile(file, "x"); return file; }, "StockReport", "body");
        ADD_FAILURE() << "reported as sent";
    } catch (const mail::MailError& e) {
        EXPECT_TRUE(e.message().contains("No mail program is set up on this computer.")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(button.isEnabled());

    // No xdg-email at all.
    qputenv("PATH", QFile::encodeName(bin.path() + "/none"));
    const sys::MailHandOver none = sys::composeMail(mail);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.failure.contains("xdg-email is not installed")) << none.failure.toStdString();
}

} // namespace
