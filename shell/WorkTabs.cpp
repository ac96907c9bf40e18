#include "shell/WorkTabs.h"

#include "shell/TfrmZUKFrame.h"
#include "shell/UiContext.h"
#include "shell/WorkTabPage.h"
#include "ui/FocusChain.h"
#include "ui/GradientPanel.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

namespace zuk {

WorkTabs::WorkTabs(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl"));
    setVisible(false);
    // Tab reaches the tab bar itself while it shows; the host is no stop of its own, which with the
    // bar hidden would keep the focus on the last control of the page.
    setFocusPolicy(Qt::NoFocus);
    for (int n = 1; n <= 12; ++n) {
        auto* key = new QAction(QStringLiteral("F%1").arg(n), this);
        key->setObjectName(QStringLiteral("FK%1").arg(n));
        key->setShortcut(QKeySequence(Qt::Key_F1 + (n - 1)));
        key->setShortcutContext(Qt::WindowShortcut);
        connect(key, &QAction::triggered, this, [this, n] { functionKeyPressed(n); });
        m_keys.append(key);
    }
    connect(this, &QTabWidget::currentChanged, this, &WorkTabs::pageActivated);
}

void WorkTabs::pageActivated(int index)
{
    if (m_opening)
        return;
    if (WorkTabPage* p = page(index))
        if (TfrmZUKFrame* frame = p->frame())
            frame->TabActivated();
}

int WorkTabs::indexOfModule(const QString& moduleName) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == moduleName)
            return i;
    return -1;
}

WorkTabs::~WorkTabs()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QString WorkTabs::caption(int number, const QString& title)
{
    return QStringLiteral("&%1 ").arg(number) + title;
}

bool WorkTabs::ExistTab(const QString& sType)
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->objectName() == sType) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void WorkTabs::TabUnique(const QString& sTabOmschr, const QString& moduleNaam, TfrmZUKFrame* frame,
                         WorkTabPage* newTabSheet)
{
    const bool opening = m_opening;
    m_opening = true;
    setVisible(true);
    newTabSheet->setObjectName(moduleNaam);
    newTabSheet->setTitle(sTabOmschr);
    const int index = addTab(newTabSheet, QString());
    setTabText(index, caption(count(), sTabOmschr));
    newTabSheet->dock(frame);
    setCurrentIndex(index);
    m_opening = opening;
    emit tabsChanged(count());
}

void WorkTabs::Fk5Execute(QObject*)
{
    const int index = currentIndex();
    WorkTabPage* noted = page(index);
    if (!noted)
        return;
    bool allowChange = true;
    if (TfrmZUKFrame* frame = noted->frame())
        frame->TabSheetClosing(window(), allowChange);
    if (!allowChange)
        return;
    if (index > 0)
        setCurrentIndex(index - 1);
    removeTab(indexOf(noted));
    delete noted; // and its frame with it
    if (count() == 0)
        setVisible(false);
    else
        renumber();
    emit tabsChanged(count());
    focusActiveFrame();
}

void WorkTabs::focusActiveFrame()
{
    TfrmZUKFrame* frame = activeFrame();
    if (!frame || !isVisible()) {
        // No screen left: the main window's own controls take the keys again (F5, Alt+X), rather
        // than a control that went with the closed screen.
        QWidget* main = window();
        QWidget* focused = QApplication::focusWidget();
        if (main != this && (!focused || !focused->isVisible() || isAncestorOf(focused)) &&
            !ui::focusFirstControl(main))
            main->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The screen's own controls come before its Back button.
    QWidget* focused = QApplication::focusWidget();
    if (focused && frame->isAncestorOf(focused) && focused->isVisible())
        return;
    if (!ui::focusFirstControl(frame->Panel))
        ui::focusFirstControl(frame);
}

void WorkTabs::renumber()
{
    // From the titles kept on the pages, never parsed back out of the captions.
    for (int i = 0; i < count(); ++i)
        setTabText(i, caption(i + 1, page(i)->title()));
}

void WorkTabs::closeFrame(TfrmZUKFrame* frame)
{
    int index = -1;
    for (int i = 0; i < count() && index < 0; ++i)
        if (page(i) && page(i)->frame() == frame)
            index = i;
    if (index < 0)
        return;
    if (index == currentIndex()) {
        Fk5Execute(this);
        return;
    }
    // A tab behind: the one in front stays, and no tab that only passes through hears TabActivated.
    QPointer<WorkTabPage> front = activePage();
    m_opening = true;
    setCurrentIndex(index);
    Fk5Execute(this);
    if (front && indexOf(front) >= 0)
        setCurrentIndex(indexOf(front));
    m_opening = false;
}

TfrmZUKFrame* WorkTabs::openScreen(const QString& frameClass)
{
    const WorkScreen* screen = findWorkScreen(frameClass);
    const auto factory = m_factories.constFind(frameClass);
    if (!screen || factory == m_factories.cend())
        return nullptr;
    if (screen->scope != ScopeRule::None && m_scopeCheck && !m_scopeCheck(screen->scope))
        return nullptr;
    // A tab left behind by a change of scope is replaced rather than brought forward.
    if (const int stale = indexOfModule(screen->moduleName); stale >= 0) {
        WorkTabPage* p = page(stale);
        if (p && p->frame() && p->frame()->IsStale()) {
            m_opening = true;
            setCurrentIndex(stale);
            m_opening = false;
            Fk5Execute(this);
            if (indexOfModule(screen->moduleName) >= 0)
                return activeFrame(); // the screen would not close
        }
    }
    if (ExistTab(screen->moduleName)) {
        focusActiveFrame();
        return activeFrame();
    }
    if (const auto step = m_beforeCreate.value(frameClass))
        step();

    auto* newPage = new WorkTabPage(this);
    TfrmZUKFrame* frame = factory->create(newPage);
    m_opening = true;
    TabUnique(screen->title, screen->moduleName, frame, newPage);
    if (screen->colourPanel) {
        const Look& look = currentLook();
        frame->Panel->setGradient(toQColor(look.ColorGradientStart), toQColor(look.ColorGradientStop));
    }
    if (const auto step = m_beforeInitialize.value(frameClass))
        step(*frame);
    {
        // An Initialize that throws must not leave the tabs deaf to activations.
        struct Reset
        {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_opening};
        factory->initialize(*frame);
    }
    // Where Initialize put the focus it stays; else it goes to the first control, never staying on
    // the main window's controls under the tabs.
    focusActiveFrame();
    return frame;
}

void WorkTabs::setFrameFactory(const QString& frameClass, FrameFactory factory)
{
    m_factories.insert(frameClass, std::move(factory));
}

void WorkTabs::setBeforeCreate(const QString& frameClass, std::function<void()> step)
{
    m_beforeCreate.insert(frameClass, std::move(step));
}

void WorkTabs::setBeforeInitialize(const QString& frameClass, std::function<void(TfrmZUKFrame&)> step)
{
    m_beforeInitialize.insert(frameClass, std::move(step));
}

void WorkTabs::setScopeCheck(ScopeCheck check)
{
    m_scopeCheck = std::move(check);
}

WorkTabPage* WorkTabs::page(int index) const
{
    return qobject_cast<WorkTabPage*>(widget(index));
}

WorkTabPage* WorkTabs::activePage() const
{
    return page(currentIndex());
}

TfrmZUKFrame* WorkTabs::activeFrame() const
{
    WorkTabPage* p = activePage();
    return p ? p->frame() : nullptr;
}

QStringList WorkTabs::titles() const
{
    QStringList all;
    for (int i = 0; i < count(); ++i)
        all << page(i)->title();
    return all;
}

QAction* WorkTabs::functionKey(int n) const
{
    return n >= 1 && n <= 12 ? m_keys.at(n - 1) : nullptr;
}

void WorkTabs::installOn(QWidget* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    window->addActions(m_keys);
    if (window != this)
        window->installEventFilter(this);
}

void WorkTabs::setHelpHandler(std::function<void()> help)
{
    m_help = std::move(help);
}

void WorkTabs::functionKeyPressed(int n)
{
    if (n == 1) {
        if (m_help)
            m_help();
        return;
    }
    if (n == 5) {
        Fk5Execute(functionKey(5));
        return;
    }
    if (TfrmZUKFrame* frame = activeFrame())
        frame->callFunctionKey(n, functionKey(n));
}

bool WorkTabs::event(QEvent* event)
{
    if (event->type() == WM_CLOSETAB) {
        Fk5Execute(this);
        return true;
    }
    return QTabWidget::event(event);
}

bool WorkTabs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == WM_CLOSETAB) {
        Fk5Execute(m_window);
        return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

} // namespace zuk
