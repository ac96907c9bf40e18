#pragma once

// "New SKU Creation": the approver confirms the proposed SKU of an approved product request or types
// another one that no product row bears yet.

#include "shell/BorderlessDialog.h"

class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

class TdlgNewSKU : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TdlgNewSKU(QWidget* owner);

    static constexpr int DesignWidth = 417;
    static constexpr int DesignHeight = 223;
    // As for every new SKU: the narrowest column a SKU goes to, so that it can have a picture.
    static constexpr int MaxSkuLength = 50;

    // "Create SKU": trims the text; a SKU in use (any region, active or not) or shorter than three
    // characters keeps the dialog open with a message, in that order.
    void btnCreateClick();

    QLabel* cxLabel2; // "New SKU Creation :"
    QLabel* cxLabel1; // "New SKU :"
    QLineEdit* SKUEdit;
    ui::ThemedButton* btnCreate;
    ui::ThemedButton* btnCancel;
};

inline constexpr const char* SkuInUseMessage = "Sorry that SKU already exists...";
inline constexpr const char* SkuLengthMessage = "Sorry minimum SKU length 3 characters...";

// Shows the dialog with the proposal; the accepted SKU (trimmed), or empty text when cancelled.
QString ShowNewSKUDialog(QWidget* owner, const QString& proposal);

} // namespace zuk
