/*
 * Builds and runs the shared yes/no question as a borderless modal dialog. The constructor makes
 * the two buttons, sizes them to their captions, and sets the default button first in the tab
 * order. It then sizes the dialog so that both buttons fit and the message wraps inside the
 * margins. showEvent repeats the focus choice once the dialog is visible. ShowYesNoDialog builds
 * the dialog with the current look and reduces its result to a bool.
 */
#include "shell/TdlgYesNo.h"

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
#include <algorithm>

namespace zuk {
namespace {

// Used both as the layout's margin on every side and as the space the label must leave on each
// side.
constexpr int Margin = 20;
constexpr int ButtonGap = 40;

} // namespace

TdlgYesNo::TdlgYesNo(QWidget* owner, const Look& look, const QString& msg, bool defaultNo,
                     const QString& yesCaption, const QString& noCaption)
    : BorderlessDialog(owner), m_defaultNo(defaultNo)
{
    setObjectName(QStringLiteral("dlgYesNo"));
    cxButton1 = new ui::ThemedButton(yesCaption.isEmpty() ? QStringLiteral("&Yes") : yesCaption, Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new ui::ThemedButton(noCaption.isEmpty() ? QStringLiteral("&No") : noCaption, Panel);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Each button ends the modal loop with its own result, which ShowYesNoDialog compares against
    // mrYes.
    connect(cxButton1, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { done(mrNo); });

    // Each button as wide as its caption asks, but never narrower than its text needs.
    for (ui::ThemedButton* b : {cxButton1, cxButton2}) {
        applyButtonLook(*b, look);
        // The ampersand only marks the mnemonic and is not drawn, so it is removed before
        // measuring; the extra 12 pixels keep the text off the button's edges.
        const int textNeeds =
            b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 12;
        b->setFixedWidth(std::max(yesNoButtonWidth(b->text().size(), look.DPISize), textNeeds));
        b->setMinimumHeight(scaledToDpi(25, look.DPISize));
    }
    applyWarningGradient(*Panel, look);

    // The no button first in the tab order when it is the default, so that it has the focus.
    ui::ThemedButton* first = defaultNo ? cxButton2 : cxButton1;
    ui::ThemedButton* second = defaultNo ? cxButton1 : cxButton2;
    setTabOrder(first, second);
    // The first button in the tab order is also the one that Enter presses.
    first->setDefault(true);

    lblDisplay = new QLabel(msg, Panel);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblDisplay->setWordWrap(true);
    // Plain text keeps a message containing markup characters from being read as rich text.
    lblDisplay->setTextFormat(Qt::PlainText);
    lblDisplay->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyLabelLook(*lblDisplay, look);
    // Without a title bar the dialog is known by what it asks.
    setAccessibleName(msg);

    // For example, two 80-pixel buttons give 80 + 80 + 40 + 40 = 240 pixels as the least width the
    // dialog may have.
    const int buttonsNeed = cxButton1->width() + cxButton2->width() + ButtonGap + 2 * Margin;
    const int width =
        clampedWidth(yesNoDialogWidth(msg.size(), look.DPISize), buttonsNeed, sys::screenSize().width());
    // The label's own width would reach past the dialog; it wraps inside it instead.
    lblDisplay->setFixedWidth(std::min(yesNoLabelWidth(msg.size(), look.DPISize), width - 2 * Margin));

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->addWidget(lblDisplay, 1, Qt::AlignHCenter);
    layout->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addSpacing(ButtonGap);
    buttons->addWidget(cxButton2);
    buttons->addStretch();
    layout->addLayout(buttons);

    fitToWidth(width, DesignHeight);
}

void TdlgYesNo::showEvent(QShowEvent* event)
{
    BorderlessDialog::showEvent(event);
    (m_defaultNo ? cxButton2 : cxButton1)->setFocus(Qt::TabFocusReason);
}

bool ShowYesNoDialog(QWidget* owner, const QString& msg, bool defaultNo, const QString& yesCaption,
                     const QString& noCaption)
{
    TdlgYesNo dialog(owner, currentLook(), msg, defaultNo, yesCaption, noCaption);
    // Only an explicit yes counts as true; no, or any other way of closing the dialog, gives
    // false.
    return ui::runModal(dialog) == mrYes;
}

} // namespace zuk
