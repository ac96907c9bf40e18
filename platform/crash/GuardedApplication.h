#pragma once

#include <QApplication>

namespace crash {

// The program's application object: an exception that escapes an event handler or a slot is
// reported (crash::report) instead of ending the program, and the event counts as not handled.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace crash
