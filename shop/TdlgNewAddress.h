#pragma once

// The new-or-edit address dialog. Nothing is written until Save passes the checks: a new address is
// inserted then, an edited one gets the columns that changed.

#include "shell/BorderlessDialog.h"
#include "shop/core/AddressRules.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

class TdlgNewAddress : public BorderlessDialog
{
    Q_OBJECT
public:
    // An edit starts from `stored`; a new address from empty rows.
    TdlgNewAddress(QWidget* owner, bool isNew, const shop::StoredAddress& stored = {});

    QLabel* cxLabel1; // the title
    QCheckBox* cxCheckBox1;
    ui::ThemedButton* cxButton1; // "Save"
    ui::ThemedButton* cxButton2; // "Cancel / Undo"
    QComboBox* GridCountry;
    QPlainTextEdit* GridSenderComment;

    // The editor of a row (a QLineEdit, the country list or the memo).
    QWidget* editor(shop::AddressField field) const { return m_editors.value(field); }
    QLineEdit* lineEditor(shop::AddressField field) const;
    void setText(shop::AddressField field, const QString& text);

    shop::AddressEntry entry() const;
    // The user_info_id written by the last successful Save.
    QString savedId() const { return m_savedId; }

    void cxButton1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const shop::AddressEntry& entry);
    void fillCountries();

    bool m_isNew;
    shop::StoredAddress m_stored;
    QMap<shop::AddressField, QWidget*> m_editors;
    QList<QWidget*> m_order;
    QString m_savedId;
};

// Creates a new delivery address (isNew) or edits the current row of the shared address list; the
// list's current row is then the new or edited address. Returns mrOk after Save, mrCancel otherwise.
int ShowNewAddressDialog(QWidget* owner, bool isNew);

} // namespace zuk
