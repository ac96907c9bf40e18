#pragma once

// A report file mailed from a button: the user's mail program opens a new message with the file
// attached and the subject and body filled in, for the user to address and send.
//
//   mail::mailReport(btnEmailExcel, zuk::dlgPatience, [&] {
//       return report::exportGridToXlsx(report::temporaryFolder() + name + ".XLSX", *grid, false);
//   }, subject, QStringLiteral("Please find attached your Excel stockreport."));

#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace mail {

class AttachmentKeeper;

// The hand-over, in order: the pressed button is disabled and repainted; writeFile writes the file
// and returns the name it wrote; the waiting notice shows; the mail program gets the message (subject, body
// followed by a line break, the file attached, no recipients); the button is enabled again; the file goes to
// the keeper, which deletes it when the program ends; the notice hides. When writing or handing over fails,
// the button, the notice and the file are put right (the file deleted) and the error goes on to the caller:
// MailError (with the cause in plain words) when the mail program did not take the message, or
// whatever writeFile threw.
void mailReport(QAbstractButton* pressed, QWidget* notice, const std::function<QString()>& writeFile,
                const QString& subject, const QString& body);
void mailReport(QAbstractButton* pressed, QWidget* notice, const std::function<QString()>& writeFile,
                const QString& subject, const QString& body, AttachmentKeeper& keeper);

} // namespace mail
