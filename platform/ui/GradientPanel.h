#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// A panel painted with a vertical gradient from a start to a stop colour. An invalid colour stands
// for the platform's window colour. Unless told otherwise the panel also picks a text colour that
// stays readable on its gradient (black or white), which its labels inherit.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientPanel(QWidget* parent = nullptr);

    void setGradient(const QColor& start, const QColor& stop);
    QColor gradientStart() const { return m_start; }
    QColor gradientStop() const { return m_stop; }

    // Off: the labels keep the palette's text colour.
    void setAutoTextColor(bool on);
    // Black or white, whichever contrasts more with the gradient's mean colour.
    QColor readableTextColor() const;
    // The contrast ratio of a text colour on the gradient's mean colour: 1 (none) to 21.
    double contrastWith(const QColor& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor effective(const QColor& c) const;
    QColor meanColor() const;
    void updateTextColor();

    QColor m_start;
    QColor m_stop;
    bool m_autoText = true;
};

} // namespace ui
