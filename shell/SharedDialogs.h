#pragma once

// The shared modal dialogs. Each show function creates its dialog with the current look
// (UiContext), runs it through the modal-dialog runner, frees it on every path and returns the
// answer. The owner may be null.

#include <QByteArray>
#include <QString>

class QAbstractItemModel;
class QWidget;

namespace db {
class VirtualTable;
}

namespace zuk {

// Modal results of the shared dialogs.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 1;
inline constexpr int mrNo = 2;
inline constexpr int mrDeleteShort = 1; // insufficient stock: delete those products
inline constexpr int mrAmend = 4;       // insufficient stock: change to the available quantities
inline constexpr int mrReturn = 2;      // insufficient stock: back to the selection

void ShowMessageDialog(QWidget* owner, const QString& msg);

// True only when the yes button was pressed. Empty captions keep "&Yes" and "&No".
bool ShowYesNoDialog(QWidget* owner, const QString& msg, bool defaultNo,
                     const QString& yesCaption = QString(), const QString& noCaption = QString());

// Lists the out-of-stock rows (columns SKU, Requested, Available, Description) and returns
// mrDeleteShort, mrAmend or mrReturn; every other way of closing it is mrReturn.
int ShowInsufficientStockDialog(QWidget* owner, db::VirtualTable& outOfStock);
// The same over any model with those columns.
int ShowInsufficientStockDialog(QWidget* owner, QAbstractItemModel& outOfStock);

// Shows the PDF file fileName, or when it is empty the stored document (a product request's PDF),
// which can be saved to disk. A document that cannot be loaded gives a message instead.
void ShowPDFViewDialog(QWidget* owner, const QString& fileName, const QByteArray& storedPdf = QByteArray());

// The texts of the pop-up question of the settings row in force.
struct PopUpQuestion
{
    QString popupvraag;
    QString optie1;
    QString optie2;
    QString optie3;
    QString optie4;
};

// Builds the pop-up question form and frees it again without showing it.
void PreparePopUpDialog(QWidget* owner, const PopUpQuestion& question);

// Hands a web address to the desktop's browser, when it is an http or https address with a host;
// otherwise says so. True when the browser was asked to open it.
bool ShowBrowseDialog(QWidget* owner, const QString& url);

} // namespace zuk
