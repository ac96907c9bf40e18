#include "ui/ModalRunner.h"

#include "ui/Accessibility.h"

#include <QCoreApplication>
#include <QDialog>

namespace ui {
namespace {

ModalResponder& installed()
{
    static ModalResponder responder;
    return responder;
}

} // namespace

ModalResponder setModalResponder(ModalResponder responder)
{
    ModalResponder previous = std::move(installed());
    installed() = std::move(responder);
    return previous;
}

bool hasModalResponder()
{
    return static_cast<bool>(installed());
}

int runModal(QDialog& dialog)
{
    if (!installed())
        return dialog.exec();

    // Shown as exec() would show it (layout, focus, show handlers), but without waiting for a person.
    // A copy of the responder, since answering may install another one.
    const ModalResponder responder = installed();
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    const int answer = responder(dialog);
    if (dialog.isVisible())
        dialog.done(answer);
    return answer;
}

QMessageBox::StandardButton runMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Known to assistive tools as a dialog, like every other message of the program.
    useDialogRole(&box);
    box.setDefaultButton(defaultButton);
    // Known by what it says; the title is often only the program's name.
    box.setAccessibleName(text);
    const int answer = runModal(box);
    // exec() answers with the standard button; a box closed by Escape without one answers 0 or -1.
    return buttons.testFlag(static_cast<QMessageBox::StandardButton>(answer))
               ? static_cast<QMessageBox::StandardButton>(answer)
               : QMessageBox::NoButton;
}

} // namespace ui
