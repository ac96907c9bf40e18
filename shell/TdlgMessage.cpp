/*
 * Shows a plain-text message with one centred OK button on a warning gradient, with a width that
 * follows its text. messageDialogWidth gives a width from the message length and the look's DPI
 * size. clampedWidth then combines that width with the button's need and the screen width.
 * ShowMessageDialog builds the dialog with the current look and runs it modally; both OK and
 * reject end it with mrOk.
 */
#include "shell/TdlgMessage.h"

#include "shell/DialogWidths.h"
#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zuk {

TdlgMessage::TdlgMessage(QWidget* owner, const Look& look, const QString& msg) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgMessage"));
    lblDisplay = new QLabel(msg, Panel);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblDisplay->setAlignment(Qt::AlignCenter);
    lblDisplay->setWordWrap(true);
    // Plain text, so markup-like characters in the message are shown as typed.
    lblDisplay->setTextFormat(Qt::PlainText);
    // Without a title bar the dialog is known by what it says.
    setAccessibleName(msg);
    RzButton1 = new ui::ThemedButton(QStringLiteral("OK"), Panel);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setDefault(true);
    RzButton1->setMinimumSize(75, 25);
    connect(RzButton1, &QPushButton::clicked, this, [this] { done(mrOk); });

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addWidget(lblDisplay, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzButton1);
    buttons->addStretch();
    layout->addLayout(buttons);

    applyButtonLook(*RzButton1, look);
    applyWarningGradient(*Panel, look);
    applyLabelLook(*lblDisplay, look);

    // The button's preferred width plus 32, the sum of the panel's 16-pixel left and right
    // margins.
    const int buttonsNeed = RzButton1->sizeHint().width() + 32;
    fitToWidth(
        clampedWidth(messageDialogWidth(msg.size(), look.DPISize), buttonsNeed, sys::screenSize().width()),
        DesignHeight);
    // Focus on OK, so Enter or Space dismisses the message at once.
    RzButton1->setFocus();
}

void TdlgMessage::reject()
{
    done(mrOk);
}

void ShowMessageDialog(QWidget* owner, const QString& msg)
{
    TdlgMessage dialog(owner, currentLook(), msg);
    ui::runModal(dialog);
}

} // namespace zuk
