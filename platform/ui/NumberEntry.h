#pragma once

// Figures typed into cells: taken as typed or refused with a word, never turned into another
// number. Editors let every key through (a dropped '.' would make "12.5" into 125) and check the
// whole text when it is committed.

#include <QString>
#include <QVariant>
#include <limits>
#include <optional>

class QWidget;

namespace ui {

enum class NumberKind
{
    Whole,   // digits with an optional sign
    Decimal, // digits with an optional sign and one decimal point
};

struct NumberRange
{
    double minimum = std::numeric_limits<qint32>::min();
    double maximum = std::numeric_limits<qint32>::max();
};

// The text (blanks around it aside) as a number of its kind within the range: a qlonglong for a
// whole number, a double for a decimal. Nothing for "12.5" or "1.000" as a whole number, "9O", ""
// and anything out of range. What an empty cell means (NULL, 0) is the caller's to say.
std::optional<QVariant> readNumber(const QString& text, NumberKind kind, NumberRange range = {});

// Why the text is refused, in plain words.
QString refusedNumber(const QString& text, NumberKind kind, NumberRange range = {});

// The number, or the refusal told to the person (through the modal-dialog runner) and nothing.
std::optional<QVariant> takeNumber(QWidget* owner, const QString& text, NumberKind kind, NumberRange range = {});

} // namespace ui
