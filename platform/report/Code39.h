#pragma once

// Code 39 barcodes as bars, for the layout model: drawn as vectors, never as a bitmap. The symbol
// is made by Zint with a wide bar three times the narrow one, start and stop characters included,
// no check character and no human-readable text.

#include <QList>
#include <QString>

namespace report {

struct Barcode
{
    // Each bar as (start, width) in modules from the symbol's left edge; a module is the narrow bar.
    struct Bar
    {
        int start = 0;
        int width = 0;
        bool operator==(const Bar&) const = default;
    };
    QList<Bar> bars;
    int modules = 0;      // the symbol's width in modules
    double moduleMm = 0;  // the narrow bar's width in millimetres

    bool isEmpty() const { return bars.isEmpty(); }
    double widthMm() const { return modules * moduleMm; }
};

// The 43 characters Code 39 encodes: digits, upper-case letters, space and - . $ / + %.
bool isCode39Text(const QString& text);

// The symbol of the text, the narrow bar moduleMm wide. Empty for an empty text and for a text
// with a character outside Code 39's set (lower case too): Zint would change it and the scan
// would read something else than what is printed.
Barcode code39(const QString& text, double moduleMm = 0.254);

} // namespace report
