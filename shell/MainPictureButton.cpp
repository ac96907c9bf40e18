/*
 * Paints a main-window button, either from its pictures or, when it has none, as a drawn tile.
 * paintEvent takes the hot picture while the button is hot and enabled and such a picture exists,
 * and otherwise the normal picture. An enabled button with a picture is left to the base class; a
 * disabled one draws that picture at 40% opacity. Without a picture, paintFace draws a shadowed
 * gradient tile, then paintSymbol draws the symbol chosen at construction, with the caption below
 * it while the caption is non-empty.
 */
#include "shell/MainPictureButton.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zuk {

// m_face keeps the caption given here. The face itself is drawn from the current text(), so
// clearing the caption changes the drawing but not faceName().
MainPictureButton::MainPictureButton(Symbol symbol, const QString& caption, QWidget* parent)
    : ui::PictureButton(caption, parent), m_symbol(symbol), m_face(caption)
{
}

void MainPictureButton::setFaceColors(const QColor& tile, const QColor& hotTile, const QColor& text,
                                      const QColor& hotText)
{
    // An invalid (default) QColor leaves that colour as it is, so a caller can change only some
    // colours. update() then schedules a repaint.
    if (tile.isValid())
        m_tile = tile;
    if (hotTile.isValid())
        m_hotTile = hotTile;
    if (text.isValid())
        m_text = text;
    if (hotText.isValid())
        m_hotText = hotText;
    update();
}

void MainPictureButton::paintEvent(QPaintEvent* event)
{
    // Hover counts only while the button is enabled, so a disabled button never shows the hot
    // picture or the hot colours.
    const bool hot = isHot() && isEnabled();
    // A hot button with a hot picture uses that picture even when the normal one is null.
    // Otherwise the normal picture decides: if it is null too, the face is drawn below.
    const QPixmap& picture = hot && !hotPicture().isNull() ? hotPicture() : normalPicture();
    if (!picture.isNull()) {
        if (isEnabled()) {
            ui::PictureButton::paintEvent(event);
            return;
        }
        // A disabled picture is stretched to the whole widget at 40% opacity. This branch draws no
        // focus mark.
        QPainter painter(this);
        painter.setOpacity(0.4);
        painter.drawPixmap(rect(), picture);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    paintFace(painter, hot);
    // Opacity is reset before paintFocus, so the focus mark is drawn at full strength even on a
    // disabled button.
    painter.setOpacity(1.0);
    paintFocus(painter);
}

void MainPictureButton::paintFace(QPainter& painter, bool hot) const
{
    // The 3 px inset on each side leaves room for the shadow, which is offset 2 px right and 3 px
    // down.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    const QColor tile = hot ? m_hotTile : m_tile;
    const QColor ink = hot ? m_hotText : m_text;
    // A soft shadow, then the tile with a light top edge.
    QPainterPath shape;
    // The corner radius is 12% of the shorter side; a 100 by 80 tile gets 9.6.
    const qreal radius = qMin(r.width(), r.height()) * 0.12;
    shape.addRoundedRect(r, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawPath(shape.translated(2, 3));
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, tile.lighter(125));
    fill.setColorAt(1, tile.darker(110));
    painter.setBrush(fill);
    painter.setPen(QPen(tile.darker(140), 1));
    painter.drawPath(shape);

    // The face carries the caption: once the caption is cleared, the symbol alone fills the tile.
    const QString caption = QString(text()).remove(QLatin1Char('&'));
    // A tile taller than 150 px gets a 40 px text band and a 22 px font; a smaller one gets 24 px
    // and 13 px.
    const bool large = r.height() > 150;
    const qreal textHeight = caption.isEmpty() ? 0 : (large ? 40 : 24);
    // Take a 100 by 100 button with a caption: r is 94 square and textHeight is 24, so side =
    // min(94, 70) * 0.62 ≈ 43.4. The box top is then 3 + (94 - 24 - 43.4) / 2 + 4 ≈ 20.3. Without
    // a caption, side is 94 * 0.66 ≈ 62, centred in the tile.
    const qreal side = qMin(r.width(), r.height() - textHeight) * (caption.isEmpty() ? 0.66 : 0.62);
    const QRectF symbolBox(r.center().x() - side / 2,
                           r.top() + (r.height() - textHeight - side) / 2 + (caption.isEmpty() ? 0 : 4), side,
                           side);
    paintSymbol(painter, symbolBox, ink);
    if (caption.isEmpty())
        return;

    QFont f = font();
    f.setBold(true);
    f.setPixelSize(large ? 22 : 13);
    painter.setFont(f);
    painter.setPen(ink);
    // The text band sits 2 px above the tile's bottom edge and 4 px in from each side.
    const QRectF textBox(r.left() + 4, r.bottom() - textHeight - 2, r.width() - 8, textHeight);
    painter.drawText(textBox, Qt::AlignCenter, caption);
}

// The box is square, so both coordinates scale by its width w. The line width is w / 14 but never
// below 2; for w = 43.4 it is about 3.1.
void MainPictureButton::paintSymbol(QPainter& painter, const QRectF& b, const QColor& ink) const
{
    // save and restore keep the pen, brush and font changes here away from the later paintFocus.
    painter.save();
    const qreal w = b.width();
    const qreal lw = qMax<qreal>(2.0, w / 14);
    QPen pen(ink, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto at = [&](qreal x, qreal y) { return QPointF(b.left() + x * w, b.top() + y * w); };
    const auto box = [&](qreal x, qreal y, qreal bw, qreal bh) {
        return QRectF(at(x, y), QSizeF(bw * w, bh * w));
    };

    switch (m_symbol) {
    case Symbol::Shop: { // a cart
        QPolygonF basket{at(0.05, 0.15), at(0.2, 0.15), at(0.32, 0.65),
                         at(0.85, 0.65), at(0.95, 0.3), at(0.25, 0.3)};
        painter.drawPolyline(basket);
        painter.drawLine(at(0.95, 0.3), at(0.25, 0.3));
        // The ink brush fills the two wheels solid.
        painter.setBrush(ink);
        painter.drawEllipse(box(0.32, 0.76, 0.13, 0.13));
        painter.drawEllipse(box(0.72, 0.76, 0.13, 0.13));
        break;
    }
    case Symbol::Products: { // a box
        QPolygonF front{at(0.15, 0.35), at(0.5, 0.5), at(0.5, 0.95), at(0.15, 0.8)};
        QPolygonF side{at(0.5, 0.5), at(0.85, 0.35), at(0.85, 0.8), at(0.5, 0.95)};
        QPolygonF top{at(0.15, 0.35), at(0.5, 0.2), at(0.85, 0.35), at(0.5, 0.5)};
        painter.drawPolygon(front);
        painter.drawPolygon(side);
        painter.drawPolygon(top);
        break;
    }
    case Symbol::Orders: // a sheet with lines
    // Both symbols share the sheet, with lines at y 0.25, 0.42, 0.59 and 0.76. Quicklists split
    // each line into a short bullet and a longer stroke.
    case Symbol::Quicklists: {
        painter.drawRoundedRect(box(0.18, 0.05, 0.64, 0.9), lw, lw);
        for (int i = 0; i < 4; ++i) {
            const qreal y = 0.25 + i * 0.17;
            if (m_symbol == Symbol::Quicklists) {
                painter.drawLine(at(0.3, y), at(0.36, y));
                painter.drawLine(at(0.45, y), at(0.7, y));
            } else {
                painter.drawLine(at(0.3, y), at(0.7, y));
            }
        }
        break;
    }
    case Symbol::Addresses: { // a house
        QPolygonF house{at(0.1, 0.5), at(0.5, 0.1), at(0.9, 0.5)};
        painter.drawPolyline(house);
        painter.drawRect(box(0.22, 0.45, 0.56, 0.45));
        painter.drawRect(box(0.42, 0.62, 0.16, 0.28));
        break;
    }
    case Symbol::Categories: { // a tree of three levels
        painter.drawRect(box(0.35, 0.05, 0.3, 0.2));
        painter.drawRect(box(0.05, 0.7, 0.3, 0.2));
        painter.drawRect(box(0.65, 0.7, 0.3, 0.2));
        painter.drawLine(at(0.5, 0.25), at(0.5, 0.48));
        painter.drawLine(at(0.2, 0.48), at(0.8, 0.48));
        painter.drawLine(at(0.2, 0.48), at(0.2, 0.7));
        painter.drawLine(at(0.8, 0.48), at(0.8, 0.7));
        break;
    }
    case Symbol::Users: { // a person
        painter.drawEllipse(box(0.33, 0.08, 0.34, 0.34));
        QPainterPath body;
        body.moveTo(at(0.12, 0.92));
        body.cubicTo(at(0.12, 0.5), at(0.88, 0.5), at(0.88, 0.92));
        body.closeSubpath();
        painter.drawPath(body);
        break;
    }
    case Symbol::Help: {
        // The circle is inset by the line width so its stroke stays inside the box.
        painter.drawEllipse(b.adjusted(lw, lw, -lw, -lw));
        QFont f = painter.font();
        f.setBold(true);
        // The question mark is 60% of the box width in pixels.
        f.setPixelSize(int(w * 0.6));
        painter.setFont(f);
        painter.drawText(b, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Symbol::Exit: { // a door with an arrow
        painter.drawPolyline(QPolygonF{at(0.55, 0.3), at(0.55, 0.08), at(0.1, 0.08), at(0.1, 0.92),
                                       at(0.55, 0.92), at(0.55, 0.7)});
        painter.drawLine(at(0.35, 0.5), at(0.92, 0.5));
        painter.drawPolyline(QPolygonF{at(0.76, 0.34), at(0.92, 0.5), at(0.76, 0.66)});
        break;
    }
    case Symbol::Options: { // a gear
        const QPointF c = b.center();
        const qreal outer = w * 0.45, inner = w * 0.32;
        QPolygonF gear;
        for (int i = 0; i < 32; ++i) {
            const qreal angle = i * 3.14159265 * 2 / 32;
            // The radius switches every two vertices: i 0 and 1 take the outer radius, i 2 and 3
            // the inner, and so on. The 32 points thus make 8 teeth.
            const qreal radius = (i / 2) % 2 == 0 ? outer : inner;
            gear << QPointF(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        }
        painter.drawPolygon(gear);
        painter.drawEllipse(c, w * 0.12, w * 0.12);
        break;
    }
    case Symbol::Printer: {
        painter.drawRect(box(0.28, 0.08, 0.44, 0.25));
        painter.drawRoundedRect(box(0.08, 0.33, 0.84, 0.37), lw, lw);
        painter.drawRect(box(0.28, 0.55, 0.44, 0.37));
        painter.drawLine(at(0.36, 0.68), at(0.64, 0.68));
        painter.drawLine(at(0.36, 0.8), at(0.64, 0.8));
        break;
    }
    }
    painter.restore();
}

} // namespace zuk
