#pragma once

class QWidget;

namespace ui {

// Installed once for the whole application; the program's widgets install it when they are made.
// - A multi-line input that has the focus shows a ring in the selection colour around it, as the
//   look's buttons do: its cursor alone is easily missed.
// - Tab and Shift+Tab in a box's dropped-down list close the list and go on from the box, instead of
//   staying in the list.
void installKeyboardConventions();

// The ring shown around the focused multi-line input; null while none has the focus.
QWidget* focusRing();

} // namespace ui
