/*
 * Sends every event delivery through a try block and sorts the exceptions that leave a handler by
 * kind. sys::Cancelled is dropped without a word. sys::UserError is shown as a warning box over
 * the active window. Any other exception goes to crash::report, together with a description of the
 * receiver and the event. In each caught case notify returns false.
 */
#include "crash/GuardedApplication.h"

#include "crash/CrashReport.h"
#include "sys/UserError.h"
#include "ui/ModalRunner.h"

#include <QMetaEnum>
#include <exception>

namespace crash {
namespace {

// Builds a place such as "QPushButton 'btnCopy', event MouseButtonRelease". A null receiver gives
// "?", and an event type that has no enum name is written as its number.
QString describe(const QObject* receiver, const QEvent* event)
{
    QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("?");
    if (receiver && !receiver->objectName().isEmpty())
        where += QStringLiteral(" '") + receiver->objectName() + QLatin1Char('\'');
    if (event) {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        where += QStringLiteral(", event ") +
                 (type ? QString::fromLatin1(type) : QString::number(int(event->type())));
    }
    return where;
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const sys::Cancelled&) {
        // Stopped by the person: nothing to tell.
    } catch (const sys::UserError& e) {
        // Something the person can put right: told as it is, not as a fault of the program.
        ui::runMessageBox(activeWindow(), QMessageBox::Warning, applicationDisplayName(), e.message());
    } catch (const std::exception& e) {
        // what() is narrow text, decoded here with the local 8-bit encoding.
        report(describe(receiver, event), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(describe(receiver, event), QStringLiteral("unknown error"));
    }
    return false;
}

} // namespace crash
