#include "ui/ModalRunner.h"

#include "ui/Accessibility.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace ui {
namespace {

ModalResponder& installed()
{
    static ModalResponder responder;
    return responder;
}

// The window that had the keys before the dialog gets them back when it closes. Without this a
// window system that activates nothing by itself (no window manager, offscreen) leaves no window
// active: keys and shortcuts go nowhere until a click.
class GivesActivationBack
{
public:
    explicit GivesActivationBack(const QDialog& dialog)
        : m_window(QApplication::activeWindow() != &dialog ? QApplication::activeWindow() : nullptr)
    {
        if (!m_window && dialog.parentWidget())
            m_window = dialog.parentWidget()->window();
    }
    ~GivesActivationBack()
    {
        if (!m_window || !m_window->isVisible())
            return;
        // Unless another dialog stands above it meanwhile.
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->window() == m_window->window())
            m_window->activateWindow();
    }

private:
    QPointer<QWidget> m_window;
};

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
    const GivesActivationBack activation(dialog);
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
