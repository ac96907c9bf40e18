#pragma once

#include "ui/PictureButton.h"

#include <QColor>

namespace zuk {

// A picture button of the main window. Until the settings give it a picture it draws a face of its
// own (its design picture): a rounded tile in the button colours with a simple symbol and, while it
// has one, its caption. A hot picture alone still shows under the mouse. A disabled button is drawn
// faded.
class MainPictureButton : public ui::PictureButton
{
    Q_OBJECT
public:
    enum class Symbol
    {
        Shop,
        Products,
        Orders,
        Quicklists,
        Addresses,
        Categories,
        Users,
        Help,
        Exit,
        Options,
        Printer,
    };

    MainPictureButton(Symbol symbol, const QString& caption, QWidget* parent = nullptr);

    // The design caption, kept for the accessibility tools when the caption is cleared.
    QString faceName() const { return m_face; }
    void setFaceColors(const QColor& tile, const QColor& hotTile, const QColor& text, const QColor& hotText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFace(QPainter& painter, bool hot) const;
    void paintSymbol(QPainter& painter, const QRectF& box, const QColor& ink) const;

    Symbol m_symbol;
    QString m_face;
    QColor m_tile{0x2f, 0x6f, 0xa8};
    QColor m_hotTile{0x3f, 0x8f, 0xd8};
    QColor m_text{Qt::white};
    QColor m_hotText{Qt::white};
};

} // namespace zuk
