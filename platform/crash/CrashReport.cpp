/*
 * Keeps the program's version, edition and report folder in one shared state, builds a plain-text
 * error report from them and the running system, writes it to a time-stamped file and shows it in
 * a CrashReportDialog. report() does the work in a fixed order. It writes the file first, then
 * logs the outcome to the zuk.crash category, then shows the dialog unless one is already open. A
 * second error raised while the dialog runs is therefore only filed and logged. guard() runs a
 * callable and sends any exception that escapes it into report(). setProgramInfo and
 * setReportFolder must run before the first report for their values to appear in it.
 */
#include "crash/CrashReport.h"

#include "crash/CrashReportDialog.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSysInfo>
#include <exception>

ZUK_LOGGING_CATEGORY(lcCrash, "zuk.crash")

namespace crash {
namespace {

// One instance, created on first use in state() and shared by every function here; showing is the
// flag that stops report() from opening a second dialog.
struct State
{
    QString version;
    QString edition;
    QString folder;
    bool showing = false;
};

State& state()
{
    static State s;
    return s;
}

// Returns the written file's path, or an empty text when the folder cannot be created, the file
// cannot be opened or the commit fails. A second report within the same millisecond gets "-2"
// before ".txt", the next "-3", and so on.
QString writeReport(const QString& text)
{
    const QString folder = reportFolder();
    if (!QDir().mkpath(folder))
        return {};
    const QString stamp = sys::now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = QDir(folder).filePath(stamp + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt"));
    // QSaveFile writes to a temporary file and only puts it at path on commit, so a failed write
    // leaves no half-written report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return {};
    file.write(text.toUtf8());
    return file.commit() ? path : QString();
}

} // namespace

void setProgramInfo(const QString& version, const QString& edition)
{
    state().version = version;
    state().edition = edition;
}

void setReportFolder(const QString& folder)
{
    state().folder = folder;
}

QString reportFolder()
{
    if (!state().folder.isEmpty())
        return state().folder;
    // State that outlives a run, not data of the user's: beside the update log.
    return QDir(sys::stateFolder()).filePath(QStringLiteral("crash-reports"));
}

QString reportText(const QString& where, const QString& message)
{
    const State& s = state();
    QStringList lines;
    lines << QStringLiteral("The program met an error it could not handle.") << QString()
          << QStringLiteral("What:    ") + message << QStringLiteral("Where:   ") + where
          << QStringLiteral("When:    ") + sys::now().toString(Qt::ISODate)
          << QStringLiteral("Program: ") + QCoreApplication::applicationName() + QLatin1Char(' ') + s.version
          << QStringLiteral("Edition: ") + s.edition
          << QStringLiteral("Qt:      ") + QString::fromLatin1(qVersion())
          << QStringLiteral("System:  ") + QSysInfo::prettyProductName() + QStringLiteral(" (") +
                 QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')');
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString report(const QString& where, const QString& message)
{
    const QString text = reportText(where, message);
    const QString path = writeReport(text);
    qCCritical(lcCrash).noquote() << "unhandled error in" << where << ":" << message
                                  << (path.isEmpty() ? QStringLiteral("(report not written)") : path);
    // The modal loop below keeps delivering events, and an error in one of them comes back here;
    // it is written and logged but gets no dialog of its own.
    if (state().showing)
        return path;
    state().showing = true;
    try {
        CrashReportDialog dialog(text, path);
        ui::runModal(dialog);
    } catch (...) {
        qCCritical(lcCrash) << "the error report could not be shown";
    }
    state().showing = false;
    return path;
}

bool guard(const QString& where, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        report(where, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(where, QStringLiteral("unknown error"));
    }
    return false;
}

} // namespace crash
