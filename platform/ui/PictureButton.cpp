#include "ui/PictureButton.h"

#include "ui/Accessibility.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace ui {

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    useProgramInterface(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setCaption(caption);
}

void PictureButton::setCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    update();
}

QPixmap PictureButton::prepared(const QPixmap& picture) const
{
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
    const QPixmap& picture = (m_isHot && !m_hot.isNull()) ? m_hot : m_normal;
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
    if (!text().isEmpty())
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace ui
