/*
 * Builds the shared dialog frame: one gradient panel fills it edge to edge, fitToWidth sizes it to
 * its content at a fixed width, and showEvent centres it using the size it has at that moment, so
 * the fit takes effect on placement only when it runs first.
 */
#include "shell/BorderlessDialog.h"

#include "sys/Seams.h"
#include "ui/GradientPanel.h"

#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace zuk {

BorderlessDialog::BorderlessDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), Panel(new ui::GradientPanel(this))
{
    Panel->setObjectName(QStringLiteral("Panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel);
}

void BorderlessDialog::fitToWidth(int width, int minHeight)
{
    setFixedWidth(width);
    int height = minHeight;
    if (QLayout* l = layout()) {
        // Activating first brings the layout's size hints up to date for the content just added;
        // height-for-width lets wrapping text grow taller at the fixed width.
        l->activate();
        height = std::max(height, l->hasHeightForWidth() ? l->totalHeightForWidth(width)
                                                         : l->totalSizeHint().height());
    }
    // max(1, ...) keeps the cap positive when the screen size reports zero height.
    setFixedHeight(std::min(height, std::max(1, sys::screenSize().height())));
}

void BorderlessDialog::showEvent(QShowEvent* event)
{
    // Centred on the owner's window, or on the screen without one.
    const QRect area =
        parentWidget() ? parentWidget()->window()->frameGeometry() : QRect(QPoint(0, 0), sys::screenSize());
    // Moved before the base handler runs, so the dialog appears at its place from the start.
    move(area.center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace zuk
