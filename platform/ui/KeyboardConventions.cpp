/*
 * An application-wide event filter, installed once, watches focus and key events of every object.
 * When a plain text edit, rich text edit or combo box takes the focus, one shared focus frame is
 * moved onto it and drawn as a two-pixel ring in that input's highlight colour; on focus loss it
 * is detached only if it still frames that input. Tab or Shift+Tab inside a combo box's
 * dropped-down list closes the list and moves the focus on from the box. focusRing returns the
 * shared ring only while it frames an input.
 */
#include "ui/KeyboardConventions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {
namespace {

// Drawn just outside the input, in the margin the style keeps clear; the mouse passes through it.
class FocusRing : public QFocusFrame
{
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QWidget* input = widget();
        if (!input)
            return;
        QPainter painter(this);
        painter.setPen(QPen(input->palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by one pixel so the two-pixel stroke, centred on its path, falls wholly inside the
        // frame.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

QPointer<FocusRing>& ring()
{
    // A QPointer goes null if the ring is deleted with its parent, so showRing then makes a new
    // one.
    static QPointer<FocusRing> r;
    return r;
}

// The inputs whose own focus mark is faint in the style: memos and list boxes.
bool wantsRing(const QObject* o)
{
    return qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o) ||
           qobject_cast<const QComboBox*>(o);
}

// The box whose dropped-down list holds the widget, if any.
QComboBox* boxOfList(QWidget* w)
{
    QWidget* popup = w ? w->window() : nullptr;
    // Only a popup window can be a dropped-down list; any other window gives null at once.
    if (!popup || !(popup->windowType() == Qt::Popup))
        return nullptr;
    for (QWidget* p = popup->parentWidget(); p; p = p->parentWidget())
        if (auto* box = qobject_cast<QComboBox*>(p))
            return box->view() && box->view()->window() == popup ? box : nullptr;
    return nullptr;
}

class Conventions : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (wantsRing(watched))
                showRing(static_cast<QWidget*>(watched));
            break;
        case QEvent::FocusOut:
            // The ring may already frame another input, which must keep it.
            if (wantsRing(watched) && ring() && ring()->widget() == watched)
                ring()->setWidget(nullptr);
            break;
        case QEvent::KeyPress:
            // Returning true swallows the Tab, so the list never handles it.
            return tabOutOfList(watched, static_cast<QKeyEvent*>(event));
        default:
            break;
        }
        return false;
    }

private:
    static void showRing(QWidget* input)
    {
        if (!ring())
            ring() = new FocusRing(input->parentWidget());
        ring()->setWidget(input);
    }

    static bool tabOutOfList(QObject* watched, QKeyEvent* key)
    {
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool backward = key->key() == Qt::Key_Backtab ||
                              (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((!forward && !backward) || !watched->isWidgetType())
            return false;
        QComboBox* box = boxOfList(static_cast<QWidget*>(watched));
        if (!box)
            return false;
        box->hidePopup();
        // From the box, as Tab on the closed box would go.
        QWidget* next = box;
        // Skips hidden, disabled and non-tab widgets and those of other windows; after a full lap
        // with none, it stops at the box, which takes the focus.
        do
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        while (next != box && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
                                next->window() == box->window()));
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

} // namespace

void installKeyboardConventions()
{
    static bool installed = false;
    // Repeated calls do nothing; before the application object exists nothing is installed, and a
    // later call still can.
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new Conventions(qApp));
}

QWidget* focusRing()
{
    return ring() && ring()->widget() ? ring().data() : nullptr;
}

} // namespace ui
