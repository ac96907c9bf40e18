/*
 * Builds the 'please be patient' notice with one line of text on a gradient. The constructor
 * itself shows it, so the notice is visible as soon as it exists; withProcessingNotice relies on
 * this.
 */
#include "shell/TdlgProcessing.h"

#include "shell/LookWidgets.h"
#include "ui/GradientPanel.h"

#include <QLabel>

namespace zuk {

TdlgProcessing::TdlgProcessing(QWidget* owner, const Look& look) : ui::WaitingNotice(owner)
{
    setObjectName(QStringLiteral("dlgProcessing"));
    InfoLabel = addLine(QStringLiteral("Please be patient while your order is being processed...."),
                        QStringLiteral("InfoLabel"));
    applyLabelLook(*InfoLabel, look);
    applyGradient(*panel(), look);
    setFixedSize(DesignWidth, DesignHeight);
    showNow();
}

} // namespace zuk
