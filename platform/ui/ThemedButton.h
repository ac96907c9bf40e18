#pragma once

#include <QColor>
#include <QPushButton>

namespace ui {

// Face and text colours of a button, normal and under the mouse ("hot"). An invalid colour keeps
// the platform's own.
struct ButtonColors
{
    QColor face;
    QColor hot;
    QColor text;
    QColor hotText;
};

// A push button in the program's colours, switching to the hot colours while the mouse is over it.
class ThemedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ThemedButton(const QString& caption = QString(), QWidget* parent = nullptr);

    void setColors(const ButtonColors& colors);
    const ButtonColors& colors() const { return m_colors; }
    bool isHot() const { return m_hot; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyPalette();

    ButtonColors m_colors;
    bool m_hot = false;
};

} // namespace ui
