#pragma once

#include <QtGlobal>

class QLineEdit;
class QWidget;

namespace ui {

// A text pasted into a field that cannot hold it whole is refused with a message naming the field,
// never cut to the field's width. Installed once for the whole application (by Ctrl+V, Shift+Insert
// and the field's context menu); the program's widgets install it when they are made.
void installPasteGuard();

// Pastes the clipboard into the edit when the result fits its width; else tells so and leaves the
// edit as it was. True when pasted.
bool pasteIfFits(QLineEdit* edit);

// When a text of `length` characters would not fit a field of `maxLength`, tells so in a message
// naming the field and returns true; else returns false and shows nothing.
bool tellIfTooLong(QWidget* field, qsizetype length, int maxLength);

} // namespace ui
