// The product requests list after a real login: who sees which requests, the search, and the way
// into the editor.

#include "RequestScreenFixture.h"
#include "catalogue/TfrmProductRequests.h"
#include "db/DatasetModel.h"
#include "shell/WorkTabPage.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include "DialogResponder.h"
#include "XlsxReader.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>

using namespace zuk;
using namespace zuk::test;

namespace {

// Opens the requests list in a tab of its own after the fixture's login. The tabs own the page and
// the list, so resetting them destroys both.
class RequestListTest : public RequestScreenTest
{
protected:
    TfrmProductRequests& openList()
    {
        tabs = std::make_unique<WorkTabs>();
        // Closing and reopening the shared dataset repeats the opener's steps. The requester test
        // checks that a filter left on it beforehand does not reach the list.
        data->dbProductRequests.close();
        data->dbProductRequests.open(); // as the opener does
        auto* page = new WorkTabPage(tabs.get());
        list = new TfrmProductRequests(page);
        tabs->TabUnique(QStringLiteral("ProductRequests"), QStringLiteral("ProductRequests"), list, page);
        list->resize(1270, 700);
        list->Initialize();
        return *list;
    }
    void TearDown() override
    {
        // The tabs, and with them the list and its page, go before the base TearDown resets the
        // form and data.
        tabs.reset();
        RequestScreenTest::TearDown();
    }
    // Column 2 of the grid's model is the product name, read in display order.
    QStringList names()
    {
        QStringList out;
        QAbstractItemModel* m = list->cxGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString();
        return out;
    }
    QStringList rowTexts(int row)
    {
        QStringList out;
        QAbstractItemModel* m = list->cxGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->index(row, c).data().toString();
        return out;
    }
    std::unique_ptr<WorkTabs> tabs;
    TfrmProductRequests* list = nullptr;
};

// Only the signed-in requester's own requests show. The colleague's 'H' request and the
// requester's own 'T' request stay out whatever is typed.
TEST_F(RequestListTest, RequesterSeesOnlyOwnRequestsWhateverTheSearch)
{
    login(QStringLiteral("Shopper Requests"));
    addRequest("R", user, "1", "Bamboo Pen");
    addRequest("H", otherUser, "1", "Bamboo Cup");
    addRequest("D", user, "1", "Glass Bottle");
    addRequest("T", user, "1", "Bamboo Hidden");
    // A search left behind by an earlier opening does not carry over.
    data->dbProductRequests.setFilterSQL("product_name = 'Bamboo Cup'");
    openList();
    EXPECT_EQ(names(), (QStringList{"Glass Bottle", "Bamboo Pen"}));
    list->NameEdit->setText("Bamboo");
    EXPECT_EQ(names(), QStringList{"Bamboo Pen"});
    list->NameEdit->clear();
    EXPECT_EQ(names(), (QStringList{"Glass Bottle", "Bamboo Pen"}));
    // 'Cup' matches only the colleague's request, which the requester cannot see.
    list->NameEdit->setText("Cup");
    EXPECT_TRUE(names().isEmpty());
    // Pressing Enter in the box clears it and brings the whole list back.
    list->NameEditEnter();
    EXPECT_TRUE(list->NameEdit->text().isEmpty());
    EXPECT_EQ(names(), (QStringList{"Glass Bottle", "Bamboo Pen"}));
}

TEST_F(RequestListTest, ManagersSeeEveryListedRequestWithCaptions)
{
    // TearDown and SetUp between the roles give each pass an empty database, since login() adds
    // the 'tester' user again.
    for (const char* role : {"Manager", "Region Manager"}) {
        SCOPED_TRACE(role);
        TearDown();
        SetUp();
        login(QString::fromLatin1(role));
        const int pen = addRequest("R", otherUser, "1", "Bamboo Pen");
        addRequest("P", user, "1", "Desk Lamp");
        addRequest("T", user, "1", "Hidden");
        openList();
        EXPECT_EQ(names(), (QStringList{"Desk Lamp", "Bamboo Pen"}));
        // Row 1 is the colleague's request: id, SKU, name, the requester's user name, the stored
        // 2026-12-01 shown day first, and the caption for status 'R'.
        EXPECT_EQ(rowTexts(1), (QStringList{QString::number(pen), "T.B.D.", "Bamboo Pen", "colleague",
                                            "01-12-2026", "Pending"}));
        EXPECT_EQ(rowTexts(0).last(), "Product Activated");
        // '%' and '_' match literally rather than as SQL LIKE wildcards. 't.b.d' finds the SKU
        // T.B.D. on both rows whatever the letter case.
        list->NameEdit->setText("50%");
        EXPECT_TRUE(names().isEmpty());
        list->NameEdit->setText("t.b.d");
        EXPECT_EQ(names().size(), 2);
        list->NameEdit->setText("_");
        EXPECT_TRUE(names().isEmpty());
    }
}

TEST_F(RequestListTest, EditOpensTheSelectedRequestAndHidesTheButtonsMeanwhile)
{
    login(QStringLiteral("Manager"));
    addRequest("R", otherUser, "1", "Bamboo Pen");
    const int cup = addRequest("H", otherUser, "1", "Bamboo Cup");
    openList();
    // Nothing to edit in an empty list: no editor opens.
    list->NameEdit->setText("nothing like it");
    list->btnEditRequestClick();
    list->ProductRequestViewCellDblClick();

    list->NameEdit->clear();
    // Row 0 is the colleague's 'H' request, Bamboo Cup, so the editor must open on that id.
    list->cxGrid1->setCurrentIndex(list->cxGrid1->model()->index(0, 1));
    answers->expect("dlgProductRequestEdit", [&](QDialog& d) {
        auto& e = static_cast<TdlgProductRequestEdit&>(d);
        EXPECT_EQ(e.requestId(), cup);
        EXPECT_FALSE(list->btnEditRequest->isVisibleTo(list));
        EXPECT_FALSE(list->btnCreateRequest->isVisibleTo(list));
        EXPECT_FALSE(list->btnSluiten->isVisibleTo(list));
        return mrCancel;
    });
    list->ProductRequestViewCellDblClick();
    EXPECT_TRUE(list->btnEditRequest->isVisibleTo(list));
    EXPECT_TRUE(list->btnSluiten->isVisibleTo(list));

    // A new request starts from the full list.
    list->NameEdit->setText("Cup");
    answers->expect("dlgProductRequestEdit", [&](QDialog& d) {
        EXPECT_TRUE(static_cast<TdlgProductRequestEdit&>(d).isNew());
        EXPECT_TRUE(list->NameEdit->text().isEmpty());
        return mrCancel;
    });
    list->btnCreateRequest->click();
    EXPECT_EQ(names().size(), 2);
    EXPECT_TRUE(list->btnExportToXLS->isEnabled());
}

} // namespace

namespace {

// The search box empties when the person enters it, not when the focus only comes back to it.
TEST_F(RequestListTest, SearchBoxEmptiesOnEnteringOnly)
{
    login(QStringLiteral("Shopper Requests"));
    addRequest("R", user, "1", "Bamboo Pen");
    openList();
    // The tabs are shown and made active so that setFocus produces real focus events.
    tabs->show();
    QApplication::setActiveWindow(tabs.get());
    list->NameEdit->setText("Bamboo");
    // The grid takes focus between the steps, so each setFocus on the box is a fresh focus-in with
    // the given reason.
    list->cxGrid1->setFocus();
    list->NameEdit->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(list->NameEdit->text(), "Bamboo");
    list->cxGrid1->setFocus();
    list->NameEdit->setFocus(Qt::PopupFocusReason);
    EXPECT_EQ(list->NameEdit->text(), "Bamboo");
    list->cxGrid1->setFocus();
    list->NameEdit->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(list->NameEdit->text().isEmpty());
}

TEST_F(RequestListTest, ExportWritesTheListAsShown)
{
    login(QStringLiteral("Manager"));
    addRequest("R", otherUser, "1", "Bamboo Pen");
    addRequest("H", user, "1", "Desk Lamp");
    openList();
    list->NameEdit->setText("Lamp");
    ASSERT_TRUE(list->btnExportToXLS->isEnabled());

    QTemporaryDir dir;
    {
        // The responder lives only for this block, so its expectation cannot answer a later
        // dialog.
        DialogResponder responder;
        responder.expect(QStringLiteral("FileSaveDialog"), [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.nameFilters(), QStringList{QStringLiteral("Excel workbook (*.xlsx)")});
            auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return int(QDialog::Rejected);
            save.setDirectory(dir.path());
            name->setText(QStringLiteral("requests"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(list->btnExportToXLS, Qt::LeftButton);
    }
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("requests.xlsx")});
    XlsxReader sheet(dir.filePath(QStringLiteral("requests.xlsx")));
    ASSERT_TRUE(sheet.isValid()) << sheet.error().toStdString();
    EXPECT_EQ(sheet.rowCount(), 2); // the heading and the one request the search leaves
    // Column C carries the product name, like column 2 of the grid.
    EXPECT_EQ(sheet.cell(QStringLiteral("C2")).value, QStringLiteral("Desk Lamp"));

    // Cancelling writes nothing.
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("FileSaveDialog"), int(QDialog::Rejected));
        QTest::mouseClick(list->btnExportToXLS, Qt::LeftButton);
    }
    // Still only requests.xlsx, so the rejected dialog wrote nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

} // namespace
