/*
 * Converts between the QVariant values a program passes in and the raw bytes each kind of cell
 * holds. Ints and Booleans are kept as the eight bytes of a qint64 in host order, doubles as eight
 * bytes, and decimals, text and bytes as UTF-8. Dates and times are kept as a packed record of
 * their parts. normalize checks and converts incoming values, encode turns them into cell bytes,
 * and toVariant, toString and the typed to* readers decode them back. textWriter hands out a
 * writer per field kind that puts a cell's text straight into a caller's QString, reusing its
 * buffer when it is not shared. The variantTo* helpers use the same loose parsing and throw a
 * usage error that names the field.
 */
#include "db/CellCodec.h"

#include "db/Error.h"

#include <QDate>
#include <QStringDecoder>
#include <QTime>
#include <charconv>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>

namespace db::codec {

namespace {

// memcpy rather than a pointer cast, so a cell needs no particular alignment; the cell must hold
// at least eight bytes.
qint64 readInt(QByteArrayView cell)
{
    qint64 v = 0;
    std::memcpy(&v, cell.data(), sizeof v);
    return v;
}

double readDouble(QByteArrayView cell)
{
    double v = 0;
    std::memcpy(&v, cell.data(), sizeof v);
    return v;
}

// Writes v (not negative) with at least width digits, zeros in front.
template <typename C> C* putDigits(C* out, int v, int width)
{
    char digits[12];
    int n = 0;
    unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0 && n < 10);
    while (n < width)
        digits[n++] = '0';
    while (n > 0)
        *out++ = static_cast<C>(digits[--n]);
    return out;
}

// The text of a date, date and time or time, written digit by digit (at most 40 characters): grids
// ask for these a cell at a time.
template <typename C> C* putTimeText(const TimeParts& t, FieldType type, C* p)
{
    if (type != FieldType::Time) {
        p = putDigits(p, t.year, 4);
        *p++ = '-';
        p = putDigits(p, t.month, 2);
        *p++ = '-';
        p = putDigits(p, t.day, 2);
        if (type == FieldType::Date)
            return p;
        *p++ = ' ';
    }
    if (t.negative)
        *p++ = '-';
    p = putDigits(p, t.hour, 2);
    *p++ = ':';
    p = putDigits(p, t.minute, 2);
    *p++ = ':';
    p = putDigits(p, t.second, 2);
    if (t.microsecond) {
        *p++ = '.';
        p = putDigits(p, t.microsecond, 6);
    }
    return p;
}

// A double as QString::number(v, 'g', 15) writes it, into at least 40 bytes; returns the length.
qsizetype doubleText(double v, char* out)
{
    if (std::isnan(v)) {
        std::memcpy(out, "nan", 3);
        return 3;
    }
    if (std::isinf(v)) {
        const char* s = v < 0 ? "-inf" : "inf";
        const size_t n = std::strlen(s);
        std::memcpy(out, s, n);
        return static_cast<qsizetype>(n);
    }
    if (v == 0) { // also -0, as QString::number writes it
        out[0] = '0';
        return 1;
    }
    // Fifteen significant digits plus sign, point and exponent stay within the 40 bytes passed as
    // the limit.
    const std::to_chars_result r = std::to_chars(out, out + 40, v, std::chars_format::general, 15);
    return r.ptr - out;
}

QByteArray bytesOf(const void* p, qsizetype n)
{
    return QByteArray(static_cast<const char*>(p), n);
}

// Always throws, with a message such as "'abc' is not a valid integer value for field qty".
[[noreturn]] void badValue(const QString& field, const QVariant& v, const char* kind)
{
    throw Error::usage(QStringLiteral("'%1' is not a valid %2 value for field %3")
                           .arg(v.toString(), QLatin1String(kind), field));
}

// Only string and byte-array values count. An empty or all-blank text in a numeric, Boolean or
// date field therefore normalizes to null instead of failing to parse.
bool isBlankText(const QVariant& v)
{
    const int t = v.typeId();
    return (t == QMetaType::QString || t == QMetaType::QByteArray) && v.toString().trimmed().isEmpty();
}

// Tries the formats in order, trimmed, and returns the first valid result; the result is invalid
// when none fits.
QDateTime parseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // Microseconds as the server writes them.
    if (s.size() > 19 && s.at(19) == QLatin1Char('.')) {
        QDateTime d = QDateTime::fromString(s.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (d.isValid())
            return d;
    }
    return {};
}

// QDate, QTime and QDateTime values are taken apart directly; anything else is parsed as text
// (HH:mm:ss or HH:mm for a Time, parseDateTime otherwise). A Date or DateTime without a valid date
// throws. A Time keeps the date parts at their defaults, and a Date ignores any time. Milliseconds
// become microseconds, so .250 gives 250000.
TimeParts partsOf(const QVariant& v, FieldType type, const QString& field)
{
    TimeParts t;
    QDate date;
    QTime time;
    switch (v.typeId()) {
    case QMetaType::QDate:
        date = v.toDate();
        break;
    case QMetaType::QTime:
        time = v.toTime();
        break;
    case QMetaType::QDateTime:
        date = v.toDateTime().date();
        time = v.toDateTime().time();
        break;
    default: {
        const QString s = v.toString().trimmed();
        if (type == FieldType::Time) {
            time = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(s, QStringLiteral("HH:mm"));
            if (!time.isValid())
                badValue(field, v, "time");
        } else {
            const QDateTime d = parseDateTime(s);
            if (!d.isValid())
                badValue(field, v, "date");
            date = d.date();
            time = d.time();
        }
    }
    }
    if (type != FieldType::Time && !date.isValid())
        badValue(field, v, "date");
    if (date.isValid()) {
        t.year = date.year();
        t.month = date.month();
        t.day = date.day();
    }
    if (type != FieldType::Date && time.isValid()) {
        t.hour = time.hour();
        t.minute = time.minute();
        t.second = time.second();
        t.microsecond = time.msec() * 1000;
    }
    return t;
}

} // namespace

// Layout, in host byte order: bytes 0–1 year as qint16, 2 month, 3 day, 4–5 hour as quint16 (room
// for a Time over 23 hours), 6 minute, 7 second, 8 the sign, and 9–12 microseconds as quint32.
// unpackTime reads the same offsets.
void packTime(const TimeParts& t, char* out)
{
    const qint16 year = static_cast<qint16>(t.year);
    const quint16 hour = static_cast<quint16>(t.hour);
    const quint32 usec = static_cast<quint32>(t.microsecond);
    std::memcpy(out, &year, 2);
    out[2] = static_cast<char>(t.month);
    out[3] = static_cast<char>(t.day);
    std::memcpy(out + 4, &hour, 2);
    out[6] = static_cast<char>(t.minute);
    out[7] = static_cast<char>(t.second);
    out[8] = t.negative ? 1 : 0;
    std::memcpy(out + 9, &usec, 4);
}

TimeParts unpackTime(QByteArrayView b)
{
    TimeParts t;
    // A cell shorter than the packed size yields default parts instead of a read past its end.
    if (b.size() < kPackedTimeSize)
        return t;
    qint16 year;
    quint16 hour;
    quint32 usec;
    std::memcpy(&year, b.data(), 2);
    std::memcpy(&hour, b.data() + 4, 2);
    std::memcpy(&usec, b.data() + 9, 4);
    t.year = year;
    t.month = static_cast<unsigned char>(b[2]);
    t.day = static_cast<unsigned char>(b[3]);
    t.hour = hour;
    t.minute = static_cast<unsigned char>(b[6]);
    t.second = static_cast<unsigned char>(b[7]);
    t.negative = b[8] != 0;
    t.microsecond = static_cast<int>(usec);
    return t;
}

// Brings a value into the form the field keeps, or null. Null and invalid values give null, and so
// does blank text for every kind except Text and Bytes. Ints round doubles (2.5 gives 3), turn
// Booleans into 0 or 1 and parse trimmed text. A number that does not parse, or is not finite,
// throws.
QVariant normalize(const FieldInfo& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Int: {
        if (isBlankText(v))
            return {};
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QVariant::fromValue(qRound64(v.toDouble()));
        if (v.typeId() == QMetaType::Bool)
            return QVariant::fromValue<qint64>(v.toBool() ? 1 : 0);
        bool ok = false;
        const qint64 n =
            v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok)
            badValue(f.name, v, "integer");
        return QVariant::fromValue(n);
    }
    case FieldType::Bool:
        if (isBlankText(v))
            return {};
        return variantToBool(v, f.name);
    case FieldType::Double:
    case FieldType::Decimal: {
        if (isBlankText(v))
            return {};
        bool ok = false;
        const double d =
            v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            badValue(f.name, v, "number");
        if (f.type == FieldType::Decimal && v.typeId() == QMetaType::QString)
            return v.toString().trimmed(); // keep the exact digits
        return d;
    }
    case FieldType::Text:
        return v.toString();
    case FieldType::Bytes:
        // Bytes given as a string keep that string's UTF-8; anything else is taken as a byte
        // array.
        return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        if (isBlankText(v))
            return {};
        // Going through partsOf means a QDateTime given for a Date field keeps only its date, and
        // text is checked as it would be on encode.
        const TimeParts t = partsOf(v, f.type, f.name);
        if (f.type == FieldType::Date)
            return QDate(t.year, t.month, t.day);
        if (f.type == FieldType::Time)
            return QTime(t.hour, t.minute, t.second, t.microsecond / 1000);
        return QDateTime(QDate(t.year, t.month, t.day),
                         QTime(t.hour, t.minute, t.second, t.microsecond / 1000));
    }
    }
    return v;
}

// Produces the bytes that toVariant, toString and the text writers read back. Ints and Booleans
// are eight qint64 bytes, doubles eight bytes, text kinds UTF-8, and date kinds the packed record
// from packTime.
QByteArray encode(const FieldInfo& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::Int:
    case FieldType::Bool: {
        const qint64 n = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
        return bytesOf(&n, sizeof n);
    }
    case FieldType::Double: {
        const double d = v.toDouble();
        return bytesOf(&d, sizeof d);
    }
    case FieldType::Decimal:
        // A Decimal held as a double is written with f.decimals places, or 6 when none are set;
        // 12.5 with 2 decimals gives "12.50". A string is written as its own digits.
        if (v.typeId() == QMetaType::Double)
            return QByteArray::number(v.toDouble(), 'f', f.decimals > 0 ? f.decimals : 6);
        return v.toString().toUtf8();
    case FieldType::Text:
        return v.toString().toUtf8();
    case FieldType::Bytes:
        return v.toByteArray();
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        QByteArray out(kPackedTimeSize, Qt::Uninitialized);
        packTime(partsOf(v, f.type, f.name), out.data());
        return out;
    }
    }
    return {};
}

QVariant toVariant(const FieldInfo& f, QByteArrayView cell)
{
    switch (f.type) {
    case FieldType::Int:
        // An unsigned field reads the same eight bytes as quint64, so a stored -1 comes back as
        // 18446744073709551615.
        if (f.isUnsigned)
            return QVariant::fromValue(static_cast<quint64>(readInt(cell)));
        return QVariant::fromValue(readInt(cell));
    case FieldType::Bool:
        return readInt(cell) != 0;
    case FieldType::Double:
        return readDouble(cell);
    case FieldType::Decimal:
        // The decimal's text is parsed into a double, so digits beyond a double's precision do not
        // survive.
        return QString::fromLatin1(cell.data(), cell.size()).toDouble();
    case FieldType::Text:
        return QString::fromUtf8(cell);
    case FieldType::Bytes:
        return cell.toByteArray();
    case FieldType::Date: {
        const TimeParts t = unpackTime(cell);
        return QDate(t.year, t.month, t.day); // a zero date gives an invalid QDate
    }
    case FieldType::DateTime: {
        const TimeParts t = unpackTime(cell);
        return QDateTime(QDate(t.year, t.month, t.day),
                         QTime(t.hour, t.minute, t.second, t.microsecond / 1000));
    }
    case FieldType::Time: {
        const TimeParts t = unpackTime(cell);
        // A negative time, or one of 24 hours or more, has no QTime. It comes back as its text
        // instead, such as "-01:30:00" or "25:00:00".
        if (t.negative || t.hour > 23)
            return toString(f, cell);
        return QTime(t.hour, t.minute, t.second, t.microsecond / 1000);
    }
    }
    return {};
}

QString toString(const FieldInfo& f, QByteArrayView cell)
{
    switch (f.type) {
    case FieldType::Int:
        if (f.isUnsigned)
            return QString::number(static_cast<quint64>(readInt(cell)));
        return QString::number(readInt(cell));
    case FieldType::Bool:
        return readInt(cell) ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Double:
        return QString::number(readDouble(cell), 'g', 15);
    case FieldType::Decimal:
    case FieldType::Text:
    case FieldType::Bytes:
        return QString::fromUtf8(cell);
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        char text[40];
        // Uses the same putTimeText as the grid writers, so both paths give the same text for a
        // date cell.
        const char* end = putTimeText(unpackTime(cell), f.type, text);
        return QString::fromLatin1(text, end - text);
    }
    }
    return {};
}

namespace {

// Room for n characters in out: its own buffer when nothing else holds it.
char16_t* room(QString& out, qsizetype n)
{
    if (!out.isDetached())
        out = QString();
    out.resize(n);
    return reinterpret_cast<char16_t*>(out.data());
}

// A text written to a buffer of its own first, then into out at its exact size.
void assign(QString& out, const char16_t* text, qsizetype n)
{
    std::memcpy(room(out, n), text, static_cast<size_t>(n) * sizeof(char16_t));
}

// An empty text (not a null one), also for a fixed-size kind whose cell is not the size it keeps.
void setEmpty(QString& out)
{
    // fromRawData over a static array gives a non-null empty text without allocating.
    static const QChar nothing[1] = {};
    out = QString::fromRawData(nothing, 0);
}

// Digits go backwards from the end of a 21-unit buffer, enough for 20 digits or 19 and a sign.
// Negating in unsigned arithmetic handles the lowest qint64: -9223372036854775808 becomes
// 9223372036854775808 with no overflow, and the sign is added afterwards.
template <bool Unsigned> void writeInt(QByteArrayView cell, QString& out)
{
    if (cell.size() != static_cast<qsizetype>(sizeof(qint64)))
        return setEmpty(out);
    const qint64 v = readInt(cell);
    char16_t text[21];
    char16_t* end = text + 21;
    char16_t* p = end;
    quint64 u = Unsigned || v >= 0 ? static_cast<quint64>(v) : 0 - static_cast<quint64>(v);
    do {
        *--p = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (!Unsigned && v < 0)
        *--p = u'-';
    assign(out, p, end - p);
}

void writeBool(QByteArrayView cell, QString& out)
{
    if (cell.size() != static_cast<qsizetype>(sizeof(qint64)))
        return setEmpty(out);
    *room(out, 1) = readInt(cell) ? u'1' : u'0';
}

// doubleText writes only ASCII, so each byte widens to one UTF-16 unit as it is.
void writeDouble(QByteArrayView cell, QString& out)
{
    if (cell.size() != static_cast<qsizetype>(sizeof(double)))
        return setEmpty(out);
    char text[40];
    const qsizetype n = doubleText(readDouble(cell), text);
    char16_t* p = room(out, n);
    for (qsizetype i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(text[i]);
}

// Widens plain ASCII into p and tells whether it was; stops at the first byte that is not.
bool widenAscii(const unsigned char* in, qsizetype n, char16_t* p)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < n; ++i) {
        if (in[i] & 0x80)
            return false;
        p[i] = in[i];
    }
    return true;
}

// Room for n units is enough, since UTF-8 never decodes to more UTF-16 units than it has bytes.
// Pure ASCII is finished by widenAscii. Anything else is decoded again over the same buffer from
// its start, and out is shrunk to the decoded length.
void writeUtf8(QByteArrayView cell, QString& out)
{
    const qsizetype n = cell.size();
    if (n == 0)
        return setEmpty(out);
    char16_t* p = room(out, n);
    if (widenAscii(reinterpret_cast<const unsigned char*>(cell.data()), n, p))
        return;
    // As QString::fromUtf8 decodes it: invalid bytes become replacement characters, a byte-order mark
    // at the start is dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(p), cell);
    out.resize(reinterpret_cast<char16_t*>(end) - p);
}

template <FieldType Kind> void writeTime(QByteArrayView cell, QString& out)
{
    // A cell of the wrong size gives an empty text instead of parts read from too few bytes.
    if (cell.size() != kPackedTimeSize)
        return setEmpty(out);
    char16_t text[40];
    assign(out, text, putTimeText(unpackTime(cell), Kind, text) - text);
}

} // namespace

// The writer is picked once per field, so the work per cell is a plain call with no switch on the
// field's kind.
TextWriter textWriter(const FieldInfo& f)
{
    switch (f.type) {
    case FieldType::Int:
        return f.isUnsigned ? &writeInt<true> : &writeInt<false>;
    case FieldType::Bool:
        return &writeBool;
    case FieldType::Double:
        return &writeDouble;
    case FieldType::Decimal:
    case FieldType::Text:
    case FieldType::Bytes:
        return &writeUtf8;
    case FieldType::Date:
        return &writeTime<FieldType::Date>;
    case FieldType::DateTime:
        return &writeTime<FieldType::DateTime>;
    case FieldType::Time:
        return &writeTime<FieldType::Time>;
    }
    return &writeUtf8;
}

// Ints and Booleans are read directly, and doubles are rounded. Other kinds go through toVariant
// and variantToInt64, so a decimal "12.6" gives 13 and text that is not a number throws.
qint64 toInt64(const FieldInfo& f, QByteArrayView cell)
{
    switch (f.type) {
    case FieldType::Int:
    case FieldType::Bool:
        return readInt(cell);
    case FieldType::Double:
        return qRound64(readDouble(cell));
    default:
        return variantToInt64(toVariant(f, cell), f.name);
    }
}

// Kinds other than Int, Bool and Double parse the cell's text, so a decimal "3.75" gives 3.75 and
// a date cell throws.
double toDouble(const FieldInfo& f, QByteArrayView cell)
{
    switch (f.type) {
    case FieldType::Int:
    case FieldType::Bool:
        return f.isUnsigned ? static_cast<double>(static_cast<quint64>(readInt(cell)))
                            : static_cast<double>(readInt(cell));
    case FieldType::Double:
        return readDouble(cell);
    default:
        return variantToDouble(toString(f, cell), f.name);
    }
}

bool toBool(const FieldInfo& f, QByteArrayView cell)
{
    if (f.type == FieldType::Int || f.type == FieldType::Bool)
        return readInt(cell) != 0;
    return variantToBool(toVariant(f, cell), f.name);
}

// Through toVariant, so a Time cell comes back on 1899-12-30 and a Date cell at the start of its
// day.
QDateTime toDateTime(const FieldInfo& f, QByteArrayView cell)
{
    return variantToDateTime(toVariant(f, cell), f.name);
}

// Text kinds return the stored bytes unchanged; others return their text in UTF-8, so an Int cell
// holding 42 gives "42".
QByteArray toBytes(const FieldInfo& f, QByteArrayView cell)
{
    if (f.type == FieldType::Text || f.type == FieldType::Bytes || f.type == FieldType::Decimal)
        return cell.toByteArray();
    return toString(f, cell).toUtf8();
}

// Null gives a null text. Doubles are written with 15 significant digits, and dates and times as
// yyyy-MM-dd, yyyy-MM-dd HH:mm:ss and HH:mm:ss.
QString variantToString(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Null gives 0. Text is tried as a whole number and then as a decimal, so "12.6" gives 13 and
// "abc" throws.
qint64 variantToInt64(const QVariant& v, const QString& fieldName)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok); // a DECIMAL's text
        if (ok)
            return qRound64(d);
        badValue(fieldName, v, "integer");
    }
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            badValue(fieldName, v, "integer");
        return n;
    }
    }
}

double variantToDouble(const QVariant& v, const QString& fieldName)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d =
        v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        badValue(fieldName, v, "number");
    return d;
}

// Null gives false. Text is trimmed and lower-cased before it is matched, so "Yes" gives true, "
// no " and "" give false, and "maybe" throws. Numbers are true when they are not zero.
bool variantToBool(const QVariant& v, const QString& fieldName)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t") ||
            s == QLatin1String("y") || s == QLatin1String("yes"))
            return true;
        if (s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") ||
            s == QLatin1String("f") || s == QLatin1String("n") || s == QLatin1String("no"))
            return false;
        badValue(fieldName, v, "Boolean");
    }
    if (v.typeId() == QMetaType::Double)
        return v.toDouble() != 0;
    return v.toLongLong() != 0;
}

// Null and blank text give an invalid QDateTime. A QTime is placed on 1899-12-30, a QDate at the
// start of its day, and text that no format fits throws.
QDateTime variantToDateTime(const QVariant& v, const QString& fieldName)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: {
        const QDateTime d = parseDateTime(v.toString());
        if (!d.isValid() && !v.toString().trimmed().isEmpty())
            badValue(fieldName, v, "date");
        return d;
    }
    }
}

// Bool counts as a number here, while numeric text does not.
bool holdsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace db::codec
