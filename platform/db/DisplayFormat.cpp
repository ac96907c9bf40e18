/*
 * Formats numbers with picture strings and formats other values for display. formatNumber splits
 * the format into sections, chooses one by the value's sign, parses it into a Picture of prefix,
 * digit counts, grouping and suffix, and render builds the digits from the magnitude. A minus sign
 * is added only when the positive section is used. formatValue dispatches on the variant's type,
 * sending numbers to formatNumber and dates and times to Qt's formatting with fixed defaults.
 */
#include "db/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <cmath>

namespace db {

namespace {

// Splits on ';' outside quotes and keeps the quote characters, which parse strips later; "a;'x;y'"
// gives "a" and "'x;y'".
QStringList sections(const QString& format)
{
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

struct Picture
{
    QString prefix, suffix;
    int intZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

Picture parse(const QString& section)
{
    Picture p;
    // inDigits covers the run of digit characters; once another character ends that run, any later
    // 0, #, . or , is copied into the suffix as text.
    bool inDigits = false, afterDigits = false, afterPoint = false;
    QChar quote;
    for (const QChar c : section) {
        // Quoted text goes to the prefix before the digits and to the suffix after them.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inDigits || afterDigits ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        const bool special = placeholder || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (special && !afterDigits) {
            inDigits = true;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                p.grouping = true;
            else if (afterPoint) {
                ++p.maxDecimals;
                if (c == QLatin1Char('0'))
                    p.minDecimals = p.maxDecimals;
            } else if (c == QLatin1Char('0'))
                ++p.intZeros;
            continue;
        }
        if (inDigits) {
            afterDigits = true;
            inDigits = false;
        }
        (afterDigits ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString render(double magnitude, const Picture& p, const QLocale& locale)
{
    // The 'f' format always uses '.', so the number is split there and rejoined with the locale's
    // decimal point.
    QString digits = QString::number(magnitude, 'f', p.maxDecimals);
    QString whole = digits, fraction;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        whole = digits.left(point);
        fraction = digits.mid(point + 1);
    }
    // Trailing zeros are trimmed down to minDecimals: 2.50 under "#.##" becomes "2.5".
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A lone zero integer part is dropped without '0' placeholders: 0.5 under "#.##" gives ".5".
    if (whole == QLatin1String("0") && p.intZeros == 0)
        whole.clear();
    while (whole.size() < p.intZeros)
        whole.prepend(QLatin1Char('0'));
    if (p.grouping && whole.size() > 3) {
        const QString group = locale.groupSeparator();
        // Separators go in from the right every three digits: "1234567" gets them at 4 and then 1,
        // giving "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, group);
    }
    QString number = whole;
    if (!fraction.isEmpty())
        number += locale.decimalPoint() + fraction;
    return p.prefix + number + p.suffix;
}

} // namespace

QString formatNumber(double value, const QString& format, const QLocale& locale)
{
    if (format.isEmpty())
        return locale.toString(value, 'g', 15);
    const QStringList parts = sections(format);
    const bool negative = value < 0;
    // The zero section applies only when a third section exists and is non-empty.
    if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return render(0, parse(parts[2]), locale);
    // The negative section gets the magnitude, so its own text must supply any sign.
    if (negative && parts.size() > 1 && !parts[1].isEmpty())
        return render(std::fabs(value), parse(parts[1]), locale);
    const Picture p = parse(parts[0]);
    const QString text = render(std::fabs(value), p, locale);
    if (!negative)
        return text;
    // The sign goes before the digits, after any leading text.
    return p.prefix + QLatin1Char('-') + text.mid(p.prefix.size());
}

QString formatValue(const QVariant& value, const QString& format, const QLocale& locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        if (format.isEmpty())
            return value.toString();
        return formatNumber(value.toDouble(), format, locale);
    case QMetaType::QDate:
        return format.isEmpty() ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                : value.toDate().toString(format);
    case QMetaType::QDateTime:
        return format.isEmpty() ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                : value.toDateTime().toString(format);
    case QMetaType::QTime:
        return format.isEmpty() ? value.toTime().toString(QStringLiteral("HH:mm:ss"))
                                : value.toTime().toString(format);
    case QMetaType::Bool:
        // Booleans ignore the format.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Other types ignore the format and show their plain text.
        return value.toString();
    }
}

} // namespace db
