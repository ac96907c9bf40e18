#pragma once

// The password change of one user (the current row of MainData.dbUsers).

#include "shell/Look.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace db {
class Query;
}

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
    // For the current row of users (a screen's own list of jos_users).
    TdlgPassword(QWidget* owner, TMainData& data, const Look& look, db::Query& users);

    QLabel* lblUsername = nullptr;
    QLineEdit* cxTextEdit1 = nullptr;
    ui::ThemedButton* cxButton1 = nullptr; // Save
    ui::ThemedButton* cxButton2 = nullptr; // Cancel

    void cxButton1Click();

private:
    TMainData& m_data;
    db::Query& m_users;
};

// Shows the dialog modally for the current row of MainData.dbUsers, in the current look.
void ShowPasswordDialog(QWidget* AOwner);
// The same for the current row of a screen's own users list.
void ShowPasswordDialog(QWidget* AOwner, db::Query& users);

inline constexpr int MinimumPasswordLength = 6;

} // namespace zuk
