#pragma once

#include <QDialog>

namespace ui {
class GradientPanel;
}

namespace zuk {

// The frame of the shared dialogs: borderless, centred on its owner, filled by a gradient panel
// named "Panel" that carries the controls.
class BorderlessDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BorderlessDialog(QWidget* owner);

    ui::GradientPanel* Panel;

    // Fixes the width and takes the height the content needs at that width, at least minHeight and
    // at most the screen's height.
    void fitToWidth(int width, int minHeight);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace zuk
