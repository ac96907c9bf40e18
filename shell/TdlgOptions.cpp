/*
 * Builds the program options dialog: a button that clears the remembered login, and one check box
 * for each flag that optionBoxes lists for the user's role. Each click on a box goes straight to
 * UserOptionsEditor, which writes the flag and returns the resulting flags string. That string is
 * then passed to the context's stored callback. OK only closes the dialog.
 */
#include "shell/TdlgOptions.h"

#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zuk {

namespace {
constexpr int HeadingPixelSize = 20;
constexpr int BoxPixelSize = 13;
} // namespace

TdlgOptions::TdlgOptions(QWidget* owner, const Look& look, const OptionsDialogContext& context)
    : BorderlessDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("Program Options :"));
    // The editor is built from the context's connection, so that pointer must be set. It is made
    // before any box exists, so every click finds it.
    m_editor = std::make_unique<UserOptionsEditor>(*context.connection, context.userId, context.opties);

    lblHeading = new QLabel(QStringLiteral("Program Options :"), Panel);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = shopFont(look, HeadingPixelSize);
    heading.setBold(true);
    lblHeading->setFont(heading);

    btnClearLogin = new ui::ThemedButton(QStringLiteral("Clear User details from login"), Panel);
    btnClearLogin->setObjectName(QStringLiteral("btnClearLogin"));
    applyButtonLook(*btnClearLogin, look);
    btnClearLogin->setMinimumHeight(32);
    connect(btnClearLogin, &QPushButton::clicked, this, &TdlgOptions::btnClearLoginClick);

    // Boxes are stored by position: the box at position p goes into boxes[p - 1], so optionBoxes
    // must give positions 1 to 7.
    QCheckBox** boxes[] = {&chkMenu,  &chkTabs,    &chkEmptyStock, &chkWarn, &chkSingleItemWarning,
                           &chkPrice, &chkInactive};
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(18, 20, 18, 20);
    layout->setSpacing(10);
    layout->addWidget(lblHeading);
    layout->addSpacing(14);
    layout->addWidget(btnClearLogin);
    layout->addSpacing(18);
    for (const OptionBox& b : optionBoxes(context.function)) {
        auto* box = new QCheckBox(b.caption, Panel);
        box->setObjectName(b.name);
        box->setFont(shopFont(look, BoxPixelSize));
        // The initial state comes from the flags string as it was loaded into the context.
        box->setChecked(optionBoxChecked(context.opties, b.position));
        // A hidden box is still built and stored in its member, so all seven pointers are set for
        // the listed positions.
        box->setVisible(b.visible);
        // Only a user's click writes; setting the state above does not.
        connect(box, &QCheckBox::clicked, this,
                [this, position = b.position](bool on) { checkBoxClick(position, on); });
        *boxes[b.position - 1] = box;
        layout->addWidget(box);
    }
    layout->addStretch(1);

    RzButton4 = new ui::ThemedButton(QStringLiteral("OK"), Panel);
    RzButton4->setObjectName(QStringLiteral("RzButton4"));
    applyButtonLook(*RzButton4, look);
    RzButton4->setDefault(true);
    RzButton4->setMinimumSize(100, 32);
    connect(RzButton4, &QPushButton::clicked, this, [this] { done(mrOk); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzButton4);
    buttons->addStretch();
    layout->addLayout(buttons);

    applyGradient(*Panel, look);
    setFixedSize(DesignWidth, DesignHeight);
    RzButton4->setFocus();
}

TdlgOptions::~TdlgOptions() = default;

void TdlgOptions::checkBoxClick(int position, bool checked)
{
    // A failed write goes on to the program's error handler; the box keeps its new state.
    const QString opties = m_editor->setOption(position, checked);
    // The callback is optional; an empty std::function is skipped, and the write has already
    // happened.
    if (m_context.stored)
        m_context.stored(opties);
}

void TdlgOptions::btnClearLoginClick()
{
    if (m_context.clearRememberedLogin)
        m_context.clearRememberedLogin();
    // Disabled after one use, whether or not a callback was set, so the clear runs at most once
    // per opening.
    btnClearLogin->setEnabled(false);
}

void ShowOptionsDialog(QWidget* owner, const OptionsDialogContext& context)
{
    TdlgOptions dialog(owner, currentLook(), context);
    ui::runModal(dialog);
}

} // namespace zuk
