#pragma once

#include "ui/PictureButton.h"

#include <QColor>

namespace zuk {

// A picture button of the main window. Until the settings give it a picture it draws a face of its
// own: a rounded tile in the button colours with a simple symbol and its name, so that a database
// without button pictures still shows a usable home screen. A disabled button is drawn faded.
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

    // The face's name stays when the caption is cleared (the caption goes with a stored picture).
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
