#include "ui/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

GradientPanel::GradientPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void GradientPanel::setGradient(const QColor& start, const QColor& stop)
{
    m_start = start;
    m_stop = stop;
    updateTextColor();
    update();
}

void GradientPanel::setAutoTextColor(bool on)
{
    m_autoText = on;
    updateTextColor();
}

QColor GradientPanel::effective(const QColor& c) const
{
    return c.isValid() ? c : palette().color(QPalette::Window);
}

QColor GradientPanel::readableTextColor() const
{
    const QColor a = effective(m_start);
    const QColor b = effective(m_stop);
    // Relative luminance of the mean colour, sRGB weights; 0.5 splits dark from light backgrounds.
    const double r = (a.redF() + b.redF()) / 2;
    const double g = (a.greenF() + b.greenF()) / 2;
    const double bl = (a.blueF() + b.blueF()) / 2;
    const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    return luminance < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

void GradientPanel::updateTextColor()
{
    if (!m_autoText)
        return;
    // Only the labels' role is ours, so that the labels inherit it; editors and grids keep theirs.
    QPalette p;
    p.setColor(QPalette::WindowText, readableTextColor());
    setPalette(p);
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, effective(m_start));
    gradient.setColorAt(1, effective(m_stop));
    painter.fillRect(rect(), gradient);
}

} // namespace ui
