#pragma once

#include "shell/BorderlessDialog.h"

#include <QHash>
#include <QVariantMap>

class QLabel;
class QLineEdit;

namespace db {
class Query;
}
namespace ui {
class ThemedButton;
}

namespace zuk {

// The delivery address of an order whose lines go to the external warehouse again: corrected
// here, written only when the user resends.
class TdlgExternAddress : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgExternAddress(QWidget* owner, db::Query& orderAddress, const QString& customerRef);

    QLabel* lblReference;        // "Order Referentie :" and the order's reference
    QWidget* AddressGrid;        // one row per address column, captioned with the column's name
    ui::ThemedButton* btnResend; // modal result 1
    ui::ThemedButton* btnCancel; // modal result 2

    static constexpr int DesignWidth = 520;
    static constexpr int DesignHeight = 420;

    QLineEdit* editor(const QString& column) const { return m_editors.value(column); }
    // The columns whose text the user changed, with their new text.
    QVariantMap changedValues() const;

    void btnResendClick();
    void btnCancelClick();

private:
    QHash<QString, QLineEdit*> m_editors;
    QHash<QString, QString> m_shown;
};

// Points MainData.dbOrderAddress at the focused order of MainData.qryOrders and shows the dialog.
// On "Opnieuw Extern versturen" the corrected address and the order's lines for the external
// warehouse are written together; returns 1 when they were, 2 when the user cancelled or nothing
// could be written (the user has been told why).
int ShowExternAddressDialog(QWidget* owner);

} // namespace zuk
