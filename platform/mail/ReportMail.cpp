/*
 * Hands a freshly written report file to the user's mail program while keeping the pressed button
 * and the waiting notice in step with the work. A Restore object is made before anything else, so
 * its destructor re-enables the button and hides the notice on every way out of mailReport,
 * whether it returns or throws. The five-argument form only passes the program-wide
 * AttachmentKeeper on to the six-argument one, which does the work.
 */
#include "mail/ReportMail.h"

#include "mail/AttachmentKeeper.h"
#include "mail/MailError.h"
#include "sys/Seams.h"
#include "ui/WaitingNotice.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>

namespace mail {

namespace {

// Puts the button and the notice back on every way out.
class Restore
{
public:
    // The pointers are QPointers: if the button or the notice is destroyed during the hand-over,
    // they become null and the destructor skips that widget.
    Restore(QAbstractButton* button, QWidget* notice) : m_button(button), m_notice(notice) {}
    ~Restore()
    {
        if (m_button)
            m_button->setEnabled(true);
        if (m_notice)
            m_notice->hide();
        // Lets the re-enabled button and the hidden notice repaint before control goes back to the
        // caller.
        QCoreApplication::processEvents();
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    QPointer<QAbstractButton> m_button;
    QPointer<QWidget> m_notice;
};

void showNotice(QWidget* notice)
{
    if (!notice)
        return;
    // A WaitingNotice shows itself through showNow; any other widget is shown and then events are
    // processed so that it paints before the blocking hand-over.
    if (auto* waiting = qobject_cast<ui::WaitingNotice*>(notice))
        waiting->showNow();
    else {
        notice->show();
        QCoreApplication::processEvents();
    }
}

} // namespace

void mailReport(QAbstractButton* pressed, QWidget* notice, const std::function<QString()>& writeFile,
                const QString& subject, const QString& body)
{
    mailReport(pressed, notice, writeFile, subject, body, AttachmentKeeper::program());
}

void mailReport(QAbstractButton* pressed, QWidget* notice, const std::function<QString()>& writeFile,
                const QString& subject, const QString& body, AttachmentKeeper& keeper)
{
    Restore restore(pressed, notice);
    if (pressed) {
        pressed->setEnabled(false);
        // Processes events so the disabled state is painted before writeFile runs.
        QCoreApplication::processEvents();
    }
    // A second mail within the same second writes over the first one's file; the keeper holds it once.
    const QString file = writeFile();
    showNotice(notice);
    sys::MailMessage message;
    message.subject = subject;
    message.body = body + QLatin1Char('\n');
    message.attachments = {file};
    const sys::MailHandOver handOver = sys::composeMail(message);
    if (!handOver) {
        // On a failed hand-over the written file is removed before MailError is thrown.
        QFile::remove(file);
        QString text = QStringLiteral("%1 could not be handed to the mail program.").arg(subject);
        if (!handOver.failure.isEmpty())
            text += QLatin1Char('\n') + handOver.failure;
        throw MailError(text);
    }
    // Reached only after a successful hand-over; from here the keeper holds the file.
    keeper.keep(file);
}

} // namespace mail
