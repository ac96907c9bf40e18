/*
 * Gives the tab page a zero-margin layout so that a docked frame fills it; dock records the frame,
 * reparents it and shows it.
 */
#include "shell/WorkTabPage.h"

#include "shell/TfrmZUKFrame.h"

#include <QVBoxLayout>

namespace zuk {

WorkTabPage::WorkTabPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WorkTabPage::dock(TfrmZUKFrame* frame)
{
    m_frame = frame;
    frame->setParent(this);
    layout()->addWidget(frame);
    frame->show();
}

} // namespace zuk
