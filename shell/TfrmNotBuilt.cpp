/*
 * Builds the placeholder frame: one centred label reading the given title followed by "not built
 * yet", styled with the current look and filling the frame's panel.
 */
#include "shell/TfrmNotBuilt.h"

#include "shell/LookWidgets.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zuk {

TfrmNotBuilt::TfrmNotBuilt(const QString& title, QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("frmNotBuilt"));
    lblNotBuilt = new QLabel(QStringLiteral("%1: not built yet").arg(title), Panel);
    lblNotBuilt->setObjectName(QStringLiteral("lblNotBuilt"));
    lblNotBuilt->setAlignment(Qt::AlignCenter);
    applyLabelLook(*lblNotBuilt, currentLook());
    auto* layout = new QVBoxLayout(Panel);
    layout->addWidget(lblNotBuilt);
}

} // namespace zuk
