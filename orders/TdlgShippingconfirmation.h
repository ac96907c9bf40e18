#pragma once

#include "shell/BorderlessDialog.h"

class QLabel;
class QPlainTextEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// Asks the shipping information (carrier and tracking code) and extra comments of a shipment that
// the external warehouse made.
class TdlgShippingconfirmation : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgShippingconfirmation(QWidget* owner, const Look& look);

    QLabel* lblShipping;
    QPlainTextEdit* ShipMemo;
    QLabel* lblComment;
    QPlainTextEdit* CommentMemo;
    ui::ThemedButton* btnConfirm; // modal result 1
    ui::ThemedButton* btnCancel;  // modal result 2

    static constexpr int DesignWidth = 560;
    static constexpr int DesignHeight = 380;
};

// The shipping memo, "|" and the comment memo when confirmed; "CANCEL" otherwise.
QString ShowShippingConfirmationDialog(QWidget* owner);

} // namespace zuk
