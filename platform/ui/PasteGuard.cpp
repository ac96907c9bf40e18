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

namespace ui {

namespace {

// QLineEdit's own limit when none is set.
constexpr int NoLimit = 32767;

class PasteFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ContextMenu)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->isReadOnly() || edit->maxLength() >= NoLimit || !edit->inputMask().isEmpty())
            return false;
        if (event->type() == QEvent::KeyPress) {
            if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return false;
            pasteIfFits(edit);
            return true;
        }
        // The field's own menu, with its Paste going through the same test.
        QMenu* menu = edit->createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            if (a->objectName() != QLatin1String("edit-paste") &&
                !a->text().startsWith(QLineEdit::tr("&Paste")))
                continue;
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            QPointer<QLineEdit> target(edit);
            connect(a, &QAction::triggered, edit, [target] {
                if (target)
                    pasteIfFits(target);
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
};

} // namespace

void installPasteGuard()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new PasteFilter(qApp));
}

bool pasteIfFits(QLineEdit* edit)
{
    const QString clip = QGuiApplication::clipboard()->text();
    const qsizetype length = edit->text().size() - edit->selectedText().size() + clip.size();
    if (edit->maxLength() < NoLimit && tellIfTooLong(edit, length, edit->maxLength()))
        return false;
    edit->paste();
    return true;
}

bool tellIfTooLong(QWidget* field, qsizetype length, int maxLength)
{
    if (length <= maxLength)
        return false;
    const QString name = accessibleNameOf(field);
    const QString shown = name.isEmpty() ? QStringLiteral("this field") : QStringLiteral("\"%1\"").arg(name);
    runMessageBox(field->window(), QMessageBox::Warning, field->window()->windowTitle(),
                  QStringLiteral("The text cannot be pasted: it would make %1 %2 characters long, and %1 "
                                 "holds at most %3.")
                      .arg(shown)
                      .arg(length)
                      .arg(maxLength));
    return true;
}

} // namespace ui
