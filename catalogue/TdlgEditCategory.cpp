/*
 * Builds the fixed-layout dialog that renames a category and hands the rename to
 * catalogue::renameCategory. ShowEditCategoryDialog puts the frame's region into the hidden Regio
 * label and the current category name into both the old-name label and the edit field, then runs
 * the dialog modally. btnSaveClick reads those widgets back. Its outcome either closes the dialog
 * as cancelled, shows one of two hidden inline warnings, or refreshes MainData->dbCategories and
 * closes with mrOk.
 */
#include "catalogue/TdlgEditCategory.h"

#include "catalogue/TfrmCategories.h"
#include "catalogue/core/CategoryAdmin.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace zuk {

TdlgEditCategory::TdlgEditCategory(QWidget* owner) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgEditCategory"));
    setWindowTitle(QStringLiteral("Edit Category Name"));
    const Look& look = currentLook();
    applyGradient(*Panel, look);
    auto* title = new QLabel(QStringLiteral("Edit Category Name"), Panel);
    title->setFont(shopFont(look, 16));
    title->setGeometry(16, 12, 400, 26);
    auto* lOld = new QLabel(QStringLiteral("Old Name :"), Panel);
    lOld->setGeometry(16, 56, 100, 24);
    oldname = new QLabel(Panel);
    oldname->setObjectName(QStringLiteral("oldname"));
    oldname->setTextFormat(Qt::PlainText);
    oldname->setGeometry(120, 56, 410, 24);
    auto* lNew = new QLabel(QStringLiteral("New Name :"), Panel);
    lNew->setGeometry(16, 92, 100, 24);
    CategoryEdit = new QLineEdit(Panel);
    CategoryEdit->setObjectName(QStringLiteral("CategoryEdit"));
    CategoryEdit->setMaxLength(catalogue::kCategoryNameMaxLength);
    CategoryEdit->setGeometry(120, 92, 410, 26);
    lNew->setBuddy(CategoryEdit);
    lblUnique = new QLabel(QStringLiteral("That category already exists, categories must be unique"), Panel);
    lblUnique->setObjectName(QStringLiteral("lblUnique"));
    lblEmpty = new QLabel(QStringLiteral("Empty category name not allowed."), Panel);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    // Both warnings share one spot under the field and start hidden.
    for (QLabel* l : {lblUnique, lblEmpty}) {
        l->setGeometry(120, 124, 410, 22);
        l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        l->hide();
    }
    chkAllRegions = new QCheckBox(QStringLiteral("Change identical  categorynames  for all regions"), Panel);
    chkAllRegions->setObjectName(QStringLiteral("chkAllRegions"));
    chkAllRegions->setChecked(true);
    chkAllRegions->setGeometry(120, 156, 410, 24);
    // A hidden label carries the region id as text, and btnSaveClick turns it back into an int.
    Regio = new QLabel(Panel);
    Regio->setObjectName(QStringLiteral("Regio"));
    Regio->hide();
    btnSave = new ui::ThemedButton(QStringLiteral("Save"), Panel);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave->setGeometry(330, 220, 95, 30);
    btnCancel->setGeometry(435, 220, 95, 30);
    for (QLabel* l : {title, lOld, oldname, lNew})
        applyLabelLook(*l, look);
    chkAllRegions->setFont(shopFont(look, LabelPixelSize));
    for (ui::ThemedButton* b : {btnSave, btnCancel})
        applyButtonLook(*b, look);
    btnSave->setDefault(true);
    connect(btnSave, &QPushButton::clicked, this, &TdlgEditCategory::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setFixedSize(547, 269);
}

void TdlgEditCategory::btnSaveClick()
{
    // Both warnings are cleared before each attempt, so a warning from an earlier try does not
    // linger and at most one shows.
    lblUnique->hide();
    lblEmpty->hide();
    catalogue::RenameResult r;
    try {
        // The region comes from Regio's text; a non-numeric text converts to 0.
        r = catalogue::renameCategory(MainData->MyConnection, Regio->text().toInt(), oldname->text(),
                                      CategoryEdit->text(), chkAllRegions->isChecked());
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return;
    } catch (const db::Error& e) {
        ShowMessageDialog(this,
                          QStringLiteral("The category could not be renamed.\n") + db::plainRefusalLogged(e));
        return;
    }
    // The returned name replaces the typed text before the outcome is handled.
    CategoryEdit->setText(r.name);
    switch (r.outcome) {
    // An Unchanged outcome closes as cancelled, so the caller gets 2 just as for Cancel.
    case catalogue::RenameResult::Outcome::Unchanged:
        done(mrCancel);
        return;
    case catalogue::RenameResult::Outcome::Empty:
        lblEmpty->show();
        CategoryEdit->setFocus();
        return;
    case catalogue::RenameResult::Outcome::NotUnique:
        lblUnique->show();
        CategoryEdit->setFocus();
        return;
    case catalogue::RenameResult::Outcome::Renamed:
        // The category list is reread only when already open; a closed query stays closed.
        if (MainData->dbCategories.isOpen())
            MainData->dbCategories.refresh();
        done(mrOk);
        return;
    }
}

int ShowEditCategoryDialog(TfrmCategories& frame)
{
    TdlgEditCategory dialog(&frame);
    // In this edition the rename covers only the frame's region, so the box is unticked and
    // hidden.
    if (MainForm && MainForm->editionKey().toUpper() == QLatin1String("QORSHOP")) {
        dialog.chkAllRegions->setChecked(false);
        dialog.chkAllRegions->hide();
    }
    dialog.Regio->setText(QString::number(frame.Region));
    db::Query& categories = frame.categoryList();
    // A closed or empty list gives an empty old name, and the edit field starts with it too.
    const QString name = categories.isOpen() && !categories.isEmpty()
                             ? categories.value(QStringLiteral("category_name")).toString()
                             : QString();
    dialog.oldname->setText(name);
    dialog.CategoryEdit->setText(name);
    return ui::runModal(dialog);
}

} // namespace zuk
