// The stock list on paper and in PDF as a person reads it back: every name, figure, caption and
// footer total whole, in the per-SKU and the per-region view; each distinct picture embedded once.

#include "StockListFixture.h"
#include "orders/GridFooter.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

const QString LongName = QStringLiteral("Wolfsburger Wohnwagen- und Wassersportzubehoer Premium Edition X"); // the column's 64

// The text of every page, white space as one blank.
QString pdfText(const QString& file)
{
    QPdfDocument doc;
    if (doc.load(file) != QPdfDocument::Error::None)
        return QStringLiteral("<unreadable>");
    QString all;
    for (int p = 0; p < doc.pageCount(); ++p)
        all += doc.getAllText(p).text() + QLatin1Char('\n');
    return all.simplified();
}

// The images a PDF holds, as poppler lists them: one line for each use of an image on a page, which
// names the image's object.
int imagesIn(const QString& file)
{
    QProcess run;
    run.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return -1;
    QSet<QString> objects;
    const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) { // after the two heading lines
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() > 11)
            objects.insert(columns[10] + QLatin1Char(' ') + columns[11]);
    }
    return int(objects.size());
}

QByteArray jpeg(const QColor& colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class StockListPrint : public StockListTest
{
protected:
    void SetUp() override
    {
        StockListTest::SetUp();
        alpha = addRegion("Alpha", {.id = 1, .tamberlixRegion = "Accounting", .reservations = "N"});
        beta = addRegion("Beta", {.id = 4, .tamberlixRegion = "Germany", .reservations = "N"});
        // 1,234,567 at 8.10 and 8,515,433 at 16.15: values of seven and nine digits, 147,524,235.65
        // together.
        addProduct("MUG-1", alpha, 1234567, 8.10, {.name = LongName});
        addProduct("PEN-1", beta, 8515433, 16.15);
    }

    // The report as the Save to PDF button writes it, and as Print puts it on a PDF printer.
    QStringList outputs()
    {
        const QString saved = dir.filePath("saved.pdf");
        const QString printed = dir.filePath("printed.pdf");
        {
            DialogResponder responder;
            responder.expect("PdfSaveDialog", DialogResponder::saveAs(dir.path(), QFileInfo(saved).fileName()));
            QTest::mouseClick(list->btnSavePDF, Qt::LeftButton);
        }
        {
            DialogResponder responder;
            responder.expect("PrintDialog", [&](QDialog& d) {
                QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(printed);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(list->btnPrint, Qt::LeftButton);
        }
        return {saved, printed};
    }

    // What the grid and its footer show, which the printout must hold whole.
    QStringList shownTexts() const
    {
        QStringList texts;
        const QAbstractItemModel* m = list->Grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (list->Grid->isColumnHidden(c))
                continue;
            texts << m->headerData(c, Qt::Horizontal).toString() << list->GridFooterBar->text(c);
            for (int r = 0; r < m->rowCount(); ++r)
                texts << m->index(r, c).data().toString();
        }
        texts.removeAll(QString());
        return texts;
    }

    void expectWhole(const QStringList& texts)
    {
        for (const QString& file : outputs()) {
            SCOPED_TRACE(file.toStdString());
            const QString text = pdfText(file);
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
            for (const QString& whole : texts)
                EXPECT_TRUE(text.contains(whole)) << whole.toStdString() << "\n" << text.toStdString();
        }
    }

    int alpha = 0, beta = 0;
    QTemporaryDir dir;
};

TEST_F(StockListPrint, ThePerSkuListPrintsEveryNameFigureAndTotalWhole)
{
    login("kolvandemo", "Shopper", -1, {.moreCountry = "1,4"});
    openList();
    tabs->show();
    ASSERT_EQ(list->shownView().kind, orders::StockListView::Stock);
    const QStringList texts = shownTexts();
    ASSERT_TRUE(texts.contains(LongName));
    ASSERT_TRUE(texts.contains("1,234,567"));
    ASSERT_TRUE(texts.contains(QStringLiteral("€ 147,524,235.65"))) << texts.join(" | ").toStdString();
    expectWhole(texts);
}

// Twenty-odd columns: captions, SKUs, stock figures and the footer's totals whole; on the screen the
// value total is not cut either.
TEST_F(StockListPrint, ThePerRegionListPrintsEveryColumnWhole)
{
    login("varuzeroze", "Manager", -1, {.moreCountry = "1,4"});
    openList();
    tabs->show();
    ASSERT_EQ(list->shownView().kind, orders::StockListView::Extended);
    list->Timer1Timer();
    list->RegionTimerTimer();
    ASSERT_TRUE(columnShown("Accounting"));
    ASSERT_TRUE(columnShown("Germany"));
    const QStringList texts = shownTexts();
    ASSERT_TRUE(texts.contains(QStringLiteral("€ 147,524,235.65"))) << texts.join(" | ").toStdString();
    expectWhole(texts);

    const int value = list->shownView().model->columnOf(QStringLiteral("total"));
    const QString total = list->GridFooterBar->text(value);
    EXPECT_GE(list->Grid->columnWidth(value), list->GridFooterBar->fontMetrics().horizontalAdvance(total));
}

// 96 SKUs sharing 6 pictures: the PDF holds those 6.
TEST_F(StockListPrint, ManySkusSharingFewPicturesEmbedEachOnce)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
    for (int i = 0; i < 96; ++i)
        addProduct(QStringLiteral("PIC-%1").arg(i, 3, 10, QLatin1Char('0')), alpha, i + 1, 1.0,
                   {.picture = jpeg(colours[i % colours.size()])});
    login("kolvandemo", "Shopper", alpha);
    openList();
    tabs->show();
    for (const QString& file : outputs()) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(imagesIn(file), int(colours.size()));
    }
}

} // namespace
