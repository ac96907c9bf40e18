#pragma once

#include <QFocusEvent>

namespace ui {

// The person entered the control (a click, Tab, a shortcut or the program moving there), as
// opposed to the focus coming back when the window is activated again or a popup closes. "On
// enter" steps run on these only.
inline bool isEntry(const QEvent* event)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(event)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

// Entered with the mouse: the press that follows is the action the step may refuse.
inline bool isMouseEntry(const QEvent* event)
{
    return isEntry(event) && static_cast<const QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
}

} // namespace ui
