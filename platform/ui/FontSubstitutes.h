#pragma once

// The Windows font families that looks, editions and documents name, mapped to free fonts with the
// same metrics. Without the mapping fontconfig may take any font it likes for a family it lacks
// (a calligraphic one for "Comic Sans MS" where the Ghostscript fonts are installed).

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace ui {

// Family asked for, and the free families that stand in for it, best first.
const QList<std::pair<QString, QStringList>>& fontSubstitutes();

// Registers the table with QFont; call once, after the application object exists.
void installFontSubstitutes();

} // namespace ui
