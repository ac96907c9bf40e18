/*
 * Turns text into Code 39 bar positions through Zint. The text must be non-empty, at most 30
 * characters and inside the 43-character set. Zint then encodes it as LOGMARS and renders vector
 * rectangles, and each rectangle becomes one bar in module units. Any failure returns a Barcode
 * with no bars, with moduleMm already set.
 */
#include "report/Code39.h"

#include <memory>
#include <zint.h>

namespace report {

namespace {

// Zint's LOGMARS is Code 39 at a 3:1 ratio (plain Code 39 there is 2:1); at most 30 characters.
constexpr int MaxCharacters = 30;

// Lets unique_ptr free the Zint symbol on every return path of code39.
struct SymbolDeleter
{
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

bool isCode39Text(const QString& text)
{
    // The seven symbols beyond digits and capitals; with the 10 digits and 26 letters they make
    // the 43 characters.
    static const QString extra = QStringLiteral(" -.$/+%");
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || extra.contains(c);
        if (!ok)
            return false;
    }
    return true;
}

Barcode code39(const QString& text, double moduleMm)
{
    Barcode code;
    code.moduleMm = moduleMm;
    if (text.isEmpty() || text.size() > MaxCharacters || !isCode39Text(text))
        return code;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return code;
    symbol->symbology = BARCODE_LOGMARS;
    symbol->show_hrt = 0;
    symbol->option_2 = 0;   // no check character
    symbol->scale = 0.5f;   // one vector unit per module
    const QByteArray data = text.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return code;
    // qRound turns Zint's float rectangle coordinates into whole module counts, one Bar per
    // rectangle, in Zint's list order.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        code.bars.append({qRound(r->x), qRound(r->width)});
    // Zint's width is the symbol's module count, which widthMm multiplies by moduleMm.
    code.modules = symbol->width;
    return code;
}

} // namespace report
