/*
 * Builds a fixed-size borderless dialog with one line edit for a quick list's name. It returns the
 * edited text only when Save closes it. Save ends with 1 and Cancel with 2. Any result other than
 * 1, Cancel's 2 included, gives back oldName unchanged.
 */
#include "shop/TdlgEditQuickListDescription.h"

#include "shell/LookWidgets.h"
#include "shell/UiContext.h"
#include "shop/core/QuickListRules.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QLineEdit>

namespace zuk {

TdlgEditQuickListDescription::TdlgEditQuickListDescription(QWidget* owner) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgEditQuickListDescription"));
    setWindowTitle(QStringLiteral("Edit Quicklist Description"));
    const Look& look = currentLook();
    applyGradient(*Panel, look);
    auto* title = new QLabel(QStringLiteral("Edit Quicklist Description"), Panel);
    applyLabelLook(*title, look);
    title->setFont(shopFont(look, 16));
    title->setGeometry(16, 12, 400, 26);
    auto* l = new QLabel(QStringLiteral("Description :"), Panel);
    applyLabelLook(*l, look);
    l->setGeometry(16, 52, 100, 24);
    DescriptionEdit = new QLineEdit(Panel);
    DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
    // The quick-list rules' limit applies while typing, so the field cannot hold a name longer
    // than that limit.
    DescriptionEdit->setMaxLength(shop::kQuickListNameMaxLength);
    DescriptionEdit->setGeometry(120, 52, 569, 24);
    cxButton1 = new ui::ThemedButton(QStringLiteral("Save"), Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (ui::ThemedButton* b : {cxButton1, cxButton2})
        applyButtonLook(*b, look);
    cxButton1->setGeometry(489, 92, 95, 30);
    cxButton2->setGeometry(594, 92, 95, 30);
    connect(cxButton1, &QPushButton::clicked, this, [this] { done(1); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { done(2); });
    setFixedSize(705, 136);
}

QString ShowEditQuickListDescriptionDialog(QWidget* owner, const QString& oldName)
{
    TdlgEditQuickListDescription dialog(owner);
    dialog.DescriptionEdit->setText(oldName);
    // The text is read while the dialog still exists. Saving an emptied field returns an empty
    // string, not oldName.
    return ui::runModal(dialog) == 1 ? dialog.DescriptionEdit->text() : oldName;
}

} // namespace zuk
