#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <functional>

class QAbstractItemView;
class QDateTimeEdit;
class QLabel;
class QModelIndex;
class QRect;
class QWidget;

namespace ui {

// What assistive tools see beyond Qt's own interfaces: buttons that a widget lying over them hides
// report themselves as not showing; items drawn by a delegate can show their parts (a field, a few
// buttons) as children that tools can find by name and press.

// Installs the interfaces (once; the widgets that need them call it).
void installAccessibility();
// Makes the widget use the program's interface, dropping one Qt made while the widget was built.
void useProgramInterface(QWidget* widget);

// The window reports itself as a dialog (a message box would be an alert), whatever Qt made for it.
void useDialogRole(QWidget* window);

// True when a widget stacked above it (or above one of its parents) covers it whole.
bool isCovered(const QWidget* widget);

// One part of every item of a view, drawn by its delegate.
struct ItemPart
{
    QString name{};
    QAccessible::Role role = QAccessible::Button;
    // Where the part lies, in the view's viewport, for an item at this rectangle.
    std::function<QRect(const QRect& item)> rect{};
    // Its value, where it shows one (a quantity).
    std::function<QString(const QModelIndex& index)> value{};
};

// The view's items show these parts as their accessible children; pressing one clicks it.
void declareItemParts(QAbstractItemView* view, const QList<ItemPart>& parts,
                      std::function<QString(const QModelIndex& index)> itemName = {});

// Names an in-cell editor (and the list of a drop-down editor) after its column's caption.
void nameCellEditor(QWidget* editor, const QModelIndex& index);

// Names a date edit's calendar pop-up after the edit, each time it opens.
void nameCalendarPopup(QDateTimeEdit* edit);

// Names a control by its caption label, the label becoming its buddy. Item views need the name
// itself: Qt's interface of a view does not read its buddy.
void nameAfterCaption(QWidget* control, QLabel* caption);

// The name a tool reads for the widget: its own accessible name, else its caption label's text.
QString accessibleNameOf(QWidget* widget);

// A check-box cell of the view toggles on a click anywhere in the cell (and on Space), not only on
// its box.
void toggleChecksInWholeCell(QAbstractItemView* view);

} // namespace ui
