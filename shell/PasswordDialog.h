#pragma once

// The password change of one user (the current row of MainData.dbUsers).

#include "shell/Look.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zuk {

class TMainData;

class TdlgPassword : public QDialog
{
    Q_OBJECT
public:
    TdlgPassword(QWidget* owner, TMainData& data, const Look& look);

    QLabel* lblUsername = nullptr;
    QLineEdit* cxTextEdit1 = nullptr;
    QPushButton* cxButton1 = nullptr; // Save
    QPushButton* cxButton2 = nullptr; // Cancel

    void cxButton1Click();

private:
    TMainData& m_data;
};

// Shows the dialog modally for the current row of MainData.dbUsers; the look comes from the main
// window when there is one.
void ShowPasswordDialog(QWidget* AOwner);

inline constexpr int MinimumPasswordLength = 6;

} // namespace zuk
