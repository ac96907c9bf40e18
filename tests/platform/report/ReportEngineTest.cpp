// The banded report renderer: layout model, paging, Code 39 bars, PDF and the preview.

#include "report/Code39.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ReportPainter.h"
#include "report/ReportPreview.h"

#include "DialogResponder.h"
#include "TestFonts.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using zuk::test::DialogResponder;

namespace {

// Builds a TextStyle that differs from the default only in point size, so each test states just
// the size it measures.
TextStyle style(double points)
{
    TextStyle s;
    s.pointSize = points;
    return s;
}

// Makes a data field whose element name is also the row key it prints. The lambda captures the
// name by value, so the element can outlive this call.
Element rowText(const QString& field, const QRectF& rect, double points = 11)
{
    return Element::field(field, rect, [field](const BandContext& c) { return c.text(field); }, style(points));
}

// Numbers the rows from 1, so n runs 1..count and the sum of n over all rows is count*(count+1)/2,
// e.g. 5050 for 100 rows. The empty second member gives each row no children, and a count of 0
// gives no rows at all.
QList<ReportRow> numbered(int count, const QString& prefix = QStringLiteral("Row "))
{
    QList<ReportRow> rows;
    for (int i = 1; i <= count; ++i)
        rows << ReportRow{{{QStringLiteral("n"), i}, {QStringLiteral("name"), prefix + QString::number(i)}}, {}};
    return rows;
}

// A page header with a title, a repeated heading, one 6 mm row per record, a footer line.
ReportDefinition listing(int rows)
{
    ReportDefinition d;
    d.title = QStringLiteral("Listing");
    d.pageHeader.height = 20;
    d.pageHeader.elements = {Element::label(QRectF(0, 0, 100, 10), QStringLiteral("Listing"), style(20))
                                 .named(QStringLiteral("title"))};
    Band heading;
    heading.height = 8;
    // repeatOnEachPage is what puts this group heading on every page, which the flow test checks
    // page by page.
    heading.repeatOnEachPage = true;
    heading.elements = {Element::label(QRectF(0, 0, 50, 6), QStringLiteral("Name"), style(12))
                            .named(QStringLiteral("heading"))};
    d.groupHeaders = {heading};
    d.detail.height = 6;
    d.detail.elements = {rowText(QStringLiteral("name"), QRectF(0, 0.5, 100, 5))};
    Band footer;
    footer.height = 8;
    // The footer's text comes from c.sum("n") over the whole group, so it shows the group total
    // and not a value from one row.
    footer.elements = {Element::field(QStringLiteral("total"), QRectF(0, 1, 100, 6),
                                      [](const BandContext& c) { return QString::number(c.sum("n")); },
                                      style(11))};
    d.groupFooters = {footer};
    d.pageFooter.height = 4;
    d.pageFooter.elements = {Element::hline(2, 0, 197.3).named(QStringLiteral("footline"))};
    d.rows = numbered(rows);
    return d;
}

// Collects the text of every "name" item in page order, so tests can check that no row is lost,
// duplicated or reordered across page breaks.
QStringList names(const ReportLayout& layout)
{
    QStringList all;
    for (const LayoutPage& page : layout.pages)
        for (const LayoutItem* item : page.named(QStringLiteral("name")))
            all << item->text();
    return all;
}

} // namespace

// 6.35 mm is the page margin that the layout adds to every element's offset, as the memo's left
// edge shows. The other expected positions are built from it.
TEST(ReportEngine, TextGrowsAtItsLineBreaksAndPushesWhatIsBelow)
{
    ReportDefinition d;
    d.detail.height = 20;
    d.detail.elements = {
        Element::field(QStringLiteral("memo"), QRectF(0, 0, 150, 5),
                       [](const BandContext&) { return QStringLiteral("one\rtwo\r\nthree\nfour"); }, style(11))
            .growing(),
        Element::label(QRectF(0, 6, 50, 5), QStringLiteral("below"), style(11)).named(QStringLiteral("below")),
        Element::label(QRectF(100, 10, 50, 5), QStringLiteral("fixed"), style(11)).named(QStringLiteral("after")),
    };
    d.rows = numbered(1);
    const ReportLayout layout = layOut(d);
    ASSERT_EQ(layout.pages.size(), 1);
    const LayoutPage& page = layout.pages[0];
    const LayoutItem* memo = page.first(QStringLiteral("memo"));
    ASSERT_NE(memo, nullptr);
    // "\r", "\r\n" and "\n" each count as a single break, so the text splits into exactly four
    // lines with no empty line between "two" and "three".
    EXPECT_EQ(memo->lines, (QStringList{"one", "two", "three", "four"}));
    // The expected heights assume the 11 pt font resolves to Liberation Sans. Asserting this first
    // means a font fallback fails here and does not show up later as a height mismatch.
    ASSERT_TRUE(zuk::test::setIn(fontFor(style(11)), "Liberation Sans")); // Arial's metrics
    const double lh = lineHeightMm(style(11));
    // Worked example: 11 pt is 11*25.4/72 ≈ 3.88 mm, and times 1.15 that is ≈ 4.47 mm per line.
    EXPECT_NEAR(lh, 11 * 25.4 / 72 * 1.15, 0.3); // about 1.15 em
    EXPECT_NEAR(memo->rect.height(), 4 * lh, 0.01);
    // Four lines of ≈ 4.47 mm make the memo ≈ 17.87 mm tall inside a 5 mm frame, so everything
    // laid out below it shifts down by ≈ 12.87 mm.
    const double growth = 4 * lh - 5;
    // Both below the growing text move down by its growth, the margin kept.
    EXPECT_NEAR(page.first(QStringLiteral("below"))->rect.top(), 6.35 + 6 + growth, 0.01);
    EXPECT_NEAR(page.first(QStringLiteral("after"))->rect.top(), 6.35 + 10 + growth, 0.01);
    EXPECT_NEAR(memo->rect.left(), 6.35, 0.01);

    // A fixed text keeps its height: smaller down to the floor, then a visible mark on the last line.
    d.detail.elements[0].grow = false;
    // This reuses the same definition, so the grow flag is the only difference from the first
    // layout.
    const LayoutPage fixed = layOut(d).pages[0];
    const LayoutItem* cut = fixed.first(QStringLiteral("memo"));
    // At the 6 pt floor a line is ≈ 6*25.4/72*1.15 ≈ 2.43 mm. Two lines (≈ 4.87 mm) fit the 5 mm
    // frame but a third does not, so the second line carries the ellipsis.
    EXPECT_EQ(cut->style.pointSize, 6);
    EXPECT_EQ(cut->lines, (QStringList{"one", QStringLiteral("two\u2026")}));
    // A fixed text does not grow, so the label below it keeps its designed offset.
    EXPECT_NEAR(fixed.first(QStringLiteral("below"))->rect.top(), 6.35 + 6, 0.01);
}

// A fixed one-line field never drops text silently: a text that fits stays as it is, a longer one
// is set smaller until it fits (a 20-character serial, a 25-character reference), and one that does
// not fit even at the floor ends in a mark.
TEST(ReportEngine, AFixedFieldShrinksItsTextToFitElseMarksTheCut)
{
    const struct
    {
        const char* text;
        double width; // mm
        bool whole;   // printed whole on one line
    } cases[] = {
        {"SN0001", 52, true},
        {"SN2026ABCD0001XYZQWE", 52, true},
        {"PO-2026-ABCDEFGHIJ-123456", 48, true},
        {"Benelux Wholesale Partners", 48, true},
        {"An address line far too long for its field even in the smallest letters the form allows", 20, false},
    };
    for (const auto& c : cases) {
        // All cases share one test body, so SCOPED_TRACE labels each failure with the text that
        // caused it.
        SCOPED_TRACE(c.text);
        ReportDefinition d;
        d.detail.height = 6;
        const QString text = QString::fromUtf8(c.text);
        d.detail.elements = {Element::field(QStringLiteral("f"), QRectF(0, 0, c.width, 5),
                                            [text](const BandContext&) { return text; }, style(12))};
        d.rows = numbered(1);
        const LayoutItem* item = layOut(d).pages[0].first(QStringLiteral("f"));
        ASSERT_NE(item, nullptr);
        // Every line must fit the field's width when measured at the style actually used; the 0.01
        // mm allows for rounding.
        for (const QString& line : item->lines)
            EXPECT_LE(textWidthMm(line, item->style), c.width + 0.01) << line.toStdString();
        // Line count times line height is the height the text uses, so shrinking must also keep
        // the text within the 5 mm frame.
        EXPECT_LE(item->lines.size() * item->lineHeight, 5 + 0.01);
        EXPECT_GE(item->style.pointSize, 6);
        if (c.whole) {
            EXPECT_EQ(item->lines, QStringList{text});
        } else {
            EXPECT_EQ(item->style.pointSize, 6);
            EXPECT_TRUE(item->lines.last().endsWith(QStringLiteral("\u2026"))) << item->text().toStdString();
            EXPECT_TRUE(text.startsWith(item->lines.first()));
        }
        // Only what does not fit is set smaller.
        EXPECT_EQ(item->style.pointSize == 12, textWidthMm(text, style(12)) <= c.width);
    }
}

// A figure (amount, count, date) is never wrapped or cut: in a field too narrow for it, fixed or
// growing, it is set smaller on one line, below the floor of other texts if it must.
TEST(ReportEngine, AFigureIsPrintedWholeOnOneLine)
{
    const struct
    {
        const char* text;
        double width; // mm
        bool grow;
    } cases[] = {
        {"1,234,567", 40, false},
        {"1,234,567", 8, false},
        {"€ 9,999,999.00", 12, true},
        {"-€1,234,567.89", 6, false},
        {"14-12-2026 15:30", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // This guards the premise of the test. Each case must be recognised as a figure, or the
        // one-line rule would not apply to it.
        ASSERT_TRUE(isFigure(text));
        ReportDefinition d;
        d.detail.height = 6;
        Element field = Element::field(QStringLiteral("f"), QRectF(0, 0, c.width, 5),
                                       [text](const BandContext&) { return text; }, style(11));
        if (c.grow)
            field.growing();
        d.detail.elements = {field};
        d.rows = numbered(1);
        const LayoutItem* item = layOut(d).pages[0].first(QStringLiteral("f"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->lines, QStringList{text});
        EXPECT_LE(textWidthMm(text, item->style), c.width + 0.01);
        // The same both-ways check as for plain texts, at the 11 pt start size. No lower bound is
        // checked, because a figure may go below the floor.
        EXPECT_EQ(item->style.pointSize == 11, textWidthMm(text, style(11)) <= c.width);
    }
    // A word, an abbreviation, an empty string, a serial that mixes letters and digits, and a long
    // run of spaced numbers are all rejected as figures. They keep the ordinary wrap and cut
    // rules.
    for (const char* text : {"Dock 4", "N/A", "", "SN2026ABCD", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"})
        EXPECT_FALSE(isFigure(QString::fromUtf8(text))) << text;
}

// Blank room at the foot of a band that does not fit takes no page of its own.
TEST(ReportEngine, ABandsBlankFootMakesNoPageOfItsOwn)
{
    ReportDefinition d;
    d.detail.height = 150;
    d.detail.keepTogether = false;
    // The memo grows by ≈ 218 mm (50 lines of ≈ 4.47 mm, less its 5 mm frame), so the band becomes
    // taller than a page. keepTogether is off, which lets the band split instead of moving whole.
    d.detail.elements = {
        Element::field(QStringLiteral("memo"), QRectF(0, 0, 100, 5),
                       [](const BandContext&) { return QString(QStringLiteral("line\n")).repeated(50).chopped(1); },
                       style(11))
            .growing(),
    };
    d.rows = numbered(1);
    const ReportLayout layout = layOut(d);
    ASSERT_EQ(layout.pages.size(), 1);
    // All 50 lines land on the single page, so only the band's empty foot overflows, and that part
    // is dropped rather than moved to a new page.
    EXPECT_EQ(layout.pages[0].first(QStringLiteral("memo"))->lines.size(), 50);
}

TEST(ReportEngine, RowsFlowOverPagesWithHeadersRepeatedAndTheFooterLast)
{
    const ReportLayout layout = layOut(listing(100));
    ASSERT_GT(layout.pages.size(), 2);
    // The list of names is gathered across all pages. Its size and its first and last entries show
    // that the rows were split over pages in order, with none lost or repeated.
    EXPECT_EQ(names(layout).size(), 100);
    EXPECT_EQ(names(layout).first(), QStringLiteral("Row 1"));
    EXPECT_EQ(names(layout).last(), QStringLiteral("Row 100"));
    // Worked example: the A4 height of 297 mm, less the 6.35 mm bottom margin and the 4 mm page
    // footer, gives 286.65 mm, the lowest edge any row may reach.
    const double bottom = 297 - 6.35 - 4;
    for (const LayoutPage& page : layout.pages) {
        EXPECT_EQ(page.named(QStringLiteral("title")).size(), 1);
        EXPECT_EQ(page.named(QStringLiteral("heading")).size(), 1);
        ASSERT_EQ(page.named(QStringLiteral("footline")).size(), 1);
        // The footline sits 2 mm down into the page footer, at 288.65 mm, on every page.
        EXPECT_NEAR(page.first(QStringLiteral("footline"))->rect.top(), bottom + 2, 0.01);
        // The heading under the title, every row under the heading and above the page footer.
        const double headingTop = page.first(QStringLiteral("heading"))->rect.top();
        // The heading sits directly under the 20 mm page header on every page, continuation pages
        // included: 6.35 + 20 = 26.35 mm.
        EXPECT_NEAR(headingTop, 6.35 + 20, 0.01);
        for (const LayoutItem* row : page.named(QStringLiteral("name"))) {
            EXPECT_GT(row->rect.top(), headingTop);
            EXPECT_LE(row->rect.bottom(), bottom + 0.01);
        }
    }
    // The sum of the group's rows, once, on the last page.
    EXPECT_EQ(layout.pages.last().first(QStringLiteral("total"))->text(), QStringLiteral("5050"));
    // Counting totals over all pages shows that the group footer, unlike the heading, is never
    // repeated.
    int totals = 0;
    for (const LayoutPage& page : layout.pages)
        totals += page.named(QStringLiteral("total")).size();
    EXPECT_EQ(totals, 1);

    // Without rows the headers and the footer still print.
    const ReportLayout empty = layOut(listing(0));
    // With zero rows the layout still makes one page, and the footer's sum over an empty group is
    // 0.
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_EQ(empty.pages[0].first(QStringLiteral("total"))->text(), QStringLiteral("0"));
}

TEST(ReportEngine, GroupsFollowTheKey)
{
    ReportDefinition d = listing(6);
    // Integer division maps n = 1, 2, 3 to key 1 and n = 4, 5, 6 to key 2. A change of key starts
    // a new group, and each group brings its own heading and footer.
    d.groupKey = [](const QVariantMap& row) { return (row.value("n").toInt() + 2) / 3; }; // 1-3, 4-6
    // All six rows and both groups fit on the first page, so only that page is inspected.
    const LayoutPage page = layOut(d).pages[0];
    EXPECT_EQ(page.named(QStringLiteral("heading")).size(), 2);
    const auto totals = page.named(QStringLiteral("total"));
    ASSERT_EQ(totals.size(), 2);
    // 1+2+3 = 6 and 4+5+6 = 15, so each total covers only its own group's rows.
    EXPECT_EQ(totals[0]->text(), QStringLiteral("6"));
    EXPECT_EQ(totals[1]->text(), QStringLiteral("15"));
}

TEST(ReportEngine, AKeptWholeTextMovesToTheNextPageWithItsHeadingAndOthersBreakBetweenLines)
{
    // Rows up to near the foot of the first page, then a footer of two long texts.
    QString longText;
    for (int i = 1; i <= 30; ++i)
        longText += QStringLiteral("line %1\r").arg(i);
    // Builds two layouts that differ only in whether the note grows as a whole and is kept with
    // the label above it.
    const auto footerWith = [&](bool whole) {
        ReportDefinition d = listing(38);
        Band footer;
        footer.height = 20;
        // keepTogether is off, so the footer itself may break across pages. Only the note's own
        // flags decide whether it splits.
        footer.keepTogether = false;
        footer.elements = {
            Element::label(QRectF(0, 0, 60, 5), QStringLiteral("Heading"), style(11)).named("heading.note"),
            Element::field(QStringLiteral("note"), QRectF(0, 5.5, 150, 5),
                           [longText](const BandContext&) { return longText; }, style(11))
                .growing(whole),
        };
        // keepWithAbove ties the note to the label above it, so when the note moves to the next
        // page the label moves with it.
        footer.elements[1].keepWithAbove = whole;
        d.groupFooters = {footer};
        return layOut(d);
    };

    const ReportLayout broken = footerWith(false);
    ASSERT_EQ(broken.pages.size(), 2);
    const LayoutItem* head = broken.pages[0].first(QStringLiteral("note"));
    const LayoutItem* tail = broken.pages[1].first(QStringLiteral("note"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    EXPECT_GE(head->lines.size(), 1);
    EXPECT_EQ(head->lines.first(), QStringLiteral("line 1"));
    // Joined, the two parts equal the text's lines after withLineBreaks normalises the CRs. This
    // shows nothing was lost or repeated at the break.
    EXPECT_EQ(head->lines + tail->lines, withLineBreaks(longText).split('\n'));
    // The part left on the first page ends above the page footer, at 286.65 mm.
    EXPECT_LE(head->rect.bottom(), 297 - 6.35 - 4 + 0.01);
    EXPECT_EQ(broken.pages[0].named(QStringLiteral("heading.note")).size(), 1);

    const ReportLayout whole = footerWith(true);
    ASSERT_EQ(whole.pages.size(), 2);
    EXPECT_TRUE(whole.pages[0].named(QStringLiteral("note")).isEmpty());
    // Neither the note nor its label is left behind on the first page.
    EXPECT_TRUE(whole.pages[0].named(QStringLiteral("heading.note")).isEmpty());
    const LayoutItem* note = whole.pages[1].first(QStringLiteral("note"));
    const LayoutItem* heading = whole.pages[1].first(QStringLiteral("heading.note"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(note->lines.size(), 31); // 30 lines and the empty one after the last CR
    // The designed 5.5 mm offset between the label and the note is kept after the move.
    EXPECT_NEAR(note->rect.top() - heading->rect.top(), 5.5, 0.01);
    // The next page starts with the repeated header, then the moved part.
    EXPECT_GT(heading->rect.top(), whole.pages[1].first(QStringLiteral("heading"))->rect.top());
}

TEST(ReportEngine, BandsKeptTogetherMoveWholeAndAKeptWithNextBandTakesItsFirstChild)
{
    ReportDefinition d = listing(0);
    d.detail.height = 6;
    // keepWithNext binds each detail row to the first child band that follows it.
    d.detail.keepWithNext = true;
    d.detail.elements = {rowText(QStringLiteral("name"), QRectF(0, 0.5, 100, 5))};
    d.child.height = 10;
    d.child.elements = {rowText(QStringLiteral("serial"), QRectF(10, 1, 60, 6), 12)};
    ReportRow many{{{QStringLiteral("name"), QStringLiteral("Many")}}, {}};
    for (int i = 1; i <= 40; ++i)
        many.children << QVariantMap{{QStringLiteral("serial"), QStringLiteral("S%1").arg(i)}};
    d.rows = {many};
    const ReportLayout layout = layOut(d);
    // The 40 child bands of 10 mm each come to 400 mm, more than a page, so the children must flow
    // over pages; only each band by itself is kept whole.
    ASSERT_GE(layout.pages.size(), 2);
    int serials = 0;
    for (const LayoutPage& page : layout.pages) {
        serials += page.named(QStringLiteral("serial")).size();
        for (const LayoutItem* s : page.named(QStringLiteral("serial")))
            EXPECT_LE(s->rect.bottom(), 297 - 6.35 - 4 + 0.01);
    }
    EXPECT_EQ(serials, 40);

    // A line near the foot of a page goes over with its first serial number.
    d.rows = numbered(40) << many;
    const ReportLayout pushed = layOut(d);
    const LayoutPage& first = pushed.pages[0];
    EXPECT_FALSE(first.named(QStringLiteral("name")).last()->text() == QStringLiteral("Many"));
    EXPECT_EQ(pushed.pages[1].named(QStringLiteral("name")).first()->text(), QStringLiteral("Many"));
    EXPECT_EQ(pushed.pages[1].named(QStringLiteral("serial")).first()->text(), QStringLiteral("S1"));
}

TEST(ReportEngine, PicturesKeepTheirAspectAndAMissingOneIsLeftOut)
{
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ReportDefinition d;
    d.pageHeader.height = 30;
    d.pageHeader.elements = {
        Element::image(QStringLiteral("logo"), QRectF(0, 0, 60, 25), [wide](const BandContext&) { return wide; }),
        Element::image(QStringLiteral("none"), QRectF(70, 0, 60, 25), [](const BandContext&) { return QImage(); }),
    };
    const LayoutPage page = layOut(d).pages[0];
    const LayoutItem* logo = page.first(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->rect.width(), 60, 0.01);
    EXPECT_NEAR(logo->rect.height(), 15, 0.01);
    // A null image produces no layout item at all, rather than an empty box.
    EXPECT_EQ(page.first(QStringLiteral("none")), nullptr);
}

TEST(Code39, BarsOfAKnownTextAtThreeToOne)
{
    // Bar and space widths, narrow (n) and wide (W), of each character, start and stop included,
    // with a narrow gap between characters.
    const QString start = "nWnnWnWnn", a = "WnnnnWnnW", one = "WnnWnnnnW";
    QList<Barcode::Bar> expected;
    int x = 0;
    // The start/stop pattern appears at both ends and "A1" adds two characters, so four patterns
    // are laid out in all.
    for (const QString& character : {start, a, one, start}) {
        for (int i = 0; i < character.size(); ++i) {
            const int width = character[i] == 'W' ? 3 : 1;
            // Even positions in a pattern are bars and odd positions are spaces. Only bars become
            // entries, but every element advances x.
            if (i % 2 == 0)
                expected << Barcode::Bar{x, width};
            x += width;
        }
        // A one-module narrow gap follows each character, the stop character included.
        x += 1;
    }
    const Barcode code = code39(QStringLiteral("A1"));
    EXPECT_EQ(code.bars, expected);
    // Each pattern has 3 wide and 6 narrow elements, which makes 15 modules, plus a 1-module gap,
    // so 16 in all. Four patterns give 64; minus the gap after the stop, the symbol is 63 modules
    // wide.
    EXPECT_EQ(code.modules, x - 1);
    // Each module is 0.254 mm wide.
    EXPECT_NEAR(code.moduleMm, 0.254, 1e-9);
}

TEST(Code39, WhatItEncodesAndHowWideItIs)
{
    // A 20-character serial: 22 characters of 16 modules, less the last gap.
    const Barcode serial = code39(QStringLiteral("SN-2026/0001.ABC+ 9%"));
    ASSERT_FALSE(serial.isEmpty());
    EXPECT_EQ(serial.modules, 22 * 16 - 1);
    EXPECT_NEAR(serial.widthMm(), 89.154, 0.001);
    // Lowercase letters, an asterisk, a non-ASCII letter and an empty string each give an empty
    // symbol, never a partial one.
    EXPECT_TRUE(code39(QStringLiteral("lower1")).isEmpty());
    EXPECT_TRUE(code39(QStringLiteral("A*B")).isEmpty());
    EXPECT_TRUE(code39(QStringLiteral("ÄB")).isEmpty());
    EXPECT_TRUE(code39(QString()).isEmpty());
    EXPECT_TRUE(isCode39Text(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%")));
    EXPECT_FALSE(isCode39Text(QStringLiteral("abc")));

    // In the layout the field grows to the symbol's width, and the bars are the symbol's.
    ReportDefinition d;
    d.detail.height = 10;
    // The 55 mm frame is narrower than the 89.154 mm symbol. The item widens to the symbol's width
    // but keeps the frame's 8 mm height.
    d.detail.elements = {Element::barcode(QStringLiteral("bars"), QRectF(90, 1, 55, 8),
                                          [serial](const BandContext&) { return serial; })};
    d.rows = numbered(1);
    const ReportLayout layout = layOut(d);
    const LayoutItem* bars = layout.pages[0].first(QStringLiteral("bars"));
    ASSERT_NE(bars, nullptr);
    EXPECT_NEAR(bars->rect.width(), 89.154, 0.001);
    EXPECT_NEAR(bars->rect.height(), 8, 0.001);
    ASSERT_EQ(bars->bars.size(), serial.bars.size());
    // The bars start at the item's left edge (6.35 + 90 mm) and the last bar ends at its right
    // edge, so the bars span the item exactly.
    EXPECT_NEAR(bars->bars.last().right(), bars->rect.right(), 0.001);
    EXPECT_NEAR(bars->bars.first().left(), 6.35 + 90, 0.001);
}

TEST(ReportPainter, PdfHoldsTheTextsOnPagesOfTheReportsPaper)
{
    QTemporaryDir dir;
    ReportDefinition d = listing(100);
    d.orientation = QPageLayout::Landscape;
    const ReportLayout layout = layOut(d);
    // The requested name ends in ".PDF", while the returned path has a lowercase extension.
    // Callers must therefore use the returned path.
    const QString written = exportLayoutToPdf(layout, dir.filePath(QStringLiteral("listing.PDF")));
    EXPECT_EQ(written, dir.filePath(QStringLiteral("listing.pdf")));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(written), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), layout.pages.size());
    // A4 in landscape is 842×595 points; the checks allow 2 points of tolerance.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 842, 2);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 595, 2);
    QString all;
    for (int p = 0; p < pdf.pageCount(); ++p) {
        const QString text = pdf.getAllText(p).text();
        // The page header repeats, so every page's text must contain the title.
        EXPECT_TRUE(text.contains(QStringLiteral("Listing"))) << p;
        all += text + '\n';
    }
    // These samples come from the first rows, the middle and the end of the listing, plus the
    // group total.
    for (const QString name : {"Row 1", "Row 57", "Row 100", "5050"})
        EXPECT_TRUE(all.contains(name)) << name.toStdString();
    // An unwritable target folder raises ReportError rather than returning a path.
    EXPECT_THROW(exportLayoutToPdf(layout, dir.filePath(QStringLiteral("no such folder/x"))), ReportError);
}

TEST(ReportPreview, ShowsOnePageAtATimeAndSavesAPdfFirst)
{
    QTemporaryDir dir;
    const ReportLayout layout = layOut(listing(100));
    QString saved;
    // The responder answers dialogs by object name. The file dialog opens from inside the preview
    // while the preview is still up, so both expectations are registered before showPreview.
    DialogResponder responder;
    responder.expect(QStringLiteral("ReportPreview"), [&](QDialog& d) {
        auto& preview = static_cast<ReportPreview&>(d);
        EXPECT_TRUE(preview.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(preview.zoom(), ReportPreview::Zoom::PageWidth);
        EXPECT_EQ(preview.lblPage->text(), QStringLiteral("Page 1 of %1").arg(layout.pages.size()));
        EXPECT_FALSE(preview.btnPrior->isEnabled());
        // page() counts from 0 while the label counts from 1, so after one step these read 1 and
        // "Page 2".
        preview.btnNext->click();
        EXPECT_EQ(preview.page(), 1);
        EXPECT_EQ(preview.lblPage->text(), QStringLiteral("Page 2 of %1").arg(layout.pages.size()));
        // The page fills the width of the view.
        EXPECT_NEAR(preview.pageView->pixmap().width(), preview.scroll->viewport()->width() - 24, 2);
        // This opens the save dialog, which the second expectation answers. Only after that does
        // the preview close.
        preview.btnSavePdf->click();
        return DialogResponder::clickButton(d, QStringLiteral("Close"));
    });
    responder.expect(QStringLiteral("PdfSaveDialog"), [&](QDialog& d) {
        auto& save = static_cast<QFileDialog&>(d);
        auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(name, nullptr);
        if (!name)
            return int(QDialog::Rejected);
        // The suggested file name is the layout's title with ".pdf" added.
        EXPECT_EQ(name->text(), QStringLiteral("Listing.pdf"));
        save.setDirectory(dir.path());
        // The name is typed without an extension. The saved file is expected at "saved.pdf", so
        // the extension is added on save.
        name->setText(QStringLiteral("saved"));
        saved = dir.filePath(QStringLiteral("saved.pdf"));
        return int(QDialog::Accepted);
    });
    showPreview(layout, ReportPreview::Zoom::PageWidth, nullptr);
    // A pending() count of 0 shows that both expected dialogs were opened and answered.
    EXPECT_EQ(responder.pending(), 0);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(saved), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), layout.pages.size());
}
