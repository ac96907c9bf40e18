/*
 * Builds the pop-up question dialog: the question text above four buttons, one for each answer of
 * the PopUpQuestion, stacked below it. PreparePopUpDialog constructs it with the current look and
 * lets it go out of scope.
 */
#include "shell/TdlgPopUp.h"

#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zuk {

TdlgPopUp::TdlgPopUp(QWidget* owner, const Look& look, const PopUpQuestion& question)
    : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgPopUp"));
    lblDisplay = new QLabel(question.popupvraag, Panel);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblDisplay->setWordWrap(true);
    applyLabelLook(*lblDisplay, look);
    auto* layout = new QVBoxLayout(Panel);
    layout->addWidget(lblDisplay, 1);
    // The two arrays pair answer i with button i, so cxButtonN carries optieN.
    const QString* options[] = {&question.optie1, &question.optie2, &question.optie3, &question.optie4};
    ui::ThemedButton** buttons[] = {&cxButton1, &cxButton2, &cxButton3, &cxButton4};
    for (int i = 0; i < 4; ++i) {
        auto* b = new ui::ThemedButton(QString(), Panel);
        b->setObjectName(QStringLiteral("cxButton%1").arg(i + 1));
        applyButtonLook(*b, look);
        // A button whose answer is empty stays without text but is still made and laid out, so all
        // four pointers are set.
        if (!options[i]->isEmpty())
            b->setText(*options[i]);
        layout->addWidget(b);
        *buttons[i] = b;
    }
    applyWarningGradient(*Panel, look);
    setFixedSize(DesignWidth, DesignHeight);
}

void PreparePopUpDialog(QWidget* owner, const PopUpQuestion& question)
{
    // Built and freed without being shown: the question is not asked anywhere.
    TdlgPopUp dialog(owner, currentLook(), question);
}

} // namespace zuk
