#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

// The program's contacts with the machine (clock, screen, program end, shell, network address,
// mail program) go through these functions, so that tests can put something of their own in
// place of each. Without a replacement the machine's own is used.
namespace sys {

struct MailMessage
{
    QStringList to;
    QString subject;
    QString body;
    QStringList attachments; // file paths
};

// How the mail program took a mail: handed over, or not, with the cause in plain words.
struct MailHandOver
{
    MailHandOver(bool handedOver = true) : ok(handedOver) {} // NOLINT: a test's composer answers true/false
    MailHandOver(bool handedOver, QString why) : ok(handedOver), failure(std::move(why)) {}
    explicit operator bool() const { return ok; }

    bool ok = true;
    QString failure; // empty when handed over
};

class Seams
{
public:
    using Clock = std::function<QDateTime()>;
    using ScreenSize = std::function<QSize()>;
    using EndProgram = std::function<void(int code)>;
    using OpenUrl = std::function<bool(const QUrl&)>;
    using LocalAddress = std::function<QString()>;
    using ComposeMail = std::function<MailHandOver(const MailMessage&)>;

    // An empty function puts the default back.
    static void setClock(Clock f);
    static void setScreenSize(ScreenSize f);
    static void setEndProgram(EndProgram f);
    static void setOpenUrl(OpenUrl f);
    static void setLocalAddress(LocalAddress f);
    static void setComposeMail(ComposeMail f);

    // Every seam back to its default.
    static void reset();
};

// Local wall-clock time.
QDateTime now();

// Available size of the primary screen (offscreen Qt reports a fixed small screen; tests set it).
QSize screenSize();

// Ends the program with an exit code. While an event loop runs it asks Qt to leave it (see exec());
// with no loop running it flushes the standard streams and exits at once.
void endProgram(int code);

// The code endProgram was called with, if it was.
std::optional<int> requestedExitCode();

// Runs the application's main loop, unless the program was asked to end before it started (start-up
// runs inside local loops): then it returns that code at once.
int exec();

// Opens a file or a web address with the desktop's handler.
bool openUrl(const QUrl& url);
bool openFile(const QString& path);

// First IPv4 address of this machine that is not a loopback address; empty if there is none.
QString localAddress();

// The program's state folder (logs that outlive a run): $XDG_STATE_HOME, else ~/.local/state, with
// the application's name below it. Not made here.
QString stateFolder();

// Hands a mail to the user's mail program, to be looked at and sent from there. Waits until
// xdg-email has handed it over (it returns once the mail program has the message), so that a missing
// or failing mail program is told.
MailHandOver composeMail(const MailMessage& mail);

} // namespace sys
