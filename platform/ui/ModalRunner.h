#pragma once

#include <QMessageBox>
#include <functional>

class QDialog;

// Every modal dialog of the program runs through runModal(), so that tests can answer dialogs by
// script: with a responder installed the dialog is shown without a loop of its own, the responder
// answers it (it may fill fields or click buttons first) and the dialog closes with that answer.
// Without a responder the dialog runs as usual with exec().
namespace ui {

// Gets the dialog as it is shown and returns its result code (what exec() would return).
using ModalResponder = std::function<int(QDialog&)>;

// Installs a responder (an empty one removes it); returns the one installed before.
ModalResponder setModalResponder(ModalResponder responder);
bool hasModalResponder();

int runModal(QDialog& dialog);

// A message box through the runner; returns the button chosen (NoButton when closed otherwise).
QMessageBox::StandardButton runMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                          const QString& text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace ui
