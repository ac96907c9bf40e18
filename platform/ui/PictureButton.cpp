/*
 * A self-painted button that shows the hot picture while the mouse is over it and the normal
 * picture otherwise, with the caption drawn on top and a two-ring focus frame over both. Each
 * picture passes through prepared when it is set, and prepared masks out whatever transparent
 * colour is set at that moment, so setTransparentColor has to come before the pictures. Enter and
 * leave events switch m_isHot and repaint. Enter or Return without modifiers clicks the button.
 */
#include "ui/PictureButton.h"

#include "ui/Accessibility.h"
#include "ui/KeyboardConventions.h"
#include "ui/PasteGuard.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    useProgramInterface(this);
    // installPasteGuard does nothing after its first call, so every button may call it.
    installPasteGuard();
    installKeyboardConventions();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setCaption(caption);
}

void PictureButton::setCaption(const QString& caption)
{
    setText(caption);
    // The '&' mnemonic markers are removed, so "&Save" is read out as "Save".
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    update();
}

QPixmap PictureButton::prepared(const QPixmap& picture) const
{
    // A null picture, or no transparent colour set, returns the picture unchanged.
    if (picture.isNull() || !m_transparent.isValid())
        return picture;
    QPixmap result = picture;
    result.setMask(picture.createMaskFromColor(m_transparent, Qt::MaskInColor));
    return result;
}

void PictureButton::setNormalPicture(const QPixmap& picture)
{
    m_normal = prepared(picture);
    update();
}

void PictureButton::setHotPicture(const QPixmap& picture)
{
    m_hot = prepared(picture);
    update();
}

QSize PictureButton::sizeHint() const
{
    // With no picture, the caption's size plus 8 pixels on each side.
    if (!m_normal.isNull())
        return m_normal.size();
    return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(16, 16);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    m_isHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_isHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The hot picture is used only when one is set; otherwise the normal one stays while hovered.
    const QPixmap& picture = (m_isHot && !m_hot.isNull()) ? m_hot : m_normal;
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
    if (!text().isEmpty())
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());
    paintFocus(painter);
}

void PictureButton::paintFocus(QPainter& painter) const
{
    if (!hasFocus())
        return;
    // A plain dotted frame is lost on a picture: a solid ring in the selection colour, inside a
    // light one, shows on any face.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5));
    // Inset by 2.5, the 5-pixel white pen lies fully inside the button. The 3-pixel ring drawn on
    // the same line leaves 1 pixel of white on each side of it.
    painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    painter.restore();
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    // Enter clicks; other keys, such as Space, go to QAbstractButton's own handling.
    if (isEnterKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool isEnterKey(const QKeyEvent* event)
{
    const int key = event->key();
    // The keypad flag is masked out, so the keypad's Enter counts, while Shift+Enter does not.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace ui
