#pragma once

class QWidget;

namespace ui {

// The first control of the container in the tab order that a person can reach: shown, enabled and
// taking the focus by Tab (what lies under the tabs is taken out of the order by
// setCoveredOutOfTabOrder). Null when there is none.
QWidget* firstControl(QWidget* container);

// Moves the focus to the container's first control unless the focus is already on one of its
// reachable controls. True when the focus ends inside the container.
bool focusFirstControl(QWidget* container);

// Controls lying under a widget that covers them leave the tab order while it covers them, and come
// back with the focus policy they had.
void setCoveredOutOfTabOrder(QWidget* widget, bool covered);

} // namespace ui
