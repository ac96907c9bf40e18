/*
 * Builds the 'one moment' notice on WaitingNotice with two lines, the first shown larger.
 * PatienceShown shows the notice in its constructor and hides it in its destructor, so the scope
 * of a PatienceShown alone decides how long the notice is visible.
 */
#include "shell/TdlgPatience.h"

#include "shell/LookWidgets.h"
#include "ui/GradientPanel.h"

#include <QLabel>

namespace zuk {

TdlgPatience::TdlgPatience(QWidget* owner, const Look& look) : ui::WaitingNotice(owner, true)
{
    setObjectName(QStringLiteral("dlgPatience"));
    lblMoment = addLine(QStringLiteral("One moment..  preparing....."), QStringLiteral("lblMoment"));
    lblSeconds = addLine(QStringLiteral("(60 seconds)"), QStringLiteral("lblSeconds"));
    applyLabelLook(*lblMoment, look);
    applyLabelLook(*lblSeconds, look);
    QFont big = lblMoment->font();
    // The first line is nine pixels larger than LabelPixelSize.
    big.setPixelSize(LabelPixelSize + 9);
    lblMoment->setFont(big);
    applyGradient(*panel(), look);
    setFixedSize(DesignWidth, DesignHeight);
}

PatienceShown::PatienceShown(TdlgPatience& notice) : m_notice(notice)
{
    m_notice.showNow();
}

PatienceShown::~PatienceShown()
{
    // Hidden but not freed, so the same notice can be shown again.
    m_notice.hide();
}

} // namespace zuk
