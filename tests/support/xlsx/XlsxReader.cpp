/*
 * Reads the first worksheet of an XLSX file into a map of cells keyed by reference. The
 * constructor reads the whole file, and unzip walks the zip central directory to unpack each entry
 * into m_parts. readSheet runs only when no error has been set. It gathers shared strings and the
 * style-to-number-format table, then visits each c element of sheet1.xml, resolves its text and
 * format, and widens the row and column counts.
 */
#include "XlsxReader.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>
#include <zlib.h>

namespace zuk::test {

namespace {

// Reads four bytes at the offset as little-endian; the caller keeps the offset within the array.
quint32 le32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    // For example, the bytes 0x50 0x4B 0x05 0x06 give 0x06054b50.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

QByteArray inflateRaw(const QByteArray& in, quint32 size)
{
    // The output is sized to the uncompressed size from the directory and filled by one inflate
    // call with Z_FINISH.
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    // A negative window size selects raw deflate without a zlib header, which is how zip stores
    // deflated entries.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Anything short of a complete stream gives an empty array, which fails unzip's size check for
    // any entry with content.
    return rc == Z_STREAM_END ? out : QByteArray();
}

// "BC12" -> column 2 (1-based), row 12.
std::pair<int, int> splitRef(const QString& ref)
{
    int column = 0, i = 0;
    // Letters are read as base 26 with A as 1: for "BC12", column is 2, then 2*26+3 = 55; the row
    // is 12.
    while (i < ref.size() && ref[i].isLetter())
        column = column * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    return {column, ref.mid(i).toInt()};
}

QString columnName(int column)
{
    QString name;
    // This is the inverse of splitRef: 55 gives (54%26)=2 as 'C', then column 2 gives 'B', then 0
    // stops, so the result is "BC".
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar('A' + (column - 1) % 26));
    return name;
}

// Text of <si> or <is>: every <t> inside, joined.
QString richText(QXmlStreamReader& xml, const QString& end)
{
    QString text;
    while (!xml.atEnd()) {
        // The loop stops at the first end element named end, so t elements inside runs are
        // collected too.
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

const QHash<int, QString>& builtInFormats()
{
    // Only these ids are known; any other id without a numFmt of its own falls back to General in
    // readSheet.
    static const QHash<int, QString> formats{
        {0, QStringLiteral("General")},     {1, QStringLiteral("0")},        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},       {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yy")},
        {22, QStringLiteral("m/d/yy h:mm")}};
    return formats;
}

} // namespace

XlsxReader::XlsxReader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    unzip(file.readAll());
    if (isValid())
        readSheet();
}

void XlsxReader::unzip(const QByteArray& zip)
{
    qsizetype end = -1;
    // The end-of-central-directory record is at least 22 bytes long. Scanning backwards from there
    // finds it even when an archive comment follows it.
    for (qsizetype at = zip.size() - 22; at >= 0; --at)
        if (le32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0) {
        m_error = QStringLiteral("not a zip file");
        return;
    }
    // The entry count is at offset 10 of the record, and the central directory's start offset is
    // at 16.
    const int entries = le16(zip, end + 10);
    qsizetype at = le32(zip, end + 16);
    for (int e = 0; e < entries; ++e) {
        // Each central entry has 46 fixed bytes, followed by its name, extra field and comment.
        if (at + 46 > zip.size() || le32(zip, at) != 0x02014b50) {
            m_error = QStringLiteral("damaged central directory");
            return;
        }
        const int method = le16(zip, at + 10);
        const quint32 packed = le32(zip, at + 20), size = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28), extra = le16(zip, at + 30), comment = le16(zip, at + 32);
        const qsizetype local = le32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;
        // A local header has 30 fixed bytes. Its own name and extra lengths, at 26 and 28, are
        // read again because they may differ from the central entry's.
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        const QByteArray raw = zip.mid(data, packed);
        // Method 0 is stored and 8 is deflated; any other method yields empty bytes, which fail
        // the size check for a non-empty entry.
        const QByteArray bytes = method == 0 ? raw : method == 8 ? inflateRaw(raw, size) : QByteArray();
        if (bytes.size() != qsizetype(size)) {
            m_error = QStringLiteral("cannot unpack %1").arg(name);
            return;
        }
        m_parts.insert(name, bytes);
    }
}

void XlsxReader::readSheet()
{
    QStringList shared;
    {
        // A missing part gives an empty reader, so a workbook without shared strings leaves the
        // list empty.
        QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared << richText(xml, QStringLiteral("si"));
        }
    }
    QHash<int, QString> formats = builtInFormats();
    // Only xf elements inside cellXfs count, because cellStyleXfs holds xf elements too; a cell's
    // s attribute indexes this list.
    QList<int> styleFormat; // cellXfs index -> numFmtId
    {
        QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // Custom numFmt entries are added to the built-in table and replace a built-in entry
            // with the same id.
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                formats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                               xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
                styleFormat << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    const QByteArray sheet = part(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet.isEmpty()) {
        m_error = QStringLiteral("no first sheet");
        return;
    }
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
            continue;
        const QString ref = xml.attributes().value(QLatin1String("r")).toString();
        XlsxCell cell;
        cell.type = xml.attributes().value(QLatin1String("t")).toString();
        // A cell without s gets 0 here, so it uses the first cellXfs entry.
        const int style = xml.attributes().value(QLatin1String("s")).toInt();
        // A style index or format id that is not found gives General.
        cell.numberFormat = formats.value(styleFormat.value(style, 0), QStringLiteral("General"));
        // This reads up to the cell's own end tag, taking the value from v or from the text of an
        // inline is element.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                cell.value = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
                cell.value = richText(xml, QStringLiteral("is"));
            else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
        }
        // A shared-string index out of range leaves an empty value.
        if (cell.type == QLatin1String("s"))
            cell.value = shared.value(cell.value.toInt());
        const auto [column, row] = splitRef(ref);
        m_rows = std::max(m_rows, row);
        m_columns = std::max(m_columns, column);
        m_cells.insert(ref, cell);
    }
    // Only the sheet reader's XML error is kept; errors in the shared strings or styles are not
    // recorded.
    if (xml.hasError())
        m_error = xml.errorString();
}

QStringList XlsxReader::row(int number) const
{
    QStringList values;
    // The row is padded to m_columns, the widest column seen in any row; missing cells give empty
    // strings.
    for (int c = 1; c <= m_columns; ++c)
        values << cell(columnName(c) + QString::number(number)).value;
    return values;
}

} // namespace zuk::test
