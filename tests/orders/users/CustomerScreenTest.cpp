// The customer details screen, logged in for real: the settings row that follows the region grid,
// edits written when the grid is left, and new customers in the edition that makes them.

#include "AdminScreenFixture.h"
#include "orders/TfrmCustomer.h"
#include "shell/SharedDialogs.h"
#include "shell/Session.h"
#include "ui/EditableGridModel.h"
#include "ui/Grid.h"
#include "ui/RecordGrid.h"
#include "ui/ThemedButton.h"

#include <QImage>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

using namespace zuk;
using zuk::test::AdminScreenFixture;
using zuk::test::DialogResponder;
using zuk::test::fixture;

namespace {

// Helpers over AdminScreenFixture for the customer screen: opening it on a fresh tab host, finding
// regions in the sorted region grid, addressing setting rows by field name, and typing into a grid
// editor as a user would.
class CustomerScreenTest : public AdminScreenFixture
{
protected:
    TfrmCustomer& openCustomer() { return open<TfrmCustomer>(QStringLiteral("TfrmCustomer")); }

    // ID of the settings row the shared settings dataset stands on; the screen moves that dataset
    // when the region grid's current row changes.
    static int settingsId() { return MainData->dbParameters.value(QStringLiteral("ID")).toInt(); }
    static void focusRegion(TfrmCustomer& f, int id)
    {
        // Column 0 of the sorted grid holds the region id. The name cell in column 1 of the
        // matching row is made current, as a click would do.
        for (int r = 0; r < f.cxGrid1Sorted->rowCount(); ++r) {
            if (f.cxGrid1Sorted->index(r, 0).data().toInt() == id) {
                f.cxGrid1->setCurrentIndex(f.cxGrid1Sorted->index(r, 1));
                return;
            }
        }
        // FAIL returns only from this helper, so the calling test goes on with the failure
        // recorded.
        FAIL() << "region " << id << " not listed";
    }
    static QModelIndex setting(TfrmCustomer& f, const char* field)
    {
        // Column 1 of the field's row holds the value; rowOf maps a field name to its row in the
        // settings model.
        return f.CustomerDetailsModel->index(f.CustomerDetailsModel->rowOf(QLatin1String(field)), 1);
    }
    // Types over the current cell of the grid as a person does: the editor a click opened (a moment
    // later) or F2 opens, the focus in it, its text selected. Null when no editor got the focus.
    static QLineEdit* typeOver(QAbstractItemView* grid, const QString& typed)
    {
        QLineEdit* editor = nullptr;
        // Finds a visible line edit in the grid's viewport and keeps the last one found.
        const auto open = [&] {
            for (auto* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
            return editor != nullptr;
        };
        // F2 is pressed only when no editor is open yet, for instance when a click has already
        // opened one.
        if (!open())
            QTest::keyClick(grid, Qt::Key_F2);
        // Both waits must succeed: first the editor appears, then it takes the focus; otherwise
        // the caller gets null.
        if (!zuk::test::waitUntil(open) || !zuk::test::waitUntil([&] { return QApplication::focusWidget() == editor; }))
            return nullptr;
        // Ctrl+A selects the old text, so the typed text replaces it instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        return editor;
    }
    static QStringList listed(TfrmCustomer& f)
    {
        // Region names in display order from the sorted proxy, used to check both sorting and
        // filtering.
        QStringList out;
        for (int r = 0; r < f.cxGrid1Sorted->rowCount(); ++r)
            out << f.cxGrid1Sorted->index(r, 1).data().toString();
        return out;
    }
};

// In the fixture's kolvandemo edition a customer cannot be added. Add Region is enabled but adds
// nothing, so the count stays at the fixture's three regions. mayEdit is still true, so the
// refusal comes from the edition, not the role.
TEST_F(CustomerScreenTest, OtherEditionsMakeNoCustomerAndAddRegionDoesNothing)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmCustomer& f = openCustomer();
    EXPECT_FALSE(f.btnAddCustomer->isEnabled());
    EXPECT_TRUE(f.btnAddRegion->isEnabled());
    f.btnAddRegion->click();
    f.btnAddCustomerClick(); // refused without asking
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_country")).toInt(), 3);
    EXPECT_TRUE(f.mayEdit());
}

TEST_F(CustomerScreenTest, SettingsRowFollowsTheRegionGridAndEditsAreWrittenOnLeaving)
{
    // In qorshop the buttons swap: a customer may be added, a region may not.
    form->Programma->setText(QStringLiteral("qorshop"));
    zuk::test::RegionOptions bare;
    bare.withSettings = false;
    // A region without a settings row, to show that focusing it keeps the previous row.
    const int noSettings = addRegion(QStringLiteral("Bare"), bare);
    MainData->dbCountry.refresh();
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    // South is located in the main region list before the screen opens, so the screen starts on
    // South's settings.
    ASSERT_TRUE(MainData->dbCountry.locate(QStringLiteral("country_id"), south));
    TfrmCustomer& f = openCustomer();
    EXPECT_TRUE(f.btnAddCustomer->isEnabled());
    EXPECT_FALSE(f.btnAddRegion->isEnabled());
    EXPECT_EQ(settingsId(), south); // the current region's row at once

    focusRegion(f, north);
    EXPECT_EQ(settingsId(), north);
    focusRegion(f, noSettings);
    EXPECT_EQ(settingsId(), north); // no row of its own: the previous one stays

    // The stored flag is shown in words, Ja here and Nee after the edit. The edits go through the
    // model as the grid's editor would, and the ID row refuses any edit.
    EXPECT_EQ(setting(f, "ToonCustomerRef").data().toString(), QStringLiteral("Ja"));
    EXPECT_TRUE(f.CustomerDetailsModel->setData(setting(f, "ToonCustomerRef"), QStringLiteral("N")));
    // The expected row below shows how blanks are stored: an empty amount as 0.00, Vrijveld2 as an
    // empty string, IdNr as NULL.
    EXPECT_TRUE(f.CustomerDetailsModel->setData(setting(f, "minimumorder"), QString()));
    EXPECT_TRUE(f.CustomerDetailsModel->setData(setting(f, "Vrijveld2"), QString()));
    EXPECT_TRUE(f.CustomerDetailsModel->setData(setting(f, "IdNr"), QString()));
    EXPECT_FALSE(f.CustomerDetailsModel->setData(setting(f, "ID"), 99));
    // Leaving the settings grid writes the edits into North's row, which is still in force because
    // Bare has none.
    f.CustomerDetailsExit();
    EXPECT_EQ(fixture()
                  .rows(QStringLiteral("SELECT ToonCustomerRef, minimumorder, Vrijveld2, IdNr FROM "
                                       "jos_zuk_parameters WHERE ID = ?"),
                        {north})
                  .value(0),
              (QVariantList{QStringLiteral("N"), QStringLiteral("0.00"), QString(), QVariant()}));
    EXPECT_EQ(setting(f, "ToonCustomerRef").data().toString(), QStringLiteral("Nee"));

    // The region grid: names and numbers, not the key.
    const QModelIndex name = f.cxGrid1->currentIndex().siblingAtColumn(1);
    // The current region row is Bare, focused last. Its name is editable but its id column is not,
    // and leaving the grid writes the name.
    EXPECT_TRUE(f.cxGrid1Sorted->setData(name, QStringLiteral("Bare Bones")));
    EXPECT_FALSE(f.cxGrid1Sorted->flags(name.siblingAtColumn(0)) & Qt::ItemIsEditable);
    f.RegionGridExit();
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT country_name FROM jos_country WHERE country_id = ?"), {noSettings})
            .toString(),
        QStringLiteral("Bare Bones"));
}

// The region chosen in the grid is the settings row in force for every screen: the session holds it,
// and what other screens read of the settings is that row's, not the row the main window located.
TEST_F(CustomerScreenTest, TheRegionChosenInTheGridIsTheSettingsRowInForceEverywhere)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    // North and South get different values, so the settings read back tell which row is in force;
    // the refresh lets MainData see the direct updates.
    fixture().exec(QStringLiteral("UPDATE jos_zuk_parameters SET minimumorder = 100, ToonCustomerRef = 'J' WHERE ID = ?"),
                   {north});
    fixture().exec(QStringLiteral("UPDATE jos_zuk_parameters SET minimumorder = 250, ToonCustomerRef = 'N' WHERE ID = ?"),
                   {south});
    MainData->dbParameters.refresh();
    TfrmCustomer& f = openCustomer();
    tabs->show();
    // South, then North, then South again, so a change after the first choice is checked both
    // ways.
    for (const int chosen : {south, north, south}) {
        SCOPED_TRACE(chosen);
        // The window is made active before the click so that the grid takes the click and the
        // focus.
        QApplication::setActiveWindow(tabs.get());
        // Clicks the name cell of the row whose id is the chosen region.
        for (int r = 0; r < f.cxGrid1Sorted->rowCount(); ++r)
            if (f.cxGrid1Sorted->index(r, 0).data().toInt() == chosen)
                QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {},
                                  f.cxGrid1->visualRect(f.cxGrid1Sorted->index(r, 1)).center());
        // The session holds the chosen row, and MainData->setting reads its values from that row.
        EXPECT_EQ(session().settingsRow(), chosen);
        EXPECT_EQ(MainData->setting(QStringLiteral("minimumorder")).toDouble(), chosen == south ? 250.0 : 100.0);
        EXPECT_EQ(MainData->setting(QStringLiteral("ToonCustomerRef")).toString(),
                  chosen == south ? QStringLiteral("N") : QStringLiteral("J"));
    }
    // Another screen moving the shared settings list does not change the row in force.
    ASSERT_TRUE(MainData->dbParameters.locate(QStringLiteral("ID"), north));
    // 250 is South's amount. South was the last row chosen, though the dataset now stands on
    // North.
    EXPECT_EQ(MainData->setting(QStringLiteral("minimumorder")).toDouble(), 250.0);
}

// A minimum order typed beyond what its column holds is refused with that column's range.
TEST_F(CustomerScreenTest, AMinimumOrderBeyondItsColumnIsRefusedWithItsOwnRange)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmCustomer& f = openCustomer();
    tabs->show();
    QApplication::setActiveWindow(tabs.get());
    // The settings row the screen opened on; its stored amount must survive the refused entry.
    const QVariant id = MainData->dbParameters.value(QStringLiteral("ID"));
    const QString before =
        fixture().scalar(QStringLiteral("SELECT minimumorder FROM jos_zuk_parameters WHERE ID = ?"), {id}).toString();
    const QModelIndex amount = setting(f, "minimumorder");
    // The click makes the amount cell current; typeOver then opens its editor.
    QTest::mouseClick(f.CustomerDetails->viewport(), Qt::LeftButton, {}, f.CustomerDetails->visualRect(amount).center());
    QLineEdit* editor = typeOver(f.CustomerDetails, QStringLiteral("123456789012"));
    ASSERT_NE(editor, nullptr) << "no editor";
    DialogResponder answers;
    // One message of any name is expected and answered with Ok.
    answers.expect(QString(), mrOk);
    QTest::keyClick(editor, Qt::Key_Return);
    // The message comes after Return, so the test waits until it has been answered.
    ASSERT_TRUE(zuk::test::waitUntil([&] { return answers.pending() == 0; }));
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("123456789012 is out of range (-99999999.99 to 99999999.99); the value "
                                         "stays as it was.")});
    // Leaving the grid would write any pending edit; an unchanged amount shows that the typed
    // value was not kept.
    f.CustomerDetailsExit();
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT minimumorder FROM jos_zuk_parameters WHERE ID = ?"), {id}).toString(),
              before);
}

// A name typed blank in the region grid is refused however the row is left: by the arrow key to the
// next row, or by the focus going to the settings grid. The stored name stays and the grid shows it;
// a real name is written on the same move.
TEST_F(CustomerScreenTest, BlankRegionNameIsRefusedOnEveryPostTheGridMakes)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmCustomer& f = openCustomer();
    tabs->show();
    const auto storedName = [] {
        return fixture()
            .scalar(QStringLiteral("SELECT country_name FROM jos_country WHERE country_id = ?"), {north})
            .toString();
    };
    // stored is what the database and the grid must hold afterwards; a case is a refusal when it
    // differs from the typed text.
    const struct
    {
        const char* name;
        QString typed;
        bool byArrow; // else the focus goes to the settings grid
        QString stored;
    } cases[] = {
        {"blank, arrow down", QStringLiteral("   "), true, QStringLiteral("North")},
        {"blank, to the settings grid", QStringLiteral("  "), false, QStringLiteral("North")},
        {"a name, arrow down", QStringLiteral("Nord"), true, QStringLiteral("Nord")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(tabs.get()); // again after the message of the case before
        // North's row in the sorted grid is found by id in each case; its position is not assumed.
        int row = -1;
        for (int r = 0; r < f.cxGrid1Sorted->rowCount(); ++r)
            if (f.cxGrid1Sorted->index(r, 0).data().toInt() == north)
                row = r;
        ASSERT_GE(row, 0);
        ASSERT_LT(row + 1, f.cxGrid1Sorted->rowCount()); // a row below to move to
        const QModelIndex name = f.cxGrid1Sorted->index(row, 1);
        QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, f.cxGrid1->visualRect(name).center());
        // The click must put the shared region dataset on North, so that the post which follows
        // concerns North's row.
        ASSERT_EQ(MainData->dbCountry.value(QStringLiteral("country_id")).toInt(), north);
        QLineEdit* editor = typeOver(f.cxGrid1, c.typed);
        ASSERT_NE(editor, nullptr) << "no editor";
        // For both blank cases stored is North, so they count as refusals; for Nord the typed and
        // stored texts are equal.
        const bool refused = c.stored != c.typed;
        DialogResponder answers;
        if (refused)
            answers.expect(QStringLiteral("dlgMessage"), mrOk);
        // Arrow down moves to the next row and posts the edited one. A click on the ReportNaam
        // cell posts it by taking the focus to the settings grid.
        if (c.byArrow) {
            QTest::keyClick(editor, Qt::Key_Down);
            EXPECT_EQ(f.cxGrid1->currentIndex().row(), row + 1);
        } else {
            QTest::mouseClick(f.CustomerDetails->viewport(), Qt::LeftButton, {},
                              f.CustomerDetails->visualRect(setting(f, "ReportNaam")).center());
        }
        ASSERT_TRUE(zuk::test::waitUntil([&] { return answers.pending() == 0; }));
        if (refused) {
            EXPECT_EQ(answers.texts(),
                      QStringList{QStringLiteral("A customer needs a name; nothing was saved.")});
        }
        // Refused or not, the region dataset leaves edit mode, and the grid shows the stored name
        // rather than the typed blank.
        EXPECT_EQ(MainData->dbCountry.state(), db::Dataset::State::Browse);
        EXPECT_EQ(storedName(), c.stored);
        EXPECT_EQ(f.cxGrid1Sorted->index(row, 1).data().toString(), c.stored);
    }
}

// The customer's name typed blank in the settings grid is refused when the focus leaves the grid,
// as on leaving the screen: the stored name stays. A real name is written on the same way out.
TEST_F(CustomerScreenTest, BlankCustomerNameInTheSettingsIsRefusedWhenTheGridIsLeft)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmCustomer& f = openCustomer();
    tabs->show();
    const QVariant id = MainData->dbParameters.value(QStringLiteral("ID"));
    const auto storedName = [&] {
        return fixture()
            .scalar(QStringLiteral("SELECT klantNaam FROM jos_zuk_parameters WHERE ID = ?"), {id})
            .toString();
    };
    const QString before = storedName();
    // A refusal can only be told from a blank write if the stored name is not blank.
    ASSERT_FALSE(before.trimmed().isEmpty());
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {{QStringLiteral("   "), before}, {QStringLiteral("Renamed Customer"), QStringLiteral("Renamed Customer")}};
    // A click on a region's name in the region grid (the settings follow the region).
    const auto clickRegion = [&](bool own) {
        for (int r = 0; r < f.cxGrid1Sorted->rowCount(); ++r) {
            // With own true it picks the row of the current settings id, with false the first
            // other row; data() and id are compared as QVariants.
            if ((f.cxGrid1Sorted->index(r, 0).data() == id) == own) {
                const QModelIndex at = f.cxGrid1Sorted->index(r, 1);
                QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, f.cxGrid1->visualRect(at).center());
                return;
            }
        }
        // FAIL returns only from the lambda, so the loop goes on with the failure recorded.
        FAIL() << "no such region";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QApplication::setActiveWindow(tabs.get()); // again after the message of the case before
        clickRegion(true);
        ASSERT_EQ(MainData->dbParameters.value(QStringLiteral("ID")), id);
        const QModelIndex name = setting(f, "klantNaam");
        QTest::mouseClick(f.CustomerDetails->viewport(), Qt::LeftButton, {}, f.CustomerDetails->visualRect(name).center());
        ASSERT_NE(typeOver(f.CustomerDetails, c.typed), nullptr) << "no editor";
        const bool refused = c.stored != c.typed;
        DialogResponder answers;
        if (refused)
            answers.expect(QStringLiteral("dlgMessage"), mrOk);
        // Clicking another region takes the focus from the settings grid and moves the settings
        // row; this is when the name is posted or refused.
        clickRegion(false);
        ASSERT_TRUE(zuk::test::waitUntil([&] { return answers.pending() == 0; }));
        if (refused) {
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("A customer needs a name; nothing was saved.")});
        }
        EXPECT_EQ(MainData->dbParameters.state(), db::Dataset::State::Browse);
        EXPECT_EQ(storedName(), c.stored);
        QApplication::setActiveWindow(tabs.get());
        // Coming back to the customer's own region rereads its settings row, which must show the
        // stored name.
        clickRegion(true);
        EXPECT_EQ(setting(f, "klantNaam").data().toString(), c.stored);
    }
}

TEST_F(CustomerScreenTest, RegionsAreListedByTheirWarehouseRegionHighestFirst)
{
    // Regions are listed by tamberlix_region, highest first: South has C, West B and North A.
    fixture().exec(
        QStringLiteral("UPDATE jos_country SET tamberlix_region = CASE country_name WHEN 'North' THEN 'A' "
                       "WHEN 'South' THEN 'C' ELSE 'B' END"));
    MainData->dbCountry.refresh();
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmCustomer& f = openCustomer();
    EXPECT_EQ(listed(f), (QStringList{"South", "West", "North"}));
}

// A filter on the main region list narrows the screen to West. A customer made there is found in
// the settings list, while the grid keeps the filter.
TEST_F(CustomerScreenTest, NewCustomerUnderASingleCustomerScope)
{
    form->Programma->setText(QStringLiteral("qorshop"));
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    MainData->dbCountry.setFilterSQL(QStringLiteral("country_id = :only"), {{QStringLiteral("only"), west}});
    TfrmCustomer& f = openCustomer();
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("West")});
    {
        DialogResponder no;
        // Answering No to the question leaves the region count at three.
        no.expect(QStringLiteral("dlgYesNo"), mrNo);
        f.btnAddCustomerClick();
    }
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_country")).toInt(), 3);
    DialogResponder responder;
    responder.expect(QStringLiteral("dlgYesNo"), mrYes);
    // Yes to the question, then Ok to the message announcing the new customer.
    responder.expect(QString(), QMessageBox::Ok);
    f.btnAddCustomerClick();
    EXPECT_TRUE(responder.texts().contains(QStringLiteral("Nieuwe Klant is aangemaakt")));
    // The new customer is taken to be the highest region id.
    const int id = fixture().scalar(QStringLiteral("SELECT MAX(country_id) FROM jos_country")).toInt();
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT country_name FROM jos_country WHERE country_id = ?"), {id})
                  .toString(),
              QStringLiteral("New Customer name"));
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_category WHERE country_id = ?"), {id})
                  .toInt(),
              1);
    EXPECT_TRUE(MainData->dbParameters.locate(QStringLiteral("ID"), id)); // the settings list knows it
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("West")});            // the scope still narrows the grid
}

// For QOR Management in qorshop nothing can change. Adding is disabled, edits through both models
// return false, and loadPicture refuses even a readable image.
TEST_F(CustomerScreenTest, OthersOnlyLook)
{
    form->Programma->setText(QStringLiteral("qorshop"));
    actAs(QStringLiteral("mgr"), QStringLiteral("QOR Management"));
    TfrmCustomer& f = openCustomer();
    EXPECT_FALSE(f.mayEdit());
    EXPECT_FALSE(f.btnAddCustomer->isEnabled());
    EXPECT_FALSE(f.CustomerDetailsModel->setData(setting(f, "ReportNaam"), QStringLiteral("Mine")));
    EXPECT_FALSE(f.cxGrid1Sorted->setData(f.cxGrid1Sorted->index(0, 1), QStringLiteral("Mine")));
    QTemporaryDir dir;
    QImage(8, 8, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("p.png")));
    EXPECT_FALSE(f.loadPicture(f.CustomerDetailsModel->rowOf(QStringLiteral("Logo")),
                               dir.filePath(QStringLiteral("p.png"))));
}

// loadPicture refuses a missing file and a row that is not a picture. Each picture row is stored
// in a format that depends on its field, and Delete clears only the row it is used on.
TEST_F(CustomerScreenTest, PictureFromAFileIsStoredInTheFormItsReadersTakeAndDeleteClearsIt)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmCustomer& f = openCustomer();
    QTemporaryDir dir;
    // Green, with a see-through band along the top.
    QImage image(40, 24, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    // The top eight rows become fully transparent; pixel (20, 3), read below, lies in that band.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("logo.png"))));
    const int logo = f.CustomerDetailsModel->rowOf(QStringLiteral("Logo"));
    EXPECT_FALSE(f.loadPicture(logo, dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_FALSE(f.loadPicture(f.CustomerDetailsModel->rowOf(QStringLiteral("ReportNaam")),
                               dir.filePath(QStringLiteral("logo.png"))));

    struct Row
    {
        const char* field;
        const char* magic; // how the stored data begins
        QColor band;       // the see-through band as stored
    } rows[] = {
        {"Logo", "\xFF\xD8", Qt::white},                       // a JPEG on the reports' white
        {"ShopButtonPicture", "BM", QColor(0x80, 0x80, 0x00)}, // a bitmap, see-through in olive
        {"HotShopButton", "BM", QColor(0x80, 0x80, 0x00)},
        {"OrderButtonPicture", "BM", QColor(0x80, 0x80, 0x00)},
    };
    // Reads a picture column of the settings row in force, fetched directly from the database.
    const auto stored = [&](const char* field) {
        return fixture()
            .scalar(
                QStringLiteral("SELECT %1 FROM jos_zuk_parameters WHERE ID = ?").arg(QLatin1String(field)),
                {settingsId()})
            .toByteArray();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        const int r = f.CustomerDetailsModel->rowOf(QLatin1String(row.field));
        ASSERT_TRUE(f.loadPicture(r, dir.filePath(QStringLiteral("logo.png"))));
        // Leaving the grid writes the picture, so the column is read only after this call.
        f.CustomerDetailsExit();
        const QByteArray bytes = stored(row.field);
        EXPECT_TRUE(bytes.startsWith(row.magic));
        const QImage back = QImage::fromData(bytes);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), image.size());
        const QColor band = back.pixelColor(20, 3);
        // The summed channel difference may be at most 24, which leaves room for JPEG's lossy
        // coding.
        EXPECT_LE(qAbs(band.red() - row.band.red()) + qAbs(band.green() - row.band.green()) +
                      qAbs(band.blue() - row.band.blue()),
                  24)
            << band.name().toStdString();
        // The grid cell shows the loaded picture as its decoration.
        EXPECT_FALSE(f.CustomerDetailsModel->index(r, 1).data(Qt::DecorationRole).isNull());
    }

    // Delete on a picture row takes the picture away; it is written when the grid is left.
    const QModelIndex shop = setting(f, "ShopButtonPicture");
    // Scrolled into view so that the click lands on the cell; the row check confirms it is current
    // before Delete.
    f.CustomerDetails->scrollTo(shop);
    QTest::mouseClick(f.CustomerDetails->viewport(), Qt::LeftButton, {},
                      f.CustomerDetails->visualRect(shop).center());
    ASSERT_EQ(f.CustomerDetails->currentIndex().row(), shop.row());
    QTest::keyClick(f.CustomerDetails, Qt::Key_Delete);
    // Delete clears the decoration at once; the column becomes NULL only when the grid is left.
    EXPECT_TRUE(shop.data(Qt::DecorationRole).isNull());
    f.CustomerDetailsExit();
    EXPECT_TRUE(stored("ShopButtonPicture").isNull());
    EXPECT_FALSE(stored("HotShopButton").isNull()); // the others stay
}

} // namespace
