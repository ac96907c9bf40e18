#include "ui/WaitingNotice.h"

#include "ui/GradientPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

WaitingNotice::WaitingNotice(QWidget* parent, bool stayOnTop)
    : QDialog(parent,
              Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                  (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget))
{
    setModal(false);
    // Activating it would take the focus from the person's window, and handing it back counts there
    // as the person coming back to that window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new GradientPanel(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    outer->addWidget(m_panel);
    auto* inner = new QVBoxLayout(m_panel);
    inner->setContentsMargins(20, 20, 20, 20);
    inner->addStretch();
    inner->addStretch();
}

QLabel* WaitingNotice::addLine(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text, m_panel);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto* layout = static_cast<QVBoxLayout*>(m_panel->layout());
    layout->insertWidget(layout->count() - 1, label);
    return label;
}

QPushButton* WaitingNotice::addButton(const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption, m_panel);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    auto* layout = static_cast<QVBoxLayout*>(m_panel->layout());
    layout->insertLayout(layout->count() - 1, row);
    return button;
}

void WaitingNotice::showNow()
{
    show();
    raise();
    repaint();
    // Lets the window system show and paint it before the caller blocks the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ui
