/*
 * Paints a top-to-bottom gradient and, while auto text is on, sets the panel's WindowText to black
 * or white by the mean of its two colours. setGradient and setAutoTextColor are the only places
 * that work out this text colour again, so a later change of the window colour that an invalid
 * colour stands for shows in the painting but not in the text colour.
 */
#include "ui/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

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

// Example: white (1, 1, 1) and black (0, 0, 0) give a mean of (0.5, 0.5, 0.5).
QColor GradientPanel::meanColor() const
{
    const QColor a = effective(m_start);
    const QColor b = effective(m_stop);
    return QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
                            (a.blueF() + b.blueF()) / 2);
}

namespace {

// Relative luminance of an sRGB colour.
double luminance(const QColor& c)
{
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

QColor GradientPanel::readableTextColor() const
{
    const QColor mean = meanColor();
    // Luminance with plain sRGB weights; 0.5 splits dark from light backgrounds.
    const double light = 0.2126 * mean.redF() + 0.7152 * mean.greenF() + 0.0722 * mean.blueF();
    // Example: a mean grey of 0.5 in each channel weighs exactly 0.5, which is not below the
    // split, so the text is black.
    return light < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

double GradientPanel::contrastWith(const QColor& text) const
{
    const double a = luminance(text);
    const double b = luminance(meanColor());
    // Example: white text (luminance 1) on a black mean (0) gives 1.05 / 0.05 = 21; equal colours
    // give 1.
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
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
    // The gradient runs from y 0 to the panel's current height, so it stretches with every resize.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, effective(m_start));
    gradient.setColorAt(1, effective(m_stop));
    painter.fillRect(rect(), gradient);
}

} // namespace ui
