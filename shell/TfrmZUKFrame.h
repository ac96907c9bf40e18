#pragma once

#include <QEvent>
#include <QFrame>

namespace ui {
class GradientPanel;
class ThemedButton;
} // namespace ui

namespace zuk {

// The message that closes the active work tab; posted (never sent), so that the frame that posts
// it finishes its handler before its own tab is freed.
inline constexpr QEvent::Type WM_CLOSETAB = QEvent::Type(8000);

// Posts WM_CLOSETAB to the window that holds the widget.
void postCloseTab(QWidget* from);

// The base of every work screen that lives on a tab. A screen derives from it, puts its controls
// on Panel, and gives itself a public, parameterless Initialize that its opener calls once, after
// the frame is on its tab. The virtual operations are the screen's say in closing and in the
// function keys; by default they allow closing and do nothing. F5 has no hook: it always closes.
class TfrmZUKFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TfrmZUKFrame(QWidget* parent = nullptr);

    static constexpr int DesignWidth = 1020;
    static constexpr int DesignHeight = 730;

    ui::GradientPanel* Panel;
    ui::ThemedButton* btnSluiten; // "Back (F5)"

    // Does nothing here; each screen has its own.
    void Initialize() {}

    virtual void TabSheetClosing(QObject* send, bool& allowChange);
    // The tab was brought forward again (not when it first opens): a screen fills again what it
    // takes from other screens' state.
    virtual void TabActivated() {}
    // The scope was changed in the main window (the session's scope is the new one). A screen whose
    // data depends on the scope reads it again, or closes itself with a word (closeWithWord) where it
    // cannot follow. Every open frame hears it, brought forward or not.
    virtual void ScopeChanged() {}
    // True when the screen no longer fits the state it was opened for (another scope); opening it
    // again then replaces the tab instead of bringing it forward.
    virtual bool IsStale() const { return false; }
    virtual void ActionFk1(QObject* sender);
    virtual void ActionFk2(QObject* sender);
    virtual void ActionFk3(QObject* sender);
    virtual void ActionFk4(QObject* sender);
    virtual void ActionFk6(QObject* sender);
    virtual void ActionFk7(QObject* sender);
    virtual void ActionFk8(QObject* sender);
    virtual void ActionFk9(QObject* sender);
    virtual void ActionFk10(QObject* sender);
    virtual void ActionFk11(QObject* sender);
    virtual void ActionFk12(QObject* sender);
    virtual void ActionSk1(QObject* sender);
    virtual void ActionSk2(QObject* sender);
    virtual void ActionSk3(QObject* sender);
    virtual void ActionSk8(QObject* sender);

    // Closes the frame's tab (through the main window's close step).
    void btnSluitenClick();
    // Tells the person why, then closes this frame's own tab (whichever tab is in front); posted, so
    // that the caller's handler ends first.
    void closeWithWord(const QString& message);

    // The hook of function key n (1 to 12, not 5); false for a key without one.
    bool callFunctionKey(int n, QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A close with a word is on its way: further changes meanwhile (a person arrowing through the
    // scope chooser) do not tell it again.
    bool m_closingWithWord = false;
};

} // namespace zuk
