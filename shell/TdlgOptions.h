#pragma once

#include "shell/BorderlessDialog.h"
#include "shell/OptionsRules.h"

#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;

namespace db {
class Connection;
}
namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// What the options dialog works on: the logged-in user and what the main window does after a change.
struct OptionsDialogContext
{
    db::Connection* connection = nullptr;
    int userId = 0;
    QString function; // the role
    QString opties;   // the user's flags as loaded
    // After each flag written: the flags now stored. The main window takes them into its user row and
    // applies the menu and the tabs at once.
    std::function<void(const QString& opties)> stored;
    // "Clear User details from login": deletes the remembered login of the edition.
    std::function<void()> clearRememberedLogin;
};

// The program options: one check box per flag, each click written at once; the remembered login
// cleared on request.
class TdlgOptions : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgOptions(QWidget* owner, const Look& look, const OptionsDialogContext& context);
    ~TdlgOptions() override;

    QLabel* lblHeading;
    ui::ThemedButton* btnClearLogin;
    QCheckBox* chkMenu;
    QCheckBox* chkTabs;
    QCheckBox* chkEmptyStock;
    QCheckBox* chkWarn;
    QCheckBox* chkSingleItemWarning;
    QCheckBox* chkPrice;
    QCheckBox* chkInactive;
    ui::ThemedButton* RzButton4; // OK

    static constexpr int DesignWidth = 339;
    static constexpr int DesignHeight = 533;

    void btnClearLoginClick();

private:
    void checkBoxClick(int position, bool checked);

    OptionsDialogContext m_context;
    std::unique_ptr<UserOptionsEditor> m_editor;
};

// Shows the options dialog modally. Nothing is saved on closing: every change was saved when made.
void ShowOptionsDialog(QWidget* owner, const OptionsDialogContext& context);

} // namespace zuk
