/*
 * Drives crash reporting end to end: an exception escaping a timer slot, or one thrown inside
 * crash::guard, ends up in a text file in the report folder and, at most once at a time, in
 * CrashReportDialog, whose buttons the DialogResponder presses. SetUp points the report folder at
 * a temporary directory, sets the program info and fixes the clock, so report file names are known
 * in advance. TearDown clears the folder override and the seams, so the folder test sees the
 * default location. main runs all tests under a GuardedApplication on the offscreen platform.
 */
#include "crash/CrashReport.h"

#include "DialogResponder.h"
#include "Waiting.h"
#include "crash/CrashReportDialog.h"
#include "crash/GuardedApplication.h"
#include "sys/Seams.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using zuk::test::DialogResponder;

namespace {

// Returns an empty text when the file cannot be opened, so a missing report fails the comparisons.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reports go into this test's temporary directory, which is removed with the fixture.
        crash::setReportFolder(dir.filePath("crash-reports"));
        crash::setProgramInfo("1.60.0", "varuzeroze");
        // A fixed clock makes the file name predictable; every report of one test gets the same
        // time stamp.
        sys::Seams::setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12, 345)); });
    }
    void TearDown() override
    {
        // An empty folder restores the default location, and the seams reset to the real clock.
        crash::setReportFolder({});
        sys::Seams::reset();
    }
    QStringList reports() const
    {
        QDir d(dir.filePath("crash-reports"));
        QStringList files;
        // Only .txt files, sorted by name, each as a full path.
        for (const QString& name : d.entryList({"*.txt"}, QDir::Files, QDir::Name))
            files << d.filePath(name);
        return files;
    }

    QTemporaryDir dir;
};

TEST_F(CrashReportTest, AnExceptionInASlotIsReportedInADialogAndAFile)
{
    QString shownReport;
    DialogResponder responder;
    // Reads the shown text, checks it is read-only, copies it to the clipboard and closes the
    // dialog.
    responder.expect("CrashReportDialog", [&](QDialog& d) {
        auto& dialog = static_cast<crash::CrashReportDialog&>(d);
        shownReport = dialog.txtReport->toPlainText();
        EXPECT_TRUE(dialog.txtReport->isReadOnly());
        DialogResponder::clickButton(d, "Copy");
        return DialogResponder::clickButton(d, "Close");
    });

    QTimer timer;
    // The object name reappears in the report's Where line.
    timer.setObjectName("TimerKeepAlive");
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout,
                     [] { throw std::runtime_error("Lost connection to server during query"); });
    // The exception is thrown from the event loop, so the test waits until the dialog has been
    // shown.
    timer.start(0);
    EXPECT_TRUE(zuk::test::waitUntil([&] { return !responder.shown().isEmpty(); }));

    ASSERT_EQ(responder.shown().size(), 1);
    const QStringList files = reports();
    ASSERT_EQ(files.size(), 1);
    // The file name ends in the fixed clock's time, down to the millisecond.
    EXPECT_TRUE(files[0].endsWith("20240301-101112-345.txt"));
    const QString text = readAll(files[0]);
    // File, dialog and clipboard hold the same text.
    EXPECT_EQ(text, shownReport);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shownReport);
    for (const char* part :
         {"What:    Lost connection to server during query", "Program: ", "1.60.0", "Edition: varuzeroze",
          "Qt:      ", "System:  ", "Where:   QTimer 'TimerKeepAlive', event Timer"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

TEST_F(CrashReportTest, GuardReportsAnEscapedExceptionAndTellsItFailed)
{
    DialogResponder responder;
    responder.expect("CrashReportDialog", QDialog::Accepted);
    // A non-standard exception is reported as unknown error and guard returns false; a body that
    // returns normally gives true and writes nothing, so one file remains.
    EXPECT_FALSE(crash::guard("start-up", [] { throw 42; }));
    EXPECT_TRUE(crash::guard("start-up", [] {}));

    const QStringList files = reports();
    ASSERT_EQ(files.size(), 1);
    const QString text = readAll(files[0]);
    EXPECT_TRUE(text.contains("What:    unknown error"));
    EXPECT_TRUE(text.contains("Where:   start-up"));
}

TEST_F(CrashReportTest, AnErrorWhileTheReportIsShownIsOnlyWritten)
{
    DialogResponder responder;
    // A failure while the first report's dialog is open is guarded again: it gets its own file but
    // no second dialog.
    responder.expect("CrashReportDialog", [](QDialog&) {
        crash::guard("report dialog", [] { throw std::logic_error("second"); });
        return int(QDialog::Accepted);
    });
    crash::report("first place", "first");
    EXPECT_EQ(reports().size(), 2) << "two reports, even with the same time stamp";
    EXPECT_EQ(responder.shown().size(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is set, so the tests run without a display; the
    // application is created before the tests, which show dialogs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    crash::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(CrashReportFolder, ReportsGoToTheStateFolderNotTheDataFolder)
{
    QTemporaryDir state;
    // Saved so the variable is put back afterwards; isNull tells an unset variable from an empty
    // one.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    // Clearing the override makes reportFolder fall back to XDG_STATE_HOME plus the application
    // name and crash-reports.
    crash::setReportFolder({});
    const QString expected =
        QDir(state.path()).filePath(QCoreApplication::applicationName() + QStringLiteral("/crash-reports"));
    EXPECT_EQ(crash::reportFolder(), expected);
    EXPECT_FALSE(crash::reportFolder().contains(QStringLiteral(".local/share")));
    saved.isNull() ? qunsetenv("XDG_STATE_HOME") : qputenv("XDG_STATE_HOME", saved);
}
