#pragma once

class QLineEdit;

namespace ui {

// A text pasted into a field that cannot hold it whole is refused with a message naming the field,
// never cut to the field's width. Installed once for the whole application (by Ctrl+V, Shift+Insert
// and the field's context menu); the program's widgets install it when they are made.
void installPasteGuard();

// Pastes the clipboard into the edit when the result fits its width; else tells so and leaves the
// edit as it was. True when pasted.
bool pasteIfFits(QLineEdit* edit);

} // namespace ui
