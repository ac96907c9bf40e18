/*
 * Finds the first control a person can reach inside a container and moves the focus there, and
 * takes covered widgets out of the tab order. firstControl walks the window's focus chain from the
 * container and keeps only its descendants, while focusFirstControl leaves alone a focus that is
 * already inside. setCoveredOutOfTabOrder stores the earlier policy in a dynamic property, so a
 * covering call must be paired with an uncovering one to restore it.
 */
#include "ui/FocusChain.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {

bool reachable(const QWidget* w)
{
    // StrongFocus and WheelFocus count too, since both include the Qt::TabFocus flag.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

constexpr const char* HeldPolicy = "ui_heldFocusPolicy";

} // namespace

QWidget* firstControl(QWidget* container)
{
    if (!container)
        return nullptr;
    if (reachable(container))
        return container;
    // The chain runs through the whole window; the container's part of it is what lies inside.
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && reachable(w))
            return w->focusProxy() ? w->focusProxy() : w;
    }
    return nullptr;
}

bool focusFirstControl(QWidget* container)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && container && container->isAncestorOf(focused) && reachable(focused))
        return true;
    QWidget* first = firstControl(container);
    if (!first)
        return false;
    first->setFocus(Qt::OtherFocusReason);
    return true;
}

void setCoveredOutOfTabOrder(QWidget* widget, bool covered)
{
    const QVariant held = widget->property(HeldPolicy);
    if (covered) {
        // A second covering call keeps the first saved policy instead of saving NoFocus over it.
        if (!held.isValid()) {
            widget->setProperty(HeldPolicy, int(widget->focusPolicy()));
            widget->setFocusPolicy(Qt::NoFocus);
        }
        return;
    }
    if (held.isValid()) {
        widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(held.toInt()));
        widget->setProperty(HeldPolicy, QVariant());
    }
}

} // namespace ui
