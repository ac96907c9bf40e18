#include "ui/ThemedButton.h"

#include "ui/Accessibility.h"
#include "ui/KeyboardConventions.h"
#include "ui/PasteGuard.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

ThemedButton::ThemedButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    useProgramInterface(this);
    installPasteGuard();
    installKeyboardConventions();
}

void ThemedButton::setColors(const ButtonColors& colors)
{
    m_colors = colors;
    applyPalette();
}

void ThemedButton::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ThemedButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // The style's own focus hint is a faint line on the look's faces: a solid ring in the selection
    // colour shows which button Enter or Space will press.
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ThemedButton::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    applyPalette();
    QPushButton::enterEvent(event);
}

void ThemedButton::leaveEvent(QEvent* event)
{
    m_hot = false;
    applyPalette();
    QPushButton::leaveEvent(event);
}

namespace {

// A disabled face: the colour drained towards grey, so that it reads as "not now" on any look.
QColor disabledFace(const QColor& face)
{
    const QColor grey(190, 190, 190);
    return QColor((face.red() + 3 * grey.red()) / 4, (face.green() + 3 * grey.green()) / 4,
                  (face.blue() + 3 * grey.blue()) / 4);
}

} // namespace

void ThemedButton::applyPalette()
{
    // Only the roles set here are our own; the others follow the parent. The look's colours hold
    // for an enabled button; a disabled one is greyed, face and text.
    QPalette p;
    const QColor face = m_hot ? m_colors.hot : m_colors.face;
    const QColor text = m_hot ? m_colors.hotText : m_colors.text;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        if (face.isValid()) {
            p.setColor(g, QPalette::Button, face);
            p.setColor(g, QPalette::Window, face);
        }
        if (text.isValid()) {
            p.setColor(g, QPalette::ButtonText, text);
            p.setColor(g, QPalette::WindowText, text);
        }
    }
    {
        // Without a face of the look's own, the platform's is greyed the same way.
        const QColor base = m_colors.face.isValid() ? m_colors.face
                                                    : QApplication::palette(this).color(QPalette::Active,
                                                                                        QPalette::Button);
        const QColor grey = disabledFace(base);
        p.setColor(QPalette::Disabled, QPalette::Button, grey);
        p.setColor(QPalette::Disabled, QPalette::Window, grey);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    }
    setPalette(p);
}

} // namespace ui
