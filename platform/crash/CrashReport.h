#pragma once

#include <QString>
#include <functional>

// Reports an error that nothing else caught: a dialog with the report (through the modal-dialog
// runner) and the same text in a file of the user's data folder. The report holds only the error's
// message, where it happened, the program's version and edition, Qt's version and the system:
// nothing of the user's data, passwords or connection settings.
namespace crash {

// Named in every report; set once at start-up.
void setProgramInfo(const QString& version, const QString& edition);

// Where report files go; empty (the default) means crash-reports in the state folder
// ($XDG_STATE_HOME/<application name>, see sys::stateFolder).
void setReportFolder(const QString& folder);
QString reportFolder();

QString reportText(const QString& where, const QString& message);

// Writes the report file and shows the report; returns the file's path (empty if it could not be
// written). A report asked for while one is shown is only written.
QString report(const QString& where, const QString& message);

// Runs work; an exception that escapes it is reported. True when work ran to its end.
bool guard(const QString& where, const std::function<void()>& work);

} // namespace crash
