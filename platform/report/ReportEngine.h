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

} // namespace report
