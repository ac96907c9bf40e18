/*
 * Provides the base work frame. It holds a panel that fills the frame and a Back button pinned to
 * the bottom right corner. Closing goes through a posted WM_CLOSETAB, which WorkTabs catches on
 * the window and turns into its close step. closeWithWord defers a message and the close to a
 * zero-time timer, and it guards against the frame vanishing along the way. callFunctionKey maps
 * key numbers to the virtual hooks, whose defaults do nothing.
 */
#include "shell/TfrmZUKFrame.h"

#include "shell/LookWidgets.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "ui/GradientPanel.h"
#include "ui/ThemedButton.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

namespace zuk {

void postCloseTab(QWidget* from)
{
    // A null widget posts nothing; the posted event is handled later through the window's event
    // filter.
    if (from)
        QCoreApplication::postEvent(from->window(), new QEvent(WM_CLOSETAB));
}

TfrmZUKFrame::TfrmZUKFrame(QWidget* parent) : QFrame(parent)
{
    resize(DesignWidth, DesignHeight);
    Panel = new ui::GradientPanel(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    btnSluiten = new ui::ThemedButton(QStringLiteral("Back (F5)"), this);
    btnSluiten->setObjectName(QStringLiteral("btnSluiten"));
    btnSluiten->resize(75, 25);
    applyButtonLook(*btnSluiten, currentLook());
    connect(btnSluiten, &QPushButton::clicked, this, &TfrmZUKFrame::btnSluitenClick);
    // Every frame follows the session's scope changes from construction on, whether or not its tab
    // is in front.
    connect(&session(), &Session::scopeChanged, this, [this] { ScopeChanged(); });
}

void TfrmZUKFrame::resizeEvent(QResizeEvent* event)
{
    // The panel fills the frame; the button keeps to the right and bottom edges, as designed.
    Panel->setGeometry(rect());
    // Both offsets work out to zero (1020 - 1020 and 730 - 730). In a 1200 by 800 frame, the 75 by
    // 25 button goes to (1125, 775), flush with the corner.
    const int dx = DesignWidth - (945 + 75);
    const int dy = DesignHeight - (705 + 25);
    btnSluiten->move(width() - btnSluiten->width() - dx, height() - btnSluiten->height() - dy);
    // The panel was created first and covers the whole frame, so the button is raised to stay
    // visible above it.
    btnSluiten->raise();
    QFrame::resizeEvent(event);
}

void TfrmZUKFrame::btnSluitenClick()
{
    postCloseTab(this);
}

void TfrmZUKFrame::closeWithWord(const QString& message)
{
    if (m_closingWithWord)
        return;
    m_closingWithWord = true;
    // The frame may be freed before the timer fires or while the modal message is open, so every
    // step checks this guarded pointer.
    QPointer<TfrmZUKFrame> self(this);
    QTimer::singleShot(0, this, [self, message] {
        if (!self)
            return;
        // Owned by the window, not the frame: another frame's word shown meanwhile may close this
        // one, and the dialog must not go with it.
        ShowMessageDialog(self->window(), message);
        if (!self)
            return;
        // The close goes to the nearest WorkTabs ancestor; with none, nothing closes, and the flag
        // is cleared below.
        for (QWidget* w = self->parentWidget(); w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<WorkTabs*>(w)) {
                tabs->closeFrame(self);
                break;
            }
        }
        if (self) // it would not close: a later change may tell it again
            self->m_closingWithWord = false;
    });
}

void TfrmZUKFrame::TabSheetClosing(QObject*, bool& allowChange)
{
    // By default a screen never refuses to close.
    allowChange = true;
}

void TfrmZUKFrame::ActionFk1(QObject*) {}
void TfrmZUKFrame::ActionFk2(QObject*) {}
void TfrmZUKFrame::ActionFk3(QObject*) {}
void TfrmZUKFrame::ActionFk4(QObject*) {}
void TfrmZUKFrame::ActionFk6(QObject*) {}
void TfrmZUKFrame::ActionFk7(QObject*) {}
void TfrmZUKFrame::ActionFk8(QObject*) {}
void TfrmZUKFrame::ActionFk9(QObject*) {}
void TfrmZUKFrame::ActionFk10(QObject*) {}
void TfrmZUKFrame::ActionFk11(QObject*) {}
void TfrmZUKFrame::ActionFk12(QObject*) {}
void TfrmZUKFrame::ActionSk1(QObject*) {}
void TfrmZUKFrame::ActionSk2(QObject*) {}
void TfrmZUKFrame::ActionSk3(QObject*) {}
void TfrmZUKFrame::ActionSk8(QObject*) {}

bool TfrmZUKFrame::callFunctionKey(int n, QObject* sender)
{
    using Hook = void (TfrmZUKFrame::*)(QObject*);
    // Indexed directly by key number. Slots 0 and 5 are null, so F5 and out-of-range keys report
    // false: n = 5 finds hooks[5] null, while n = 7 calls ActionFk7. The Sk hooks cannot be
    // reached from here.
    static constexpr Hook hooks[] = {nullptr,
                                     &TfrmZUKFrame::ActionFk1,
                                     &TfrmZUKFrame::ActionFk2,
                                     &TfrmZUKFrame::ActionFk3,
                                     &TfrmZUKFrame::ActionFk4,
                                     nullptr,
                                     &TfrmZUKFrame::ActionFk6,
                                     &TfrmZUKFrame::ActionFk7,
                                     &TfrmZUKFrame::ActionFk8,
                                     &TfrmZUKFrame::ActionFk9,
                                     &TfrmZUKFrame::ActionFk10,
                                     &TfrmZUKFrame::ActionFk11,
                                     &TfrmZUKFrame::ActionFk12};
    if (n < 1 || n > 12 || !hooks[n])
        return false;
    (this->*hooks[n])(sender);
    return true;
}

} // namespace zuk
