/*
 * Parses dotted version strings into lists of numbers and compares them part by part, padding the
 * shorter list with zeros; any malformed part makes the whole comparison give nothing.
 */
#include "update/Version.h"

#include <QList>
#include <QStringList>

namespace update {
namespace {

std::optional<QList<quint32>> parts(const QString& version)
{
    const QStringList texts = version.trimmed().split(QLatin1Char('.'));
    QList<quint32> numbers;
    for (const QString& t : texts) {
        // Each part must hold one to nine digits, so it always fits a quint32; an empty string,
        // "1..2" or "1.2." fails here.
        if (t.isEmpty() || t.size() > 9)
            return std::nullopt;
        for (const QChar c : t) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        numbers << t.toUInt();
    }
    return numbers;
}

} // namespace

std::optional<int> compareVersions(const QString& a, const QString& b)
{
    const auto pa = parts(a);
    const auto pb = parts(b);
    if (!pa || !pb)
        return std::nullopt;
    const qsizetype n = std::max(pa->size(), pb->size());
    for (qsizetype i = 0; i < n; ++i) {
        // With "1.10" against "1.9" the first parts are equal and the second gives 10 against 9,
        // so the result is 1.
        const quint32 x = i < pa->size() ? pa->at(i) : 0;
        const quint32 y = i < pb->size() ? pb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace update
