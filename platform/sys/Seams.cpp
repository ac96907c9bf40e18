/*
 * Keeps one replaceable function for each contact with the machine in a single static Holder. Each
 * public function calls the stored function when one is set and the machine's own behaviour
 * otherwise. An empty function given to a setter restores the default, because every caller tests
 * the function before using it. endProgram also records the exit code that exec() and
 * requestedExitCode() read, so a program ended during start-up never enters the main loop. Mail
 * goes to xdg-email without a shell, and runMailTool waits a bounded time for its verdict.
 */
#include "sys/Seams.h"

#include "sys/Diagnostics.h"
#include "sys/SearchDelay.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>

ZUK_LOGGING_CATEGORY(lcSeams, "zuk.sys")

namespace sys {
namespace {

struct Holder
{
    Seams::Clock clock;
    Seams::ScreenSize screenSize;
    Seams::EndProgram endProgram;
    Seams::OpenUrl openUrl;
    Seams::LocalAddress localAddress;
    Seams::ComposeMail composeMail;
    // Set by endProgram, read by exec() and requestedExitCode(), and cleared by Seams::reset().
    std::optional<int> exitCode;
};

Holder& holder()
{
    static Holder h;
    return h;
}

void defaultEndProgram(int code)
{
    // QCoreApplication::exit only makes a running loop return, so it is used only while a loop
    // runs on this thread; otherwise buffered output is flushed and the process exits at once.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(code);
        return;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::exit(code);
}

// xdg-email's exit codes in plain words.
QString mailFailure(int exitCode)
{
    switch (exitCode) {
    case 2:
    case 5:
        return QStringLiteral("The mail program cannot read the file to attach.");
    case 3:
        return QStringLiteral("No mail program is set up on this computer.");
    default:
        return QStringLiteral("The mail program did not take the message (xdg-email ended with code %1).")
            .arg(exitCode);
    }
}

MailHandOver runMailTool(const QStringList& args)
{
    // Kept past this call: a mail program started by xdg-email may hold it until it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    bool ended = false;
    // Both handlers take the loop as their context object, so they are disconnected when the loop
    // is destroyed at return and never touch ended or loop afterwards.
    QObject::connect(process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    // A mail program that xdg-email starts itself keeps it running; by then it has the message.
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    process->start(QStringLiteral("xdg-email"), args);
    // The loop is entered only when start() has not already failed, since a quit sent before
    // exec() would not end it.
    if (process->state() != QProcess::NotRunning || process->error() != QProcess::FailedToStart) {
        // The wait lasts at most 20 seconds, and user input stays queued meanwhile.
        patience.start(20000);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (process->error() == QProcess::FailedToStart) {
        process->deleteLater();
        return {false, QStringLiteral("The mail program cannot be started: xdg-email is not installed.")};
    }
    // A process still running after the wait counts as handed over; it then deletes itself once it
    // finishes.
    if (!ended) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    process->deleteLater();
    // A crash counts as a failure, and no exit code is read for it.
    if (process->exitStatus() != QProcess::NormalExit)
        return {false, QStringLiteral("The mail program stopped before it took the message.")};
    if (process->exitCode() != 0)
        return {false, mailFailure(process->exitCode())};
    return true;
}

MailHandOver defaultComposeMail(const MailMessage& mail)
{
    // Arguments go to xdg-email one by one, never through a shell. A recipient that looks like an
    // option would be taken as one, and no mail address starts with '-'.
    QStringList args{QStringLiteral("--utf8")};
    // An empty subject or body adds no option at all rather than an empty one.
    if (!mail.subject.isEmpty())
        args << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        args << QStringLiteral("--body") << mail.body;
    for (const QString& file : mail.attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    for (const QString& to : mail.to) {
        if (to.startsWith(QLatin1Char('-'))) {
            qCWarning(lcSeams) << "mail recipient refused: it starts with '-'";
            return {false, QStringLiteral("The mail address %1 is not valid.").arg(to)};
        }
        args << to;
    }
    return runMailTool(args);
}

QString defaultLocalAddress()
{
    const auto addresses = QNetworkInterface::allAddresses();
    // The first match in the order QNetworkInterface lists the addresses is taken.
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return {};
}

} // namespace

void Seams::setClock(Clock f)
{
    holder().clock = std::move(f);
}
void Seams::setScreenSize(ScreenSize f)
{
    holder().screenSize = std::move(f);
}
void Seams::setEndProgram(EndProgram f)
{
    holder().endProgram = std::move(f);
}
void Seams::setOpenUrl(OpenUrl f)
{
    holder().openUrl = std::move(f);
}
void Seams::setLocalAddress(LocalAddress f)
{
    holder().localAddress = std::move(f);
}
void Seams::setComposeMail(ComposeMail f)
{
    holder().composeMail = std::move(f);
}

void Seams::reset()
{
    // A fresh Holder also clears the recorded exit code; the search delay lives in its own store,
    // so it is cleared separately.
    holder() = Holder{};
    setSearchDelay({});
}

QDateTime now()
{
    return holder().clock ? holder().clock() : QDateTime::currentDateTime();
}

QSize screenSize()
{
    if (holder().screenSize)
        return holder().screenSize();
    // Only a QGuiApplication has screens; with a plain QCoreApplication or none, an invalid QSize
    // is returned.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry().size();
    }
    return {};
}

void endProgram(int code)
{
    // Recorded before the end function runs, so exec() still sees it when a replacement returns
    // instead of ending the program.
    holder().exitCode = code;
    if (holder().endProgram)
        holder().endProgram(code);
    else
        defaultEndProgram(code);
}

std::optional<int> requestedExitCode()
{
    return holder().exitCode;
}

int exec()
{
    // Example: endProgram(2) during start-up makes exec() return 2 without running the loop.
    if (holder().exitCode)
        return *holder().exitCode;
    return QCoreApplication::exec();
}

bool openUrl(const QUrl& url)
{
    return holder().openUrl ? holder().openUrl(url) : QDesktopServices::openUrl(url);
}

bool openFile(const QString& path)
{
    // A relative path is made absolute from the current folder before it becomes a file URL.
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString localAddress()
{
    return holder().localAddress ? holder().localAddress() : defaultLocalAddress();
}

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is not to be trusted: fall back as if unset.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    // Example: with XDG_STATE_HOME unset and the application name app, this gives
    // ~/.local/state/app; an empty application name gives zuk.
    const QString name = QCoreApplication::applicationName();
    return QDir(base).filePath(name.isEmpty() ? QStringLiteral("zuk") : name);
}

MailHandOver composeMail(const MailMessage& mail)
{
    return holder().composeMail ? holder().composeMail(mail) : defaultComposeMail(mail);
}

} // namespace sys
