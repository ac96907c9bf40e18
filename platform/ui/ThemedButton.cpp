#include "ui/ThemedButton.h"

#include <QEnterEvent>

namespace ui {

ThemedButton::ThemedButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void ThemedButton::setColors(const ButtonColors& colors)
{
    m_colors = colors;
    applyPalette();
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

void ThemedButton::applyPalette()
{
    // Only the roles set here are our own; the others follow the parent.
    QPalette p;
    const QColor face = m_hot ? m_colors.hot : m_colors.face;
    const QColor text = m_hot ? m_colors.hotText : m_colors.text;
    if (face.isValid()) {
        p.setColor(QPalette::Button, face);
        p.setColor(QPalette::Window, face);
    }
    if (text.isValid()) {
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::WindowText, text);
    }
    setPalette(p);
}

} // namespace ui
