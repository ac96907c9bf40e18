/*
 * Gives Qt's accessibility layer interfaces of the program's own: item views whose rows carry
 * declared parts, and the program's picture and themed buttons, which are reported as not showing
 * while a sibling widget lies over them. A factory, installed once, builds these interfaces. A
 * view gets one only when declareItemParts has attached an ItemParts object, which the factory
 * finds by object name among the view's direct children. ItemParts hands out one registered
 * ItemAccessible per row and per (row, part), and deletes them all when the model resets, re-lays
 * out, or gains or loses rows. Helpers also name cell editors, calendar popups and captioned
 * controls, and let a click anywhere in a check cell toggle it.
 */
#include "ui/Accessibility.h"

#include "ui/PictureButton.h"
#include "ui/ThemedButton.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>

namespace ui {

namespace {

QString withoutMnemonic(QString text)
{
    // Drops every ampersand, so "&Save" reads as "Save".
    return text.remove(QLatin1Char('&'));
}

// The parts declared for a view, and the accessible ids handed out for its items and their parts
// (dropped whenever the rows change, so that no id outlives its row).
class ItemParts : public QObject
{
public:
    ItemParts(QAbstractItemView* view, const QList<ItemPart>& parts,
              std::function<QString(const QModelIndex&)> itemName)
        : QObject(view), view(view), parts(parts), itemName(std::move(itemName))
    {
        // programInterfaces and declareItemParts find this object among the view's children by
        // this name.
        setObjectName(QStringLiteral("ui_itemParts"));
    }
    ~ItemParts() override { forget(); }

    QAccessibleInterface* item(int row, int part = -1);

    // Follows the view's model; ids of the old rows are forgotten.
    void follow()
    {
        // follow() is called from item() on each lookup, so a model set on the view after the
        // parts were declared is picked up there.
        QAbstractItemModel* m = view ? view->model() : nullptr;
        if (m == model)
            return;
        forget();
        // The old model's signals are cut, so its changes no longer clear ids that belong to the
        // new model.
        for (const QMetaObject::Connection& c : std::as_const(connections))
            disconnect(c);
        connections.clear();
        model = m;
        if (!m)
            return;
        const auto forgetAll = [this] { forget(); };
        // Any of these signals can shift rows, and a cached interface would then answer for a
        // different row.
        connections << connect(m, &QAbstractItemModel::modelReset, this, forgetAll)
                    << connect(m, &QAbstractItemModel::layoutChanged, this, forgetAll)
                    << connect(m, &QAbstractItemModel::rowsInserted, this, forgetAll)
                    << connect(m, &QAbstractItemModel::rowsRemoved, this, forgetAll);
    }

    void forget()
    {
        // The ids are copied out and the map emptied first; each interface is then deleted through
        // Qt's registry, which owns it.
        const QList<QAccessible::Id> held = ids.values();
        ids.clear();
        for (QAccessible::Id id : held)
            QAccessible::deleteAccessibleInterface(id);
    }

    int rowCount() const { return view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0; }
    QModelIndex index(int row) const
    {
        if (!view || !view->model())
            return {};
        const auto* list = qobject_cast<const QListView*>(view.data());
        // A list view shows a single model column, which need not be 0; other views are asked
        // about column 0.
        return view->model()->index(row, list ? list->modelColumn() : 0, view->rootIndex());
    }

    QPointer<QAbstractItemView> view;
    QList<ItemPart> parts;
    std::function<QString(const QModelIndex&)> itemName;
    QPointer<QAbstractItemModel> model;
    QList<QMetaObject::Connection> connections;
    QHash<qint64, QAccessible::Id> ids;
};

QRect toGlobal(const QAbstractItemView* view, const QRect& inViewport)
{
    // Item rects are in viewport coordinates, while accessibility clients expect screen
    // coordinates.
    return QRect(view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

bool rowShowing(const QAbstractItemView* view, const QRect& inViewport)
{
    // A row counts as showing only if the view is visible and not covered, and the row overlaps
    // the viewport's visible area.
    return view->isVisible() && !isCovered(view) && view->viewport()->rect().intersects(inViewport);
}

// An item of the view (part < 0) or one part of it.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ItemAccessible(ItemParts* owner, int row, int part) : m_owner(owner), m_row(row), m_part(part) {}

    // Through the QPointer a deleted owner reads as null, and a row beyond the current count makes
    // the interface invalid rather than read a wrong row.
    bool isValid() const override { return m_owner && m_owner->view && m_row < m_owner->rowCount(); }
    // Items and parts are not QObjects, so there is no object to report.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_owner && m_owner->view ? m_owner->view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Children report screen rects, which match the screen point passed in.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        if (!isValid())
            return nullptr;
        // An item's parent is the view's interface; a part's parent is its item's interface,
        // fetched or made through the owner's cache.
        return m_part < 0 ? QAccessible::queryAccessibleInterface(m_owner->view.data())
                          : m_owner->item(m_row);
    }
    QAccessibleInterface* child(int index) const override
    {
        // Parts have no children; an item has one child per declared part.
        if (m_part >= 0 || !isValid() || index < 0 || index >= int(m_owner->parts.size()))
            return nullptr;
        return m_owner->item(m_row, index);
    }
    int childCount() const override { return m_part < 0 && isValid() ? int(m_owner->parts.size()) : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QModelIndex index = m_owner->index(m_row);
        if (m_part >= 0) {
            const ItemPart& p = m_owner->parts.at(m_part);
            if (t == QAccessible::Name)
                return p.name;
            if (t == QAccessible::Value && p.value)
                return p.value(index);
            return {};
        }
        if (t == QAccessible::Name)
            return m_owner->itemName ? m_owner->itemName(index) : index.data().toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return toGlobal(m_owner->view, viewportRect());
    }
    QAccessible::Role role() const override
    {
        if (m_part < 0)
            return QAccessible::ListItem;
        return isValid() ? m_owner->parts.at(m_part).role : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        QAbstractItemView* view = m_owner->view;
        if (!rowShowing(view, viewportRect())) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (!view->isEnabled())
            s.disabled = true;
        const QModelIndex index = m_owner->index(m_row);
        const bool current = view->currentIndex().row() == m_row;
        if (m_part < 0) {
            s.selectable = true;
            s.focusable = true;
            s.selected = view->selectionModel() && view->selectionModel()->isSelected(index);
            s.focused = current && view->hasFocus();
        } else {
            // Only editable-text and spin-box parts take focus, and only they count as editable.
            s.focusable = role() == QAccessible::EditableText || role() == QAccessible::SpinBox;
            s.editable = s.focusable;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only parts offer actions; a whole item is selected through the view.
        return type == QAccessible::ActionInterface && m_part >= 0
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || m_part < 0)
            return {};
        // A button part is pressed and any other part is focused, both through the click in
        // doAction.
        return {role() == QAccessible::Button ? pressAction() : setFocusAction()};
    }
    void doAction(const QString& actionName) override
    {
        if (!actionNames().contains(actionName))
            return;
        // Exactly what a click on the part does.
        QWidget* target = m_owner->view->viewport();
        const QPointF at = viewportRect().center();
        const QPointF global = target->mapToGlobal(at);
        // Scrolls the row into view before the synthetic press and release are delivered to the
        // viewport.
        m_owner->view->scrollTo(m_owner->index(m_row));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QRect viewportRect() const
    {
        const QRect item = m_owner->view->visualRect(m_owner->index(m_row));
        // A part without its own rect function covers the whole item rect.
        if (m_part < 0 || !m_owner->parts.at(m_part).rect)
            return item;
        return m_owner->parts.at(m_part).rect(item);
    }

    QPointer<ItemParts> m_owner;
    int m_row;
    int m_part;
};

QAccessibleInterface* ItemParts::item(int row, int part)
{
    follow();
    // Example: row 3, part 1 gives (3 << 8) | 2 = 770, and the item itself (part -1) gives 768;
    // parts 0 to 254 fit in the low 8 bits.
    const qint64 key = (qint64(row) << 8) | qint64(part + 1);
    if (const auto it = ids.constFind(key); it != ids.cend())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it))
            return known;
    auto* made = new ItemAccessible(this, row, part);
    // Registering hands the interface to Qt, which deletes it when forget() removes its id.
    ids.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

// A view whose items have declared parts: its children are its items.
class PartsViewAccessible : public QAccessibleWidget
{
public:
    PartsViewAccessible(QAbstractItemView* view, ItemParts* parts)
        : QAccessibleWidget(view, QAccessible::List), m_parts(parts)
    {
    }

    // The rows are the children; the declared parts appear one level below them.
    int childCount() const override { return m_parts ? m_parts->rowCount() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return m_parts && index >= 0 && index < childCount() ? m_parts->item(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (m_parts->item(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        auto* view = static_cast<QAbstractItemView*>(widget());
        // The point arrives in screen coordinates and is mapped into the viewport before the hit
        // test.
        const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        auto* view = static_cast<QAbstractItemView*>(widget());
        // The current row is reported as the focused child, whether or not the view itself has
        // focus.
        return view->currentIndex().isValid() ? child(view->currentIndex().row()) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (isCovered(widget())) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

private:
    QPointer<ItemParts> m_parts;
};

// Our buttons: as Qt's, and not showing while another widget lies over them.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        // An accessible name that was set explicitly wins; otherwise the button's own text is
        // used, without mnemonic markers.
        if (t == QAccessible::Name && s.isEmpty())
            s = withoutMnemonic(button()->text());
        return s;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        QAbstractButton* b = button();
        if (b->isCheckable()) {
            s.checkable = true;
            s.checked = b->isChecked();
        }
        s.pressed = b->isDown();
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
            s.defaultButton = true;
        if (isCovered(b)) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override
    {
        if (widget()->isEnabled() && (actionName == pressAction() || actionName == toggleAction()))
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* programInterfaces(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
        // A view without declared parts gets nullptr, which leaves it to Qt's own interfaces.
        auto* parts = view->findChild<ItemParts*>(QStringLiteral("ui_itemParts"), Qt::FindDirectChildrenOnly);
        return parts ? new PartsViewAccessible(view, parts) : nullptr;
    }
    if (qobject_cast<PictureButton*>(object) || qobject_cast<ThemedButton*>(object))
        return new ButtonAccessible(static_cast<QAbstractButton*>(object));
    // Returning nullptr lets Qt's other factories and built-in interfaces answer.
    return nullptr;
}

bool checkable(const QModelIndex& index)
{
    // A disabled check box is not toggled by a click elsewhere in its cell.
    return index.isValid() && index.flags().testFlag(Qt::ItemIsUserCheckable) &&
           index.flags().testFlag(Qt::ItemIsEnabled);
}

// The view toggles a check box only on its box; this toggles it when the click fell elsewhere in
// the cell (or Space left it alone).
class WholeCellToggle : public QObject
{
public:
    explicit WholeCellToggle(QAbstractItemView* view) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("ui_wholeCellToggle"));
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the event is resent below, the filter lets it through, so the view handles it only
        // once.
        if (m_forwarding)
            return false;
        if (watched == m_view->viewport()) {
            if (event->type() != QEvent::MouseButtonRelease)
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            // The cell under the release point decides, not the one under the press.
            return deliverThenToggle(watched, event, m_view->indexAt(mouse->position().toPoint()));
        }
        if (watched == m_view && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // While a cell is edited its editor has the keys, not the view.
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)
                return deliverThenToggle(watched, event, m_view->currentIndex());
        }
        return false;
    }

private:
    bool deliverThenToggle(QObject* watched, QEvent* event, const QModelIndex& at)
    {
        if (!checkable(at))
            return false;
        // A persistent index follows its row if handling the event moved it, and turns invalid if
        // the row went away.
        const QPersistentModelIndex index(at);
        const QVariant before = index.data(Qt::CheckStateRole);
        m_forwarding = true;
        QCoreApplication::sendEvent(watched, event);
        m_forwarding = false;
        // Example: a click on the text of a checked cell leaves it Checked, since the view ignored
        // that click, so the cell is set Unchecked. A click on the box itself changes the state,
        // and nothing more is done. A partly checked cell becomes Checked.
        if (index.isValid() && checkable(index) && index.data(Qt::CheckStateRole) == before) {
            const bool on = before.toInt() == Qt::Checked;
            const_cast<QAbstractItemModel*>(index.model())
                ->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // The event has already been delivered once, so the original is consumed.
        return true;
    }

    QPointer<QAbstractItemView> m_view;
    bool m_forwarding = false;
};

// Names the calendar as it opens, when the edit's caption is known.
class CalendarNamer : public QObject
{
public:
    CalendarNamer(QDateTimeEdit* edit, QCalendarWidget* calendar) : QObject(edit), m_edit(edit)
    {
        // The namer is parented to the edit, so it is destroyed with the edit.
        calendar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // This runs on every show, so the name follows the edit's caption as it changes.
        if (event->type() == QEvent::Show && m_edit) {
            auto* calendar = static_cast<QWidget*>(watched);
            const QString of = accessibleNameOf(m_edit);
            const QString name =
                of.isEmpty() ? QStringLiteral("Calendar") : QStringLiteral("Calendar for %1").arg(of);
            calendar->setAccessibleName(name);
            // A popup calendar lives in a window of its own, and that window gets the same name.
            if (calendar->window() != m_edit->window())
                calendar->window()->setAccessibleName(name);
        }
        return false;
    }

private:
    QPointer<QDateTimeEdit> m_edit;
};

} // namespace

void useProgramInterface(QWidget* widget)
{
    // With the factory installed, later queries for this widget go through programInterfaces.
    installAccessibility();
    // An interface made before (Qt's own, while the widget was being built) is dropped.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    // Interfaces are cached per widget; deleting one built by Qt makes the next query ask the
    // factory again, while the program's own are kept.
    if (made && !dynamic_cast<PartsViewAccessible*>(made) && !dynamic_cast<ButtonAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void useDialogRole(QWidget* window)
{
    // An interface already in the dialog role is kept; any other is removed and replaced by a
    // plain widget interface with that role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window);
        made && made->role() == QAccessible::Dialog)
        return;
    else if (made)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(window, QAccessible::Dialog));
}

void installAccessibility()
{
    // The factory is installed once per process; later calls return at once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(programInterfaces);
}

bool isCovered(const QWidget* widget)
{
    if (!widget || widget->isWindow())
        return false;
    const QWidget* child = widget;
    // Walks up from the widget to its window, mapping the widget's area into each ancestor in
    // turn.
    for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        const QRect area(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        const QObjectList& siblings = parent->children();
        // Children later in the list lie above the earlier ones.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
            // Only a visible sibling that receives mouse events and fully contains the area covers
            // it; a partial overlap does not.
            if (above && !above->isWindow() && above->isVisibleTo(parent) &&
                !above->testAttribute(Qt::WA_TransparentForMouseEvents) && above->geometry().contains(area))
                return true;
        }
    }
    return false;
}

void declareItemParts(QAbstractItemView* view, const QList<ItemPart>& parts,
                      std::function<QString(const QModelIndex& index)> itemName)
{
    // A previous declaration for this view is replaced, and its destructor deletes the interfaces
    // it handed out.
    delete view->findChild<ItemParts*>(QStringLiteral("ui_itemParts"), Qt::FindDirectChildrenOnly);
    new ItemParts(view, parts, std::move(itemName));
    // Drops the view's cached interface, so the factory now builds a PartsViewAccessible.
    useProgramInterface(view);
}

void nameCellEditor(QWidget* editor, const QModelIndex& index)
{
    if (!editor || !index.isValid())
        return;
    const QString caption =
        withoutMnemonic(index.model()->headerData(index.column(), Qt::Horizontal).toString()).trimmed();
    if (caption.isEmpty())
        return;
    editor->setAccessibleName(caption);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->view()->setAccessibleName(QStringLiteral("%1 list").arg(caption));
}

void nameCalendarPopup(QDateTimeEdit* edit)
{
    // Without a popup the calendar is never shown, so nothing needs naming.
    if (!edit->calendarPopup())
        return;
    if (QCalendarWidget* calendar = edit->calendarWidget())
        new CalendarNamer(edit, calendar);
}

void nameAfterCaption(QWidget* control, QLabel* caption)
{
    // The buddy makes the caption's mnemonic move focus to the control.
    caption->setBuddy(control);
    QString name = withoutMnemonic(caption->text()).trimmed();
    // Example: "&Name:" becomes "Name:" and then "Name".
    if (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    control->setAccessibleName(name);
}

QString accessibleNameOf(QWidget* widget)
{
    if (!widget)
        return {};
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    // Otherwise the name comes from the widget's accessibility interface, with a trailing colon
    // removed as above.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QString name = iface ? iface->text(QAccessible::Name) : QString();
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    return name;
}

void toggleChecksInWholeCell(QAbstractItemView* view)
{
    if (!view->findChild<WholeCellToggle*>(QStringLiteral("ui_wholeCellToggle"), Qt::FindDirectChildrenOnly))
        new WholeCellToggle(view);
}

} // namespace ui
