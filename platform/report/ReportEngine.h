#pragma once

// Lays a report definition out on pages (see ReportDefinition.h), and the text measures it uses.
// Text is measured with the fonts the painter draws with, so what the layout holds is what prints.

#include "report/ReportDefinition.h"
#include "report/ReportLayout.h"

#include <QFont>
#include <QStringList>

namespace report {

ReportLayout layOut(const ReportDefinition& definition);

// CR LF, CR and LF each become one line break ('\n').
QString withLineBreaks(const QString& text);

// The font a style names, for measuring and painting alike (no hinting, so measures scale).
QFont fontFor(const TextStyle& style);
// The height of one line of the style, in millimetres.
double lineHeightMm(const TextStyle& style);
// The width of a single-line text, in millimetres.
double textWidthMm(const QString& text, const TextStyle& style);
// The text's lines as they fit into widthMm: its line breaks, and wrapped at word boundaries (or
// anywhere when a word alone is wider).
QStringList wrapText(const QString& text, const TextStyle& style, double widthMm);

// The padding inside a framed text, left and right, in millimetres.
inline constexpr double FramePaddingMm = 1.0;

// One fitting rule for every printed text, the banded reports' and the printed grids' alike:
// - a figure (an amount, a count, a date or a time) is printed whole on one line: never wrapped,
//   never cut; it is set smaller only as far as it needs to fit;
// - any other text wraps over as many lines as it needs; where its height is fixed it is set
//   smaller, down to the readable floor, and what still does not fit ends in the cut mark.
bool isFigure(const QString& text);
// The smallest size a text of the given size is set at to make it fit: half of it, at least 6 points.
double readableFloor(double points);
// The mark that a printed text goes on beyond what is shown.
inline constexpr char16_t CutMark = u'\u2026';
// The line shortened until it and the cut mark after it fit widthMm.
QString markedCut(QString line, const TextStyle& style, double widthMm);
// The point size at which a figure fits widthMm on one line: its own size when it fits.
double figureSize(const QString& text, const TextStyle& style, double widthMm);

} // namespace report
