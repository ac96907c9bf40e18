/*
 * Builds a frameless, fixed-size dialog that shows one row of a users query and writes a new
 * password into that row. The constructor reads the row once for the label and wires Save to
 * cxButton1Click and Cancel to reject. cxButton1Click checks the length, salts and digests the
 * text through the Passwords functions, and posts the row before it accepts. ShowPasswordDialog
 * runs the dialog modally against MainData and does nothing when MainData is null.
 */
#include "shell/PasswordDialog.h"

#include "db/Field.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/Passwords.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuk {

// Delegates with data.dbUsers, so the row that changes is whichever row that query stands on when
// Save is clicked.
TdlgPassword::TdlgPassword(QWidget* owner, TMainData& data, const Look& look)
    : TdlgPassword(owner, data, look, data.dbUsers)
{
}

TdlgPassword::TdlgPassword(QWidget* owner, TMainData& data, const Look& look, db::Query& users)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_data(data), m_users(users)
{
    setObjectName(QStringLiteral("dlgPassword"));
    setWindowTitle(QStringLiteral("Change password "));
    setFixedSize(545, 233);

    QFont font = look.shopFont();
    setFont(font);

    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Change password "), this);
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    outer->addWidget(title);

    auto* grid = new QGridLayout;
    lblUsername = new QLabel(this);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setEchoMode(QLineEdit::Password);
    auto* userCaption = new QLabel(QStringLiteral("User :"), this);
    userCaption->setBuddy(lblUsername);
    auto* newCaption = new QLabel(QStringLiteral("New password :"), this);
    newCaption->setBuddy(cxTextEdit1);
    grid->addWidget(userCaption, 0, 0);
    grid->addWidget(lblUsername, 0, 1);
    grid->addWidget(newCaption, 1, 0);
    grid->addWidget(cxTextEdit1, 1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new ui::ThemedButton(QStringLiteral("Save"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new ui::ThemedButton(QStringLiteral("Cancel"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Only the last two colour slots are set, both to the look's hot-text colour converted against
    // this dialog's palette; the first two stay invalid QColor values.
    const QColor hotText = toQColor(look.ColorButtonHotText, palette());
    for (ui::ThemedButton* b : {cxButton1, cxButton2}) {
        // With autoDefault off, neither button becomes the dialog's default through focus, so
        // Enter in the password field does not click Save or Cancel.
        b->setAutoDefault(false);
        b->setColors({QColor(), QColor(), hotText, hotText});
        b->setFont(font);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Read once here: the label shows "username : name" of the row current at construction and is
    // not refreshed if the query moves later.
    lblUsername->setText(m_users.field(QStringLiteral("username")).asString() + QStringLiteral(" : ") +
                         m_users.field(QStringLiteral("name")).asString());

    connect(cxButton1, &QPushButton::clicked, this, &TdlgPassword::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgPassword::cxButton1Click()
{
    // Both the length test and the stored value use the trimmed text, so "  abc  " fails with 3
    // characters and "  abcdef  " is stored as "abcdef".
    const QString password = trimmed(cxTextEdit1->text());
    if (password.size() < MinimumPasswordLength) {
        ShowMessageDialog(this, QStringLiteral("Password should be at least 6 characters"));
        return;
    }
    // Each change gets a fresh salt from a new UUID; the stored value is the digest, ':' and that
    // salt, which is the form passwordMatches rebuilds at login.
    const QString salt = saltFromUuid(m_data.NewUUID());
    db::Query& users = m_users;
    users.edit();
    users.setValue(QStringLiteral("password"), storedPasswordForm(password, salt));
    users.post();
    accept();
}

void ShowPasswordDialog(QWidget* AOwner)
{
    if (!MainData)
        return;
    TdlgPassword dialog(AOwner, *MainData, currentLook());
    ui::runModal(dialog);
}

void ShowPasswordDialog(QWidget* AOwner, db::Query& users)
{
    if (!MainData)
        return;
    TdlgPassword dialog(AOwner, *MainData, currentLook(), users);
    ui::runModal(dialog);
}

} // namespace zuk
