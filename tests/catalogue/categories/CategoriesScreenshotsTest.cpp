// Screenshots of the categories screen with its dialogs and of the SKU side tables on the
// demonstration data; written only when ZUK_SCREENSHOT_DIR is set.

#include "CategoriesScreenFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "catalogue/TdlgAddRemoveCategory.h"
#include "catalogue/TdlgEditCategory.h"
#include "catalogue/TfrmSKUConversion.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace zuk;
using namespace zuk::test;

namespace {

// Captures PNG screenshots of the categories screen, its two category dialogs and the four pages
// of the SKU conversion frame. Each picture is built on the demonstration data after a real admin
// login. SetUp fixes the program-end and screen-size seams and skips the test before touching the
// database when ZUK_SCREENSHOT_DIR is empty. It then reloads demo.sql, logs in and creates the
// work-tab host that both tests use. The dialogs are driven through a DialogResponder whose
// callbacks fill in fields, save the dialog and return 2 as its result, so no step waits for a
// user.
class CategoriesScreenshots : public CategoriesScreenTest
{
protected:
    void SetUp() override
    {
        sys::Seams::reset();
        // The end-program seam becomes a no-op, so code that would end the program leaves the test
        // process running.
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        // The tables are emptied, then demo.sql is replayed one statement at a time, so every run
        // starts from the same demonstration rows.
        tdb().truncateAll();
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        // The driver is created before the main form, so it is in place to type the admin
        // credentials when the form's login runs.
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, "admin", "admin123"); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        tabs = std::make_unique<WorkTabs>();
    }
    QString dir;
    // This matches the 1280x800 screen-size seam, so the saved size and the size the layouts
    // assume agree.
    const QSize size{1280, 800};
};

TEST_F(CategoriesScreenshots, CategoriesAndDialogs)
{
    open();
    screen->show();
    // QList::value returns an empty string when fewer than four SKUs exist, rather than reading
    // past the end.
    selectProducts({productSkus().value(3)});
    screen->ProductView->scrollToTop();
    EXPECT_TRUE(saveScreenshot(*screen, dir + "/categories-1280x800.png", size));

    screen->CategoryFilter->setCurrentIndex(screen->CategoryFilter->findText("Mugs"));
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // test emits it to run the screen's filter handler.
    emit screen->CategoryFilter->activated(screen->CategoryFilter->currentIndex());
    selectProducts({productSkus().value(0), productSkus().value(1)});
    EXPECT_TRUE(saveScreenshot(*screen, dir + "/categories-filtered-1280x800.png", size));

    ASSERT_TRUE(screen->focusCategory(screen->selectedCategoryIds().value(0)));
    DialogResponder r;
    r.expect("dlgAddRemoveCategory", [this](QDialog& d) {
        auto& dlg = static_cast<TdlgAddRemoveCategory&>(d);
        dlg.CategoryEdit->setText("Travel mugs");
        dlg.NewCategory->setCurrentIndex(dlg.NewCategory->findText("Bottles"));
        EXPECT_TRUE(saveScreenshot(d, dir + "/categories-add-remove.png", d.size()));
        return 2;
    });
    screen->btnAddRemoveClick();
    // The focused category is selected so that the edit dialog opened next acts on it.
    screen->selectCategories({screen->focusedCategoryId()});
    r.expect("dlgEditCategory", [this](QDialog& d) {
        auto& dlg = static_cast<TdlgEditCategory&>(d);
        dlg.CategoryEdit->setText("Cups and mugs");
        EXPECT_TRUE(saveScreenshot(d, dir + "/categories-edit.png", d.size()));
        return 2;
    });
    screen->cxButton1Click();
}

TEST_F(CategoriesScreenshots, SkuTables)
{
    // The SKU dataset is opened before the frame is created.
    data->dbTamberLixSKU.open();
    tabs->registerFrame<TfrmSKUConversion>("TfrmSKUConversion");
    // The frame is registered and opened under the same name, so the cast matches the registered
    // type.
    auto* sku = static_cast<TfrmSKUConversion*>(tabs->openScreen("TfrmSKUConversion"));
    // The frame's layouts follow its tab page, so the tab host is what is shown at that size.
    tabs->resize(size);
    tabs->show();
    const struct
    {
        QWidget* page;
        const char* name;
    } pages[] = {{sku->TabExternal, "external"},
                 {sku->TabSKUConversie, "conversion"},
                 {sku->TabOrderType, "ordertype"},
                 {sku->TabSamengesteld, "composite"}};
    for (const auto& p : pages) {
        // Each page is made current before the capture, because only the current tab page is
        // painted.
        sku->PageControlConversion->setCurrentWidget(p.page);
        EXPECT_TRUE(saveScreenshot(*tabs, dir + "/sku-tables-" + p.name + "-1280x800.png", size));
    }
}

} // namespace
