/*
 * Builds the fixed-layout add/remove category dialog and carries out its two actions through the
 * catalogue category functions. ShowAddRemoveCategoryDialog fills Region, Category_ID, Parent_ID
 * and CategoryName from the frame's current category row, fills the replacement list from every
 * row of that list, then runs the dialog modally. Add and delete both work on
 * MainData->MyConnection. Each shows db::WorkFailed messages as they are and other db::Error
 * refusals behind a short prefix, then refreshes MainData->dbCategories when it is open and closes
 * with mrOk. Any refusal or error leaves the dialog open.
 */
#include "catalogue/TdlgAddRemoveCategory.h"

#include "catalogue/TfrmCategories.h"
#include "catalogue/core/CategoryAdmin.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace zuk {

TdlgAddRemoveCategory::TdlgAddRemoveCategory(QWidget* owner) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgAddRemoveCategory"));
    setWindowTitle(QStringLiteral("Add / Remove Category"));
    const Look& look = currentLook();
    applyGradient(*Panel, look);
    auto* title = new QLabel(QStringLiteral("Add / Remove Category"), Panel);
    title->setFont(shopFont(look, 16));
    title->setGeometry(16, 12, 400, 26);

    CategoryEdit = new QLineEdit(Panel);
    CategoryEdit->setObjectName(QStringLiteral("CategoryEdit"));
    CategoryEdit->setAccessibleName(QStringLiteral("New category"));
    // The field stops at the catalogue's category name length, so a longer name cannot be typed.
    CategoryEdit->setMaxLength(catalogue::kCategoryNameMaxLength);
    CategoryEdit->setGeometry(16, 54, 380, 26);
    btnAdd = new ui::ThemedButton(QStringLiteral("Add Category"), Panel);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setGeometry(406, 52, 180, 30);
    chkSubCategory = new QCheckBox(QStringLiteral("Create as Subcategory of the current Category"), Panel);
    chkSubCategory->setObjectName(QStringLiteral("chkSubCategory"));
    chkSubCategory->setGeometry(16, 88, 570, 24);

    auto* lCurrent = new QLabel(QStringLiteral("Current Category :"), Panel);
    lCurrent->setGeometry(16, 136, 250, 24);
    lblCurrent = new QLabel(Panel);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblCurrent->setTextFormat(Qt::PlainText);
    lblCurrent->setGeometry(270, 136, 316, 24);
    auto* lReplace = new QLabel(QStringLiteral("Replace with category when deleted :"), Panel);
    lReplace->setGeometry(16, 170, 250, 24);
    NewCategory = new QComboBox(Panel);
    NewCategory->setObjectName(QStringLiteral("NewCategory"));
    NewCategory->setGeometry(270, 168, 316, 26);
    lReplace->setBuddy(NewCategory);
    btnDelete = new ui::ThemedButton(QStringLiteral("Delete current Category"), Panel);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setGeometry(16, 222, 200, 30);
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(491, 222, 95, 30);

    for (QLabel* l : {title, lCurrent, lblCurrent, lReplace})
        applyLabelLook(*l, look);
    chkSubCategory->setFont(shopFont(look, LabelPixelSize));
    for (ui::ThemedButton* b : {btnAdd, btnDelete, btnCancel})
        applyButtonLook(*b, look);
    connect(btnAdd, &QPushButton::clicked, this, &TdlgAddRemoveCategory::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TdlgAddRemoveCategory::btnDeleteClick);
    // Cancel closes with mrCancel and touches no data.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setFixedSize(602, 268);
}

void TdlgAddRemoveCategory::btnAddClick()
{
    catalogue::AddResult r;
    // Errors are caught before any widget changes, so a failed add leaves the typed name in the
    // field as it was.
    try {
        r = catalogue::addCategory(MainData->MyConnection, Region, CategoryEdit->text(), Category_ID,
                                   Parent_ID, chkSubCategory->isChecked());
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return;
    } catch (const db::Error& e) {
        ShowMessageDialog(this,
                          QStringLiteral("The category could not be added.\n") + db::plainRefusalLogged(e));
        return;
    }
    // The field shows the name addCategory returned before any message appears, so the user goes
    // on editing that form of the name.
    CategoryEdit->setText(r.name);
    if (!r.message.isEmpty()) {
        ShowMessageDialog(this, r.message);
        return;
    }
    if (MainData->dbCategories.isOpen()) // the cart's list shows the change too
        MainData->dbCategories.refresh();
    done(mrOk);
}

void TdlgAddRemoveCategory::btnDeleteClick()
{
    // With no replacement chosen (index -1, which is how ShowAddRemoveCategoryDialog leaves it),
    // the replacement id is 0. deleteRefusal gets both the id and the shown text to judge it.
    const int replacement = NewCategory->currentIndex() < 0 ? 0 : NewCategory->currentData().toInt();
    try {
        const QString refusal = catalogue::deleteRefusal(MainData->MyConnection, Category_ID, CategoryName,
                                                         replacement, NewCategory->currentText());
        // The checks run first. A non-empty refusal is shown, and the user is neither asked nor is
        // anything deleted.
        if (!refusal.isEmpty()) {
            ShowMessageDialog(this, refusal);
            return;
        }
        // Deletion happens only after a yes; a no returns with the dialog still open.
        if (!ShowYesNoDialog(this, catalogue::deleteCategoryQuestion(CategoryName), true))
            return;
        // The delete sits inside the same try block, so a database error here gets the "nothing
        // was changed" message.
        catalogue::deleteCategory(MainData->MyConnection, Category_ID, replacement);
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return;
    } catch (const db::Error& e) {
        ShowMessageDialog(this, QStringLiteral("The category could not be deleted; nothing was changed.\n") +
                                    db::plainRefusalLogged(e));
        return;
    }
    if (MainData->dbCategories.isOpen()) // the cart's list shows the change too
        MainData->dbCategories.refresh();
    done(mrOk);
}

int ShowAddRemoveCategoryDialog(TfrmCategories& frame)
{
    // The dialog lives on the stack with the frame as owner, only for this modal run.
    TdlgAddRemoveCategory dialog(&frame);
    dialog.Region = frame.Region;
    db::Query& categories = frame.categoryList();
    // A closed or empty list leaves both ids at 0 and the name empty, so the current-category
    // label shows nothing.
    if (categories.isOpen() && !categories.isEmpty()) {
        dialog.Category_ID = categories.value(QStringLiteral("category_id")).toInt();
        dialog.Parent_ID = categories.value(QStringLiteral("parent_id")).toInt();
        dialog.CategoryName = categories.value(QStringLiteral("category_name")).toString();
    }
    dialog.lblCurrent->setText(dialog.CategoryName);
    const int cId = categories.fieldIndex(QStringLiteral("category_id"));
    const int cName = categories.fieldIndex(QStringLiteral("category_name"));
    // Every row of the frame's list becomes a replacement choice, the current category included.
    // Each item carries its category_id as data, which btnDeleteClick reads back.
    for (int row = 0; categories.isOpen() && row < categories.recordCount(); ++row)
        dialog.NewCategory->addItem(categories.stringAt(row, cName), categories.valueAt(row, cId).toInt());
    dialog.NewCategory->setCurrentIndex(-1); // a replacement is chosen on purpose
    return ui::runModal(dialog);
}

} // namespace zuk
