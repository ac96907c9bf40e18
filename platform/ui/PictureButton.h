#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QKeyEvent;
class QPainter;

namespace ui {

// Enter or Return without modifiers (the keypad's Enter counts): what presses a focused button.
bool isEnterKey(const QKeyEvent* event);

// A large button that shows a picture, and another picture while the mouse is over it. Without a
// picture it shows its caption; the caption is always its accessible name. One colour of the
// pictures may be transparent.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(const QString& caption = QString(), QWidget* parent = nullptr);

    void setNormalPicture(const QPixmap& picture);
    void setHotPicture(const QPixmap& picture);
    QPixmap normalPicture() const { return m_normal; }
    QPixmap hotPicture() const { return m_hot; }
    // Pixels of this colour are left out of the pictures set afterwards; invalid: none.
    void setTransparentColor(const QColor& color) { m_transparent = color; }
    void setCaption(const QString& caption);
    bool isHot() const { return m_isHot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The focus frame, drawn over whatever face the button paints.
    void paintFocus(QPainter& painter) const;

private:
    QPixmap prepared(const QPixmap& picture) const;

    QPixmap m_normal;
    QPixmap m_hot;
    QColor m_transparent;
    bool m_isHot = false;
};

} // namespace ui
