// Creating a customer, and the settings grid's rows against the settings table.

#include "orders/core/CustomerAdmin.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "orders/core/AdminError.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zuk::orders;
using zuk::test::fixture;

namespace {

// Each test starts from empty tables and opens a connection of its own for the functions under
// test, while fixture() makes the direct checks; TearDown drops the refusing trigger so that it
// cannot block inserts in a later test.
class CustomerAdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().truncateAll();
        // The functions under test write through this connection; the results are read back
        // through fixture().
        connection = std::make_unique<db::Connection>(zuk::test::dbSettings());
        connection->open();
    }
    void TearDown() override { fixture().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_settings")); }

    // Counts the rows of a table through fixture(), independently of the connection under test.
    static int count(const char* table)
    {
        return fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    std::unique_ptr<db::Connection> connection;
};

// For each role and edition, the permission check and the creation must agree. Only Shop
// Administrator in qorshop passes. An allowed case returns a positive id and adds one region row;
// a refused one throws AdminError and adds none.
TEST_F(CustomerAdminTest, OnlyTheShopAdministratorOfTheCustomerEditionCreatesOne)
{
    const struct
    {
        const char* role;
        const char* edition;
        bool allowed;
    } cases[] = {
        {"Shop Administrator", "qorshop", true},
        {"Shop Administrator", "jyvshop", false},
        {"Shop Administrator", "kolvandemo", false},
        {"QOR Management", "qorshop", false},
        {"Manager", "qorshop", false},
        {"Shopper", "qorshop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " in " + c.edition);
        const QString role = QString::fromLatin1(c.role);
        const QString edition = QString::fromLatin1(c.edition);
        EXPECT_EQ(mayAddCustomer(role, edition), c.allowed);
        // Counted again in each case, because an allowed case leaves its row in the table.
        const int before = count("jos_country");
        if (c.allowed) {
            EXPECT_GT(addCustomer(*connection, role, edition), 0);
            EXPECT_EQ(count("jos_country"), before + 1);
        } else {
            EXPECT_THROW(addCustomer(*connection, role, edition), AdminError);
            EXPECT_EQ(count("jos_country"), before);
        }
    }
    // Editing existing customers is decided by the role alone, without an edition.
    EXPECT_TRUE(mayEditCustomers(QStringLiteral("Shop Administrator")));
    EXPECT_FALSE(mayEditCustomers(QStringLiteral("QOR Management")));
}

// A new customer is one region row, one category and one settings row, all under one id. When the
// settings insert fails, the region and category are not kept either.
TEST_F(CustomerAdminTest, NewCustomerHasItsCategoryAndSettingsRowOrNothing)
{
    // An existing region, so the table is not empty when the customer is added and only the new
    // id's rows are checked.
    zuk::test::addRegion(QStringLiteral("Old Customer"));
    const int id = addCustomer(*connection, QStringLiteral("Shop Administrator"), QStringLiteral("qorshop"));
    // The region gets the default name and a NULL number; the settings row further down expects
    // the name with a lower-case c.
    EXPECT_EQ(fixture().rows(
                  QStringLiteral("SELECT country_name, country_nummer FROM jos_country WHERE country_id = ?"),
                  {id}),
              (QList<QVariantList>{{QStringLiteral("New Customer name"), QVariant()}}));
    // A single published top-level category with list order 1 is created for the new customer.
    EXPECT_EQ(
        fixture().rows(QStringLiteral("SELECT category_description, list_order, category_publish, parent_id "
                                      "FROM jos_vm_category WHERE country_id = ?"),
                       {id}),
        (QList<QVariantList>{{QStringLiteral("All Unspecified products"), 1, QStringLiteral("Y"), 0}}));
    EXPECT_EQ(
        fixture().rows(
            QStringLiteral("SELECT klantNaam, ToonCustomerRef FROM jos_zuk_parameters WHERE ID = ?"), {id}),
        (QList<QVariantList>{{QStringLiteral("New customer name"), QStringLiteral("N")}}));

    // The settings row refused by the server: no region and no category stay behind.
    fixture().exec(
        QStringLiteral("CREATE TRIGGER refuse_settings BEFORE INSERT ON jos_zuk_parameters FOR EACH "
                       "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    // Counts are taken after the trigger is in place and before the failing call; equal counts
    // afterwards show the earlier inserts were undone.
    const int regions = count("jos_country");
    const int categories = count("jos_vm_category");
    EXPECT_THROW(addCustomer(*connection, QStringLiteral("Shop Administrator"), QStringLiteral("qorshop")),
                 AdminError);
    EXPECT_EQ(count("jos_country"), regions);
    EXPECT_EQ(count("jos_vm_category"), categories);
}

// Each of the 57 setting rows must name a real column of jos_zuk_parameters, since fieldIndex is
// negative for an unknown name. A row has a positive picture height exactly when its editor is
// Picture, and the first row is read-only.
TEST_F(CustomerAdminTest, EverySettingsRowNamesAColumnOfTheSettingsTable)
{
    db::Query settings(*connection);
    settings.setSQL(QStringLiteral("SELECT * from jos_zuk_parameters"));
    settings.open();
    ASSERT_EQ(settingRows().size(), 57);
    for (const SettingRow& r : settingRows()) {
        SCOPED_TRACE(r.field.toStdString());
        EXPECT_GE(settings.fieldIndex(r.field), 0);
        EXPECT_EQ(r.editor == SettingEditor::Picture, r.pictureHeight > 0);
    }
    EXPECT_EQ(settingRows().first().editor, SettingEditor::ReadOnly);
}

} // namespace

namespace {

// The settings row and the region row as a dataset post writes them: a blank name or a minimum order
// its column cannot hold is refused in plain words, the edit given up and nothing stored.
TEST_F(CustomerAdminTest, PostingASettingsOrRegionRowRefusesABlankNameAndAnAmountOutOfRange)
{
    // One region with its settings row. Both queries below edit that single row, through update
    // tables keyed by ID and by country_id.
    const int region = zuk::test::addRegion(QStringLiteral("North"));
    db::Query settings(*connection);
    settings.setSQL(QStringLiteral("SELECT * FROM jos_zuk_parameters WHERE ID = :id"));
    settings.setUpdateTable(QStringLiteral("jos_zuk_parameters"), {QStringLiteral("ID")});
    settings.setParam(QStringLiteral("id"), region);
    settings.open();
    db::Query regions(*connection);
    regions.setSQL(QStringLiteral("SELECT * FROM jos_country WHERE country_id = :id"));
    regions.setUpdateTable(QStringLiteral("jos_country"), {QStringLiteral("country_id")});
    regions.setParam(QStringLiteral("id"), region);
    regions.open();
    // Joins the settings and region rows by id, so a write from either dataset changes the result.
    const auto stored = [&] {
        return fixture().rows(QStringLiteral("SELECT p.klantNaam, p.minimumorder, p.minimumorderkost, c.country_name "
                                             "FROM jos_zuk_parameters p JOIN jos_country c ON c.country_id = p.ID"));
    };
    const auto before = stored();
    const struct
    {
        const char* what;
        db::Query* dataset;
        const char* field;
        QVariant value;
        const char* role;
        QString told; // empty: stored
    } cases[] = {
        {"empty customer name", &settings, "klantNaam", QString(), "Shop Administrator",
         QStringLiteral("A customer needs a name; nothing was saved.")},
        {"blank customer name", &settings, "klantNaam", QStringLiteral(" \t "), "Shop Administrator",
         QStringLiteral("A customer needs a name; nothing was saved.")},
        {"blank region name", &regions, "country_name", QStringLiteral("  "), "Shop Administrator",
         QStringLiteral("A customer needs a name; nothing was saved.")},
        {"minimum order too large", &settings, "minimumorder", 123456789012.0, "Shop Administrator",
         QStringLiteral("Minimum Order must lie between -99999999.99 and 99999999.99; nothing was saved.")},
        {"cost too small", &settings, "minimumorderkost", -100000000.0, "Shop Administrator",
         QStringLiteral("Minimum order kosten must lie between -99999999.99 and 99999999.99; nothing was saved.")},
        {"not the shop administrator", &settings, "minimumorder", 50.0, "Manager",
         QStringLiteral("Only the shop administrator may change customers; nothing was saved.")},
    };
    // Each case edits one field and posts it through the role-checked function, and must get the
    // exact message. Afterwards the dataset is back in Browse with the edit given up, and the
    // stored values equal the snapshot taken before the first case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.dataset->edit();
        c.dataset->setValue(QLatin1String(c.field), c.value);
        try {
            // The dataset decides the post function: settings rows and region rows are checked
            // separately.
            if (c.dataset == &settings)
                postSettingsRow(settings, QLatin1String(c.role));
            else
                postRegionRow(regions, QLatin1String(c.role));
            // Reached only when the post did not throw.
            ADD_FAILURE() << "stored";
        } catch (const AdminError& e) {
            EXPECT_EQ(e.message(), c.told);
        }
        EXPECT_EQ(c.dataset->state(), db::Dataset::State::Browse);
        EXPECT_EQ(stored(), before);
    }
    // The largest amount the column holds is taken as typed.
    settings.edit();
    // 99999999.99 is the upper bound named in the messages above; it must be stored exactly and
    // read back as that text.
    settings.setValue(QStringLiteral("minimumorder"), 99999999.99);
    postSettingsRow(settings, QStringLiteral("Shop Administrator"));
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT minimumorder FROM jos_zuk_parameters")).toString(),
              QStringLiteral("99999999.99"));
}

} // namespace
