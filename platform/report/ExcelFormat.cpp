/*
 * Translates the grid's picture number formats and Qt date/time formats into spreadsheet format
 * codes. For numbers, sections splits the picture at unquoted semicolons, and parse reads each
 * section into a literal prefix, digit placeholders and a literal suffix. Render then writes each
 * section back with quoted literals and a standard grouping pattern, and excelNumberFormat joins
 * the positive, negative and zero sections. Dates are converted in one pass over runs of equal
 * characters.
 */
#include "report/ExcelFormat.h"

#include <QStringList>

namespace report {

namespace {

// Splits at ';' outside quotes.
QStringList sections(const QString& format)
{
    // A quote character is kept in the text and stays open until the same kind closes it, so a ';'
    // inside quotes does not split. An empty part still gives an entry: "0;;0" gives "0", "" and
    // "0".
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

struct Section
{
    QString prefix, suffix; // literal text around the digits
    QString whole;          // '0' and '#' before the point, in order
    QString fraction;       // '0' and '#' after it
    bool point = false;
    bool grouping = false;
};

// Example: "€ ,0.00" gives prefix "€ ", grouping, whole "0", a point, fraction "00" and an empty
// suffix.
Section parse(const QString& text)
{
    Section s;
    bool inDigits = false, afterDigits = false, afterPoint = false;
    QChar quote;
    for (const QChar c : text) {
        // Quoted text goes to the prefix until the digits have started, and to the suffix after
        // that.
        QString& literal = (inDigits || afterDigits) ? s.suffix : s.prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const bool special =
            c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (special && !afterDigits) {
            inDigits = true;
            if (c == QLatin1Char('.')) {
                afterPoint = true;
                s.point = true;
            } else if (c == QLatin1Char(',')) {
                s.grouping = true;
            } else {
                (afterPoint ? s.fraction : s.whole) += c;
            }
            continue;
        }
        // The first ordinary character after the digits ends the number; later 0, #, . or , fall
        // through into the suffix as text.
        if (inDigits) {
            afterDigits = true;
            inDigits = false;
        }
        (afterDigits ? s.suffix : s.prefix) += c;
    }
    return s;
}

QString quoted(const QString& literal)
{
    // An empty literal gives nothing, not a pair of empty quotes; a quote inside the literal is
    // doubled.
    if (literal.isEmpty())
        return {};
    QString escaped = literal;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString digits(const Section& s)
{
    QString whole = s.whole;
    // Example: whole "0" is padded to "###0" and becomes "#,##0"; whole "00000" becomes "00,000".
    if (s.grouping) {
        // "#,##0": at least four places so that the separator sits before the last three.
        while (whole.size() < 4)
            whole.prepend(QLatin1Char('#'));
        whole.insert(whole.size() - 3, QLatin1Char(','));
    }
    QString out = whole;
    // A point with no fraction places is dropped, so "0." renders as "0".
    if (s.point && !s.fraction.isEmpty())
        out += QLatin1Char('.') + s.fraction;
    return out;
}

QString render(const Section& s, const QString& sign = QString())
{
    // The sign joins the prefix inside the same quoted literal, so no quotes separate it from the
    // leading text.
    return quoted(s.prefix + sign) + digits(s) + quoted(s.suffix);
}

} // namespace

QString excelNumberFormat(const QString& picture)
{
    if (picture.isEmpty())
        return {};
    const QStringList parts = sections(picture);
    const Section positive = parse(parts[0]);
    QStringList out{render(positive)};
    // An empty or missing negative section is made from the positive one; "0" alone gives
    // "0;\"-\"0". A zero section is added only when the picture gives a non-empty third part.
    if (parts.size() > 1 && !parts[1].isEmpty())
        out << render(parse(parts[1]));
    else
        out << render(positive, QStringLiteral("-"));
    if (parts.size() > 2 && !parts[2].isEmpty())
        out << render(parse(parts[2]));
    return out.join(QLatin1Char(';'));
}

// Each run of one character maps to its spreadsheet letters, and i then moves past the whole run.
QString excelDateFormat(const QString& qtFormat)
{
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        if (c == QLatin1Char('\'')) {
            // A quoted literal; '' is a quote character.
            const qsizetype close = qtFormat.indexOf(QLatin1Char('\''), i + 1);
            const QString text = close < 0 ? qtFormat.mid(i + 1) : qtFormat.mid(i + 1, close - i - 1);
            // An empty quoted pair '' writes one literal quote; an unclosed quote takes the rest
            // of the format as its text.
            out += text.isEmpty() ? QStringLiteral("\"'\"") : quoted(text);
            i = close < 0 ? qtFormat.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        const QString same(run, c);
        switch (c.unicode()) {
        case 'd':
        case 'y':
        case 's':
            out += same;
            break;
        case 'M':
        case 'm': // month and minute are both 'm' there; the place decides
            // Example: "MM" and "mm" both become "mm".
            out += QString(run, QLatin1Char('m'));
            break;
        case 'H':
        case 'h':
            // Hours are capped at two letters, so "HHH" gives "hh".
            out += QString(std::min<qsizetype>(run, 2), QLatin1Char('h'));
            break;
        case 'z':
            // Example: "zzz" gives "000".
            out += QString(std::min<qsizetype>(run, 3), QLatin1Char('0')); // after the '.' of "ss.zzz"
            break;
        case 'A':
        case 'a':
            out += QStringLiteral("AM/PM");
            // An 'A' or 'a' followed by 'P' or 'p' is consumed as one marker, so "AP" or "ap"
            // becomes a single AM/PM.
            if (i + run < qtFormat.size() &&
                (qtFormat[i + run] == QLatin1Char('P') || qtFormat[i + run] == QLatin1Char('p')))
                ++run;
            break;
        default:
            // Other letters are quoted so the spreadsheet shows them as text, the separators - / :
            // space . , pass through, and any other symbol is quoted too.
            if (c.isLetter())
                out += quoted(same);
            else if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(':') ||
                     c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char(','))
                out += same;
            else
                out += quoted(same);
        }
        i += run;
    }
    return out;
}

} // namespace report
