/*
 * A plain text edit that checks every insertion against a maximum length before passing it on.
 * Typed printable characters and Return/Enter are refused with the limit message when the result
 * would exceed it, input-method commits beyond it are dropped without a message, and pasted or
 * dropped text is measured whole. Tab moves the focus instead of inserting.
 */
#include "ui/MemoEdit.h"

#include "ui/KeyboardConventions.h"
#include "ui/PasteGuard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace ui {

MemoEdit::MemoEdit(int maxLength, QWidget* parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    installKeyboardConventions(); // its focus ring
}

qsizetype MemoEdit::lengthWith(const QString& inserted) const
{
    // The document counts a paragraph break as one character, as the stored text does.
    return toPlainText().size() - textCursor().selectedText().size() + inserted.size();
}

void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && !event->matches(QKeySequence::Paste)) {
        QString typed = event->text();
        // Return and Enter carry "\r" as text; they are counted as one "\n".
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            typed = QStringLiteral("\n");
        const bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || typed == QLatin1String("\n"));
        if (inserts && lengthWith(typed) > m_maxLength) {
            tellLimitReached(this, m_maxLength);
            event->accept();
            return;
        }
    }
    // Paste ends in insertFromMimeData, where it is measured whole.
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && lengthWith(event->commitString()) > m_maxLength) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && tellIfTooLong(this, lengthWith(source->text()), m_maxLength))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace ui
