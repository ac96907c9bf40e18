#pragma once

#include <QString>
#include <QtGlobal>

class QLineEdit;
class QWidget;

namespace ui {

// A text pasted into a field that cannot hold it whole is refused with a message naming the field,
// never cut to the field's width; a key typed into a field that is full says why nothing came (a
// note at the field, no box to answer). Installed once for the whole application (by Ctrl+V,
// Shift+Insert, the field's context menu and typing); the program's widgets install it when they
// are made.
void installPasteGuard();

// The note of a field that holds no more: it names the field and its width, beside the field.
void tellLimitReached(QWidget* field, int maxLength);
// The words of that note.
QString limitReachedText(QWidget* field, int maxLength);

// Pastes the clipboard into the edit when the result fits its width; else tells so and leaves the
// edit as it was. True when pasted.
bool pasteIfFits(QLineEdit* edit);

// When a text of `length` characters would not fit a field of `maxLength`, tells so in a message
// naming the field and returns true; else returns false and shows nothing.
bool tellIfTooLong(QWidget* field, qsizetype length, int maxLength);

} // namespace ui
