/*
 * Checks codec::textWriter, which writes a raw cell into a reusable QString, against
 * codec::toString for every field kind. cases() builds cells as the codec reads them: 64-bit
 * integers and doubles as their native bytes, text and decimals as raw bytes, including malformed
 * UTF-8, and dates and times through codec::packTime. One writer and one buffer serve many cells,
 * so the tests also check that no stale value survives a write. They also check that a copy of an
 * earlier result is left unchanged and that an unshared buffer is reused in place.
 */
#include "db/CellCodec.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>
#include <limits>

using namespace db;

namespace {

// Builds a field with a fixed name; the tests vary only its type and signedness.
FieldInfo fieldOf(FieldType type, bool isUnsigned = false)
{
    FieldInfo f;
    f.name = QStringLiteral("f");
    f.type = type;
    f.isUnsigned = isUnsigned;
    return f;
}

// Packs the time parts into a buffer of kPackedTimeSize bytes.
QByteArray packed(const codec::TimeParts& t)
{
    QByteArray out(codec::kPackedTimeSize, Qt::Uninitialized);
    codec::packTime(t, out.data());
    return out;
}

QByteArray int64Cell(qint64 v)
{
    // Copies the value's bytes in the machine's byte order, giving an 8-byte cell.
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

QByteArray doubleCell(double v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Case
{
    const char* what;
    FieldInfo field;
    QByteArray cell;
};

QList<Case> cases()
{
    QList<Case> c;
    // Zero, small, negative and large values and both extremes of qint64, as Int cells.
    for (const qint64 v : {qint64(0), qint64(7), qint64(-1), qint64(1234567890123),
                           std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
        c << Case{"int", fieldOf(FieldType::Int), int64Cell(v)};
    c << Case{"unsigned", fieldOf(FieldType::Int, true), int64Cell(-1)}; // 18446744073709551615
    c << Case{"bool", fieldOf(FieldType::Bool), int64Cell(1)}
      << Case{"bool", fieldOf(FieldType::Bool), int64Cell(0)};
    // Doubles covering signed zero, sums not exact in binary, both sides of 1e15 and 1e16, tiny
    // and huge magnitudes down to the smallest subnormal, both infinities, NaN and plain round
    // values.
    for (const double v : {0.0,
                           -0.0,
                           0.1,
                           0.1 + 0.2,
                           1.0 / 3,
                           -2.5,
                           1e15,
                           1e16,
                           123456789012345678.0,
                           1e-5,
                           1.5e-7,
                           1e300,
                           -1e-300,
                           5e-324,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           3.14159265358979,
                           100.0,
                           1234567.0})
        c << Case{"double", fieldOf(FieldType::Double), doubleCell(v)};
    // Texts covering the empty string, ASCII around 8 and 16 bytes long, multi-byte characters, a
    // byte-order mark at the start and inside, and malformed bytes in the middle and at the end.
    for (const char* t :
         {"", "a", "plain ASCII text that runs longer than eight bytes", "12345678", "more than sixteen ASCII bytes, then \xc3\xa9 and more", "Crème brûlée",
          "ends in ß", "\xe2\x82\xac 12,50", "mixed \xf0\x9f\x98\x80 emoji then ASCII",
          "\xef\xbb\xbf"
          "after a byte-order mark",
          "a mark \xef\xbb\xbf inside", "bad \xff byte", "cut \xe2\x82"})
        c << Case{"text", fieldOf(FieldType::Text), QByteArray(t)};
    c << Case{"decimal", fieldOf(FieldType::Decimal), QByteArray("-1234.50")};
    c << Case{"bytes", fieldOf(FieldType::Bytes), QByteArray("\x01\x02zz", 4)};
    codec::TimeParts d;
    d.year = 2024;
    d.month = 3;
    d.day = 9;
    c << Case{"date", fieldOf(FieldType::Date), packed(d)};
    // A default-constructed TimeParts gives the zero date.
    c << Case{"zero date", fieldOf(FieldType::Date), packed({})};
    codec::TimeParts dt = d;
    dt.hour = 23;
    dt.minute = 5;
    dt.second = 7;
    c << Case{"datetime", fieldOf(FieldType::DateTime), packed(dt)};
    dt.microsecond = 120;
    c << Case{"datetime with microseconds", fieldOf(FieldType::DateTime), packed(dt)};
    codec::TimeParts longTime;
    longTime.hour = 838;
    longTime.minute = 59;
    longTime.second = 59;
    longTime.negative = true;
    // An hour count past 24 with the negative flag, as a Time field.
    c << Case{"negative long time", fieldOf(FieldType::Time), packed(longTime)};
    return c;
}

TEST(CellTextTest, WritesWhatToStringGivesForEveryKind)
{
    QString out;
    for (const Case& c : cases()) {
        // out is reused across every case, so each write must replace the previous text in full.
        codec::textWriter(c.field)(c.cell, out);
        EXPECT_EQ(out, codec::toString(c.field, c.cell)) << c.what << " " << c.cell.toHex().constData();
        EXPECT_FALSE(out.isNull()) << c.what; // a stored cell is never NULL, also when empty
    }
}

TEST(CellTextTest, LeavesATextHeldElsewhereAsItWas)
{
    const FieldInfo text = fieldOf(FieldType::Text);
    const codec::TextWriter write = codec::textWriter(text);
    QString buffer;
    write("first value, a long one", buffer);
    // The copy shares the buffer's storage, so the next write must leave held unchanged.
    const QString held = buffer; // a view keeps it
    write("second", buffer);
    EXPECT_EQ(held, QStringLiteral("first value, a long one"));
    EXPECT_EQ(buffer, QStringLiteral("second"));

    // Let go of, the buffer is written again in place.
    const QChar* before = buffer.constData();
    write("third", buffer);
    EXPECT_EQ(buffer, QStringLiteral("third"));
    // The second write already detached buffer from held, so buffer owns its storage alone and the
    // third write reuses it: the data pointer does not move.
    EXPECT_EQ(buffer.constData(), before);
}

TEST(CellTextTest, ACellOfTheWrongSizeGivesAnEmptyText)
{
    QString out = QStringLiteral("stale");
    for (const FieldType t : {FieldType::Int, FieldType::Bool, FieldType::Double, FieldType::Date,
                              FieldType::DateTime, FieldType::Time}) {
        // A two-byte cell fits none of these fixed-size kinds, so each write clears out, which
        // starts as stale text.
        codec::textWriter(fieldOf(t))(QByteArrayView("ab"), out);
        EXPECT_TRUE(out.isEmpty());
    }
}

} // namespace
