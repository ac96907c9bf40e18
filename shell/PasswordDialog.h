#pragma once

// The password change of one user (the current row of MainData.dbUsers).

#include "shell/Look.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

class TMainData;

class TdlgPassword : public QDialog
{
    Q_OBJECT
public:
    TdlgPassword(QWidget* owner, TMainData& data, const Look& look);

    QLabel* lblUsername = nullptr;
    QLineEdit* cxTextEdit1 = nullptr;
    ui::ThemedButton* cxButton1 = nullptr; // Save
    ui::ThemedButton* cxButton2 = nullptr; // Cancel

    void cxButton1Click();

private:
    TMainData& m_data;
};

// Shows the dialog modally for the current row of MainData.dbUsers, in the current look.
void ShowPasswordDialog(QWidget* AOwner);

inline constexpr int MinimumPasswordLength = 6;

} // namespace zuk
