#pragma once

#include "shell/BorderlessDialog.h"

class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

// "Edit Quicklist Description".
class TdlgEditQuickListDescription : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TdlgEditQuickListDescription(QWidget* owner);

    QLineEdit* DescriptionEdit;
    ui::ThemedButton* cxButton1; // "Save": 1
    ui::ThemedButton* cxButton2; // "Cancel": 2
};

// The edited text after "Save"; oldName otherwise.
QString ShowEditQuickListDescriptionDialog(QWidget* owner, const QString& oldName);

} // namespace zuk
