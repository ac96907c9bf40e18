/*
 * An application-wide event filter watches key presses and context-menu requests on editable
 * QLineEdits that have their own width limit and no input mask. A paste key goes to pasteIfFits,
 * which works out the length the edit would have after the paste and then either pastes or shows a
 * warning box through tellIfTooLong. The context menu is built from the edit's standard menu, and
 * its Paste action is rewired to the same test. Other printable keys still reach the edit, and
 * noteIfFull only shows the tooltip note from tellLimitReached when the edit would refuse them.
 */
#include "ui/PasteGuard.h"

#include "ui/Accessibility.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolTip>

namespace ui {

namespace {

// QLineEdit's own limit when none is set.
constexpr int NoLimit = 32767;

// A printable key that the edit will refuse because it is full.
void noteIfFull(QLineEdit* edit, const QKeyEvent& key)
{
    const QString typed = key.text();
    // Only a key that would insert text counts. A key with no text, a control character or a Ctrl
    // or Alt shortcut is left alone.
    if (typed.isEmpty() || !typed.at(0).isPrint() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    // Typing replaces the selection, so its length is taken off. With a limit of 10, a text of 10
    // and 2 selected, one more character makes 9, so no note is shown.
    if (edit->text().size() - edit->selectedText().size() + typed.size() > edit->maxLength())
        tellLimitReached(edit, edit->maxLength());
}

class PasteFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other event of every object in the application passes on; returning false lets the
        // target handle it.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ContextMenu)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Edits at Qt's default limit, read-only edits and masked edits are left to their own
        // handling.
        if (!edit || edit->isReadOnly() || edit->maxLength() >= NoLimit || !edit->inputMask().isEmpty())
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // QKeySequence::Paste covers the platform's paste keys, such as Ctrl+V and
            // Shift+Insert.
            if (!key->matches(QKeySequence::Paste)) {
                noteIfFull(edit, *key);
                return false; // the edit itself refuses the character
            }
            pasteIfFits(edit);
            // The event is consumed whether or not the paste happened, so the edit never runs its
            // own paste as well.
            return true;
        }
        // The field's own menu, with its Paste going through the same test.
        QMenu* menu = edit->createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            // The action is matched by its object name or by its translated text, so either is
            // enough to find it.
            if (a->objectName() != QLatin1String("edit-paste") &&
                !a->text().startsWith(QLineEdit::tr("&Paste")))
                continue;
            // Every earlier connection of triggered is dropped, so choosing Paste runs only the
            // checked paste.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            // The menu outlives this call. The QPointer makes the slot do nothing if the edit is
            // gone before Paste is chosen.
            QPointer<QLineEdit> target(edit);
            connect(a, &QAction::triggered, edit, [target] {
                if (target)
                    pasteIfFits(target);
            });
        }
        // popup does not block and the caller owns the menu, so the menu deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true keeps the edit from building and showing its own menu too.
        return true;
    }
};

} // namespace

void installPasteGuard()
{
    static bool installed = false;
    // The static flag lets every widget constructor call this, while only one filter is ever
    // installed. Without an application object nothing is marked, so a later call tries again.
    if (installed || !qApp)
        return;
    installed = true;
    // Parented to qApp, the filter lives as long as the application.
    qApp->installEventFilter(new PasteFilter(qApp));
}

bool pasteIfFits(QLineEdit* edit)
{
    const QString clip = QGuiApplication::clipboard()->text();
    // Length after the paste: the current text, minus the selection it replaces, plus the
    // clipboard. For example, 8 characters with 3 selected and 6 on the clipboard make 11, which a
    // limit of 10 refuses.
    const qsizetype length = edit->text().size() - edit->selectedText().size() + clip.size();
    // An edit at the default limit is pasted without the test.
    if (edit->maxLength() < NoLimit && tellIfTooLong(edit, length, edit->maxLength()))
        return false;
    edit->paste();
    return true;
}

QString limitReachedText(QWidget* field, int maxLength)
{
    const QString name = accessibleNameOf(field);
    const QString shown = name.isEmpty() ? QStringLiteral("This field") : QStringLiteral("\"%1\"").arg(name);
    return QStringLiteral("%1 holds at most %2 characters: its column in the database is no wider.")
        .arg(shown)
        .arg(maxLength);
}

void tellLimitReached(QWidget* field, int maxLength)
{
    const QString text = limitReachedText(field, maxLength);
    // Below the field, where the eye is; it goes with the next key or after a few seconds.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field, QRect(), 4000);
    // An existing accessible description is kept; only an empty one takes the note.
    if (field->accessibleDescription().isEmpty())
        field->setAccessibleDescription(text);
}

bool tellIfTooLong(QWidget* field, qsizetype length, int maxLength)
{
    // A length equal to the limit fits.
    if (length <= maxLength)
        return false;
    const QString name = accessibleNameOf(field);
    const QString shown = name.isEmpty() ? QStringLiteral("this field") : QStringLiteral("\"%1\"").arg(name);
    // The box belongs to the field's window and carries that window's title.
    runMessageBox(field->window(), QMessageBox::Warning, field->window()->windowTitle(),
                  QStringLiteral("The text cannot be pasted: it would make %1 %2 characters long, and %1 "
                                 "holds at most %3.")
                      .arg(shown)
                      .arg(length)
                      .arg(maxLength));
    return true;
}

} // namespace ui
