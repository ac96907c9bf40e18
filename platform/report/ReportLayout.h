#pragma once

// A report laid out: pages of positioned items, every measure in millimetres from the paper's top
// left corner. The engine (ReportEngine.h) makes it from a report definition; the painter
// (ReportPainter.h) draws it onto a printer, a PDF file or an image. Tests read it as it stands.

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace report {

// How a text is set. The family is the name the document asks for; fontconfig finds the face.
struct TextStyle
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool underline = false;
    Qt::Alignment alignment = Qt::AlignLeft; // horizontal only; lines start at the top
    QColor color = Qt::black;

    bool operator==(const TextStyle&) const = default;
};

struct LayoutItem
{
    enum class Kind
    {
        Text,    // lines of text, each lineHeight high from the top of rect; a frame when framed
        Line,    // a horizontal or vertical line through rect (a rect of no height or width)
        Box,     // a framed rectangle
        Picture, // picture stretched into rect, its aspect kept (rect is the drawn part)
        Bars,    // black bars (absolute rects), e.g. a barcode; rect holds them all
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QStringList lines;
    double lineHeight = 0;
    TextStyle style;
    bool framed = false;
    double penWidth = 0.25;
    QColor penColor = Qt::black;
    QColor fill; // a box filled with it under its frame; none when invalid
    QImage picture;
    QList<QRectF> bars;
    QString name; // the element's name in the definition, for finding it again

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct LayoutPage
{
    QList<LayoutItem> items;

    // Items by their definition's name, in page order.
    QList<const LayoutItem*> named(const QString& name) const;
    const LayoutItem* first(const QString& name) const;
    // Every line of every text item, in page order.
    QStringList texts() const;
};

struct ReportLayout
{
    QString title;
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;
    bool fixedForm = false; // a form of its own paper, printed so whatever Printer Setup chose
    QList<LayoutPage> pages;

    // The paper as the orientation turns it, in millimetres.
    QSizeF paperSize() const;
    QPageLayout pageLayout() const
    {
        return QPageLayout(paper, orientation, margins, QPageLayout::Millimeter);
    }
};

} // namespace report
