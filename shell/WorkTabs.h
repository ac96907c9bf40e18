#pragma once

#include "shell/WorkScreens.h"

#include <QHash>
#include <QTabWidget>
#include <functional>

class QAction;

namespace zuk {

class TfrmZUKFrame;
class WorkTabPage;

// Makes a screen's frame on its tab page and runs its Initialize.
struct FrameFactory
{
    std::function<TfrmZUKFrame*(QWidget* page)> create;
    std::function<void(TfrmZUKFrame& frame)> initialize;
};

template <class Frame> FrameFactory frameFactory()
{
    return {[](QWidget* page) -> TfrmZUKFrame* { return new Frame(page); },
            [](TfrmZUKFrame& frame) { static_cast<Frame&>(frame).Initialize(); }};
}

// The work tabs of the main window: one tab per open screen, found again by its module name,
// captions numbered "&1 ", "&2 ", ... before the title, the close step for the active tab, and the
// function keys F1 to F12 that reach the active frame. Hidden while no tab is open.
class WorkTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit WorkTabs(QWidget* parent = nullptr);
    ~WorkTabs() override;

    // True, with that page made active, when a page of this module name exists (exact comparison).
    bool ExistTab(const QString& sType);
    // Puts a new page into service as the last one, numbered, with the frame filling it; active.
    void TabUnique(const QString& sTabOmschr, const QString& moduleNaam, TfrmZUKFrame* frame,
                   WorkTabPage* newTabSheet);
    // Closes the active tab, unless its frame refuses; renumbers the others.
    void Fk5Execute(QObject* sender = nullptr);
    // Closes the tab of that frame through the same step; the tab in front stays in front when it
    // is another.
    void closeFrame(TfrmZUKFrame* frame);

    // Opens the screen of a frame class of the table (or activates its open tab) and returns its
    // frame; null when nothing opened (an unknown class, one whose frame is not registered, or the
    // scope rule said no).
    TfrmZUKFrame* openScreen(const QString& frameClass);

    // The screen's own frame; until one is registered a placeholder opens.
    void setFrameFactory(const QString& frameClass, FrameFactory factory);
    template <class Frame> void registerFrame(const QString& frameClass)
    {
        setFrameFactory(frameClass, frameFactory<Frame>());
    }
    // Extra steps of an opener: before the page is made (open a dataset), and after the panel is
    // coloured, before Initialize.
    void setBeforeCreate(const QString& frameClass, std::function<void()> step);
    void setBeforeInitialize(const QString& frameClass, std::function<void(TfrmZUKFrame&)> step);
    // Whether a single region is in force now, after asking as the rule says. Until the scope is
    // there every screen may open.
    using ScopeCheck = std::function<bool(ScopeRule rule)>;
    void setScopeCheck(ScopeCheck check);

    WorkTabPage* page(int index) const;
    WorkTabPage* activePage() const;
    TfrmZUKFrame* activeFrame() const;
    QStringList titles() const;

    // FK1 to FK12 (object names "FK1" ...), shortcuts F1 to F12.
    QAction* functionKey(int n) const;
    // Puts the function keys on the main window and takes the close messages posted to it.
    void installOn(QWidget* window);
    // F1 (the manual).
    void setHelpHandler(std::function<void()> help);

    static QString caption(int number, const QString& title);

signals:
    void tabsChanged(int count); // a page came or went

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renumber();
    // The active page's frame takes the focus unless one of its controls holds it.
    void focusActiveFrame();
    void pageActivated(int index);
    int indexOfModule(const QString& moduleName) const;
    void functionKeyPressed(int n);

    QHash<QString, FrameFactory> m_factories;
    QHash<QString, std::function<void()>> m_beforeCreate;
    QHash<QString, std::function<void(TfrmZUKFrame&)>> m_beforeInitialize;
    ScopeCheck m_scopeCheck;
    std::function<void()> m_help;
    QList<QAction*> m_keys;
    QWidget* m_window = nullptr;
    bool m_opening = false; // a page is being put into service; its Initialize fills it
};

} // namespace zuk
