/*
 * Holds the program's database connection and its datasets, and keeps them usable when the
 * connection drops. The constructor makes the first instance the global MainData, hooks the
 * connection's lost, reconnected, connect-wait and reply-wait callbacks, and declares each
 * dataset's statement, update table, master link or local fields without opening any of them. On a
 * lost connection, MyConnectionConnectionLost reconnects silently a limited number of times within
 * a time window, then asks the person. After a reconnect, onReconnected rebuilds the temporary
 * selection table if PrepareSelectionTable had made it.
 */
#include "shell/MainData.h"

#include "db/Field.h"
#include "shell/ProgramInfo.h"
#include "shell/Session.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"
#include "ui/ServerWait.h"
#include "ui/WaitingNotice.h"

#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>
#include <memory>

// Lost connections and failed selection rebuilds are logged as warnings under this category.
ZUK_LOGGING_CATEGORY(lcMainData, "zuk.maindata")

namespace zuk {

// Set only by a constructor that finds it null and cleared only by that instance's destructor, so
// a later instance never replaces the first.
TMainData* MainData = nullptr;

namespace {

// Statements are kept as their lines, joined by line breaks.
QString lines(std::initializer_list<const char*> parts)
{
    // Each part becomes one line, so lines({"a", "b"}) gives "a\nb".
    QStringList l;
    for (const char* p : parts)
        l << QString::fromUtf8(p);
    return l.join(QLatin1Char('\n'));
}

} // namespace

TMainData::TMainData(QObject* parent) : QObject(parent), MyConnection(this)
{
    if (!MainData)
        MainData = this;
    // Compression and the 30-second time-out are the connection's defaults; it is not opened here.
    MyConnection.setLostHandler([this](const db::Error& e) { return MyConnectionConnectionLost(e); });
    connect(&MyConnection, &db::Connection::reconnected, this, &TMainData::onReconnected);
    // While a reconnect is under way, the connection calls this wait with a test that turns true
    // once the attempt is over.
    MyConnection.setConnectWait([](const std::function<bool()>& finished) { waitForReconnection(finished); });
    MyConnection.setReplyWait(&ui::waitForServer);
    // Runs after the handlers are set. It only declares statements, so no query reaches the server
    // during construction.
    declareDatasets();
}

TMainData::~TMainData()
{
    // Another instance being destroyed leaves the global pointing at the first one.
    if (MainData == this)
        MainData = nullptr;
}

void TMainData::declareDatasets()
{
    // qryUsers gets its statement from the login check.
    qryUsers.setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});

    // setting() finds its row in this dataset by the ID column.
    dbParameters.setSQL(QStringLiteral("SELECT * from jos_zuk_parameters"));
    dbParameters.setUpdateTable(QStringLiteral("jos_zuk_parameters"), {QStringLiteral("ID")});

    dbCountry.setSQL(QStringLiteral("SELECT * from jos_country order by country_name"));
    dbCountry.setUpdateTable(QStringLiteral("jos_country"), {QStringLiteral("country_id")});

    dbUsers.setSQL(QStringLiteral("SELECT * FROM jos_users order by username"));
    dbUsers.setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});

    // One row with a single UUID column, read by NewUUID.
    qryUUID.setSQL(QStringLiteral("SELECT UUID() AS UUID"));

    // :sku has to be bound before the dataset is opened.
    dbPictures.setSQL(QStringLiteral("SELECT * FROM jos_zuk_pictures where sku = :sku"));
    dbPictures.setUpdateTable(QStringLiteral("jos_zuk_pictures"), {QStringLiteral("sku")});

    dbProducts.setSQL(
        lines({"SELECT product_sku, country_id, product_name, product_s_desc, product_in_stock, "
               "product_in_reservation, product_publish, product_id from jos_vm_product where "
               "product_publish = 'Y' and active = true",
               "order by product_sku, country_id"}));
    dbProducts.setUpdateTable(QStringLiteral("jos_vm_product"), {QStringLiteral("product_id")});

    dbProductPrice.setSQL(QStringLiteral("SELECT product_id, product_price from jos_vm_product_price"));
    // Linked to dbProducts through product_id, the column the price rows share with their product.
    dbProductPrice.setMaster(&dbProducts, {{QStringLiteral("product_id"), QStringLiteral("product_id")}});
    dbProductPrice.setUpdateTable(QStringLiteral("jos_vm_product_price"), {QStringLiteral("product_id")});

    // Both :sku and :active are bound by the caller; :active starts true a few lines below.
    dbFullProduct.setSQL(QStringLiteral("SELECT * FROM jos_vm_product right join jos_vm_product_price on "
                                        "(jos_vm_product.product_id=jos_vm_product_price.product_id) where "
                                        "product_sku = :sku and active = :active"));
    dbFullProduct.setUpdateTable(QStringLiteral("jos_vm_product"), {QStringLiteral("product_id")});

    dbMiniProduct.setSQL(QStringLiteral(
        "SELECT distinct product_sku, product_name,active from jos_vm_product order by product_sku "));
    // True until the products screen's inactive toggle switches it; kept from one opening to the next.
    dbFullProduct.setParam(QStringLiteral("active"), true);

    // Products of one category, found by the category's name (:category) through the
    // product-category cross table.
    dbMiniProductExtra.setSQL(lines(
        {"SELECT distinct product_sku, product_name,active from jos_vm_product",
         "JOIN jos_vm_product_category_xref ON "
         "(jos_vm_product_category_xref.product_id=jos_vm_product.product_id)",
         "JOIN jos_vm_category ON (jos_vm_category.category_id = jos_vm_product_category_xref.category_id)",
         "WHERE category_name = :category", "order by product_sku"}));
    // A fixed 'All Categories' row joined by UNION to the category names from :top upward. UNION
    // also drops duplicates, so a category named exactly 'All Categories' shows only once.
    QryUniqueCat.setSQL(lines({"SELECT 'All Categories' as description", "UNION",
                               "SELECT distinct category_name as description from jos_vm_category where "
                               "category_id >= :top"}));
    // Has no statement: its columns are declared here and its rows are indexed by CountryID.
    PublishedTable.addField(QStringLiteral("CountryID"), db::FieldType::Int);
    PublishedTable.addField(QStringLiteral("Check"), db::FieldType::Bool);
    PublishedTable.addField(QStringLiteral("CountryName"), db::FieldType::Text, 20);
    PublishedTable.addField(QStringLiteral("Stock"), db::FieldType::Int);
    PublishedTable.addField(QStringLiteral("Created"), db::FieldType::DateTime);
    PublishedTable.addField(QStringLiteral("NoLongerUsed"), db::FieldType::Bool);
    PublishedTable.addField(QStringLiteral("ProductID"), db::FieldType::Int);
    PublishedTable.addField(QStringLiteral("Reserved"), db::FieldType::Int);
    PublishedTable.addField(QStringLiteral("TotalStock"), db::FieldType::Int);
    PublishedTable.setIndexField(QStringLiteral("CountryID"));
    // Matches by SKU, so every region's row of that SKU gets the same active value in one
    // statement.
    DeActivateProduct.setSQL(
        QStringLiteral("update jos_vm_product set active = :active where product_sku = :sku"));
    spTransferToBoutique.setProcedureName(QStringLiteral("TransferToBoutique"));

    dbShoppingCart.setSQL(QStringLiteral("SELECT * FROM jos_zuk_shoppingcart where user_id = :user"));
    // Keyed on the pair, so a user has at most one row per SKU.
    dbShoppingCart.setUpdateTable(QStringLiteral("jos_zuk_shoppingcart"),
                                  {QStringLiteral("user_id"), QStringLiteral("sku")});

    // Shows only SKUs present in the temporary userselection table, so PrepareSelectionTable must
    // have run in this server session. DISTINCT folds the repeats that the category join makes for
    // a product listed in several categories.
    dbCartSelection.setSQL(lines(
        {"SELECT distinct jos_vm_product.product_id, product_sku, product_name, "
         "product_in_stock,product_in_reservation, quantity, picture, product_price, packaging_unit from "
         "jos_vm_product",
         "join userselection on(jos_vm_product.product_sku=userselection.sku) ",
         "join jos_vm_product_category_xref "
         "on(jos_vm_product.product_id=jos_vm_product_category_xref.product_id)",
         "left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)",
         "left join jos_vm_product_price on (jos_vm_product.product_id=jos_vm_product_price.product_id)",
         "where product_publish = 'Y' and active = true and country_id = :region", "order by product_sku"}));

    dbUserSelection.setSQL(QStringLiteral("SELECT * FROM userselection"));
    dbUserSelection.setUpdateTable(QStringLiteral("userselection"), {QStringLiteral("sku")});

    // SUM over an empty table returns NULL, not 0, so Total can be null.
    qryTotalQuantityUSerSelection.setSQL(QStringLiteral("SELECT SUM(Quantity) as Total from userselection"));

    // A local table with no statement, filled by the code that uses it.
    OutOfStock.addField(QStringLiteral("SKU"), db::FieldType::Text, 64);
    OutOfStock.addField(QStringLiteral("Requested"), db::FieldType::Int);
    OutOfStock.addField(QStringLiteral("Available"), db::FieldType::Int);
    OutOfStock.addField(QStringLiteral("Description"), db::FieldType::Text, 64);

    dbQuickLists.setSQL(
        QStringLiteral("SELECT * FROM jos_zuk_quicklists where user_id = :user order by description"));
    dbQuickLists.setUpdateTable(QStringLiteral("jos_zuk_quicklists"), {QStringLiteral("id")});

    dbQuickListItems.setSQL(QStringLiteral("SELECT * from jos_zuk_quicklists_items"));
    // Linked to the current quick list through id; an item is keyed by its list's id and its line.
    dbQuickListItems.setMaster(&dbQuickLists, {{QStringLiteral("id"), QStringLiteral("id")}});
    dbQuickListItems.setUpdateTable(QStringLiteral("jos_zuk_quicklists_items"),
                                    {QStringLiteral("id"), QStringLiteral("line")});

    dbCategories.setSQL(QStringLiteral(
        "SELECT category_name, category_description, list_order, category_id, country_id, category_publish, "
        "vendor_id, parent_id  FROM jos_vm_category where country_id = :region order by list_order"));
    dbCategories.setUpdateTable(QStringLiteral("jos_vm_category"), {QStringLiteral("category_id")});

    // A local table with no statement, indexed by Category_ID.
    dbShopCat.addField(QStringLiteral("Category_ID"), db::FieldType::Int);
    dbShopCat.addField(QStringLiteral("Parent_ID"), db::FieldType::Int);
    dbShopCat.addField(QStringLiteral("Description"), db::FieldType::Text, 128);
    dbShopCat.addField(QStringLiteral("Items"), db::FieldType::Int);
    dbShopCat.setIndexField(QStringLiteral("Category_ID"));

    dbAddress.setSQL(
        QStringLiteral("SELECT * from jos_vm_user_info where country_id = :region order by company"));
    dbAddress.setUpdateTable(QStringLiteral("jos_vm_user_info"), {QStringLiteral("user_info_id")});

    // Reads the user's 'BT' address. In MySQL, CONCAT returns NULL if either name is NULL, so
    // contact is then NULL.
    dbAddressFrom.setSQL(QStringLiteral("SELECT *,concat(first_name,' ',last_name) as contact  from "
                                        "jos_vm_user_info where address_type = 'BT' and user_id = :id"));
    dbAddressFrom.setUpdateTable(QStringLiteral("jos_vm_user_info"), {QStringLiteral("user_info_id")});

    dbShipCountry.setSQL(QStringLiteral("SELECT country_3_code, country_name from jos_vm_country"));

    // Reads only the order's 'ST' address rows.
    dbOrderAddress.setSQL(QStringLiteral(
        "SELECT * FROM jos_vm_order_user_info where order_id = :order_id and address_type = 'ST'"));
    dbOrderAddress.setUpdateTable(QStringLiteral("jos_vm_order_user_info"),
                                  {QStringLiteral("order_info_id")});

    tblOrders.setSQL(QStringLiteral("SELECT * FROM jos_vm_orders"));
    tblOrders.setUpdateTable(QStringLiteral("jos_vm_orders"), {QStringLiteral("order_id")});

    dbOrderLines.setSQL(QStringLiteral("SELECT * from jos_vm_order_item"));
    // Order lines follow tblOrders through order_id.
    dbOrderLines.setMaster(&tblOrders, {{QStringLiteral("order_id"), QStringLiteral("order_id")}});
    dbOrderLines.setUpdateTable(QStringLiteral("jos_vm_order_item"), {QStringLiteral("order_item_id")});

    // orderdate is cdate moved back 7200 seconds, two hours, before conversion. The left join
    // keeps orders that have no 'ST' address, with those columns null. Newest orders come first.
    qryOrders.setSQL(lines(
        {"SELECT",
         " jos_vm_orders.order_id, order_total,shipdate,  jos_vm_orders.user_id, "
         "from_unixtime(jos_vm_orders.cdate-7200) as orderdate,",
         " company, concat(first_name,' ',middle_name,' ',last_name) as contact,city,country,zip, "
         "emailversturen,",
         "personalmsg, customerref, ordertype, deliveryinstr, jos_vm_orders.sendercomment, customer_note, "
         "xmlverstuurd, xmldate, jos_vm_orders.order_status, country_id",
         "  from jos_vm_orders",
         "left join jos_vm_order_user_info on (jos_vm_orders.order_id=jos_vm_order_user_info.order_id and "
         "address_type='ST')",
         "order by order_id desc", "limit 20000"}));
    qryOrders.setUpdateTable(QStringLiteral("jos_vm_orders"), {QStringLiteral("order_id")});
    qryOrders.setFetchSize(500); // up to 20,000 orders: the rest comes as the grid scrolls

    dbOrderStatus.setSQL(QStringLiteral("SELECT * from jos_vm_order_history where order_id = :order_id"));
    // Linked to qryOrders, not tblOrders, so the history follows the order list's current row.
    dbOrderStatus.setMaster(&qryOrders, {{QStringLiteral("order_id"), QStringLiteral("order_id")}});
    dbOrderStatus.setUpdateTable(QStringLiteral("jos_vm_order_history"),
                                 {QStringLiteral("order_status_history_id")});

    QryOrderLines.setSQL(QStringLiteral("SELECT * FROM jos_vm_order_item"));
    QryOrderLines.setMaster(&qryOrders, {{QStringLiteral("order_id"), QStringLiteral("order_id")}});
    QryOrderLines.setUpdateTable(QStringLiteral("jos_vm_order_item"), {QStringLiteral("order_item_id")});

    dbSerialNumbers.setSQL(QStringLiteral("SELECT * FROM jos_zuk_serialnumbers"));
    // Linked to the current order line by pairing sku with order_item_sku, so the serial numbers
    // shown are those of that line's product.
    dbSerialNumbers.setMaster(&QryOrderLines, {{QStringLiteral("sku"), QStringLiteral("order_item_sku")}});
    dbSerialNumbers.setUpdateTable(QStringLiteral("jos_zuk_serialnumbers"), {QStringLiteral("id")});

    QryOnHold.setSQL(QStringLiteral("select * from jos_zuk_onhold"));
    QryOnHold.setUpdateTable(QStringLiteral("jos_zuk_onhold"), {QStringLiteral("id")});

    // Requests whose status is 'T' are left out; the newest come first.
    dbProductRequests.setSQL(
        QStringLiteral("select id, product_sku,product_name, request_user, request_date, request_status from "
                       "jos_zuk_productrequests where request_status <> 'T' order by id DESC"));
    dbProductRequests.setUpdateTable(QStringLiteral("jos_zuk_productrequests"), {QStringLiteral("id")});

    // The parentheses keep the user filter on both statuses. Without them, every user's 'H'
    // requests would be counted.
    CheckProductRequest.setSQL(
        QStringLiteral("SELECT COUNT(ID) AS  PENDING FROM jos_zuk_productrequests where request_user=:userid "
                       "and (request_status='R' or request_status='H')"));

    dbTamberLixSKU.setSQL(QStringLiteral("select * from jos_zuk_ewstamberlix"));
    dbTamberLixSKU.setUpdateTable(QStringLiteral("jos_zuk_ewstamberlix"), {QStringLiteral("id")});

    // A temporary table exists only in the server session that made it, which is why onReconnected
    // makes it again.
    MYSQLCreateSelection.setSQL(
        lines({"CREATE TEMPORARY TABLE userselection", " (", "    sku VARCHAR(64) NOT NULL PRIMARY KEY,",
               "    quantity bigint NOT NULL,", "    picked_in INT NOT NULL DEFAULT 0", " )"}));
    // picked_in: the region whose shop picked the quantity; no other region's shop shows or counts it.
    // One row per SKU with quantity 0 straight away: the duplicates of a SKU sold in several regions
    // fold on the table's key instead of a grouping pass, and no second pass zeroes the quantities.
    MYSQLFillSelection.setSQL(lines({"INSERT INTO userselection (sku, quantity) ", "SELECT product_sku as sku, 0 as quantity",
                                     "FROM jos_vm_product", "WHERE product_publish='Y' and active = true",
                                     "ON DUPLICATE KEY UPDATE quantity = 0"}));
    // Zeroes every row, whichever region picked it; picked_in is left as it was.
    MySQLZeroSelection.setSQL(QStringLiteral("UPDATE userselection SET Quantity = 0"));
    // A small read that costs the server little, used only to keep the session busy.
    MYSQLKeepAlive.setSQL(QStringLiteral("SELECT COUNT(country_id) from jos_country"));

    QryExternalStock.setSQL(
        QStringLiteral("select external_stock from jos_country where country_id = :Land"));
    // The joined names may be longer than kontakt (60): cut there, as the address dialog does.
    RepopulateContactScript1.setSQL(QStringLiteral(
        "UPDATE jos_vm_user_info SET kontakt = TRIM(LEFT(TRIM(CONCAT(TRIM(COALESCE(first_name, '')), ' ', "
        "TRIM(middle_name), ' ', TRIM(COALESCE(last_name, '')))), 60)) WHERE TRIM(middle_name) <> ''"));
    // A NULL middle name counts as empty, so that no address is left with a stale contact.
    RepopulateContactScript2.setSQL(QStringLiteral(
        "UPDATE jos_vm_user_info SET kontakt = TRIM(LEFT(TRIM(CONCAT(TRIM(COALESCE(first_name, '')), ' ', "
        "TRIM(COALESCE(last_name, '')))), 60)) WHERE TRIM(COALESCE(middle_name, '')) = ''"));
    // Products that have no price row: the left join leaves the price columns null exactly for
    // those.
    qryPriceless.setSQL(QStringLiteral(
        "SELECT jos_vm_product.product_id from jos_vm_product left join jos_vm_product_price on "
        "(jos_vm_product.product_id = jos_vm_product_price.product_id) where jos_vm_product_price.product_id "
        "is "
        "null"));
}

void TMainData::PrepareSelectionTable()
{
    // The flag is set only after both statements succeed. If they throw, onReconnected does not
    // try to rebuild a table that never existed.
    makeSelectionTable();
    m_selectionMade = true;
}

void TMainData::makeSelectionTable()
{
    // Neither has parameters: as plain text each takes one round trip instead of prepare and execute.
    MyConnection.execText(MYSQLCreateSelection.sql());
    MyConnection.execText(MYSQLFillSelection.sql());
}

void TMainData::KeepAlive()
{
    // Closing first makes open run the statement again even if the dataset was left open. The last
    // close drops the result.
    MYSQLKeepAlive.close();
    MYSQLKeepAlive.open();
    MYSQLKeepAlive.close();
}

QString TMainData::NewUUID()
{
    // Reopened on each call, so each call makes a round trip and returns a fresh UUID.
    qryUUID.close();
    qryUUID.open();
    return qryUUID.field(QStringLiteral("UUID")).asString();
}

void TMainData::waitForReconnection(const std::function<bool()>& finished)
{
    // The window keeps painting and says what is going on; the person's input waits, so that nothing
    // starts on the connection while it is being made.
    std::unique_ptr<ui::WaitingNotice> notice;
    // Without a QApplication, as in a console run, the wait happens with no notice.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        notice = std::make_unique<ui::WaitingNotice>(QApplication::activeWindow(), true);
        notice->setObjectName(QStringLiteral("ReconnectNotice"));
        notice->addLine(QString::fromUtf8(ReconnectingText), QStringLiteral("lblReconnecting"));
        notice->showNow();
    }
    // Blocks until finished() is true. The notice is destroyed when this function returns.
    ui::waitUntil(finished);
}

db::LostAction TMainData::MyConnectionConnectionLost(const db::Error& error)
{
    qCWarning(lcMainData).noquote() << "connection lost:" << error.number() << error.message();
    // The window is timed from the first loss after a reset.
    if (ConnectionLost == 0 || !FirstLoss.isValid())
        FirstLoss.start();
    // With SilentReconnects at N, losses 1 to N reconnect without a word if they come within
    // SilentSeconds of the first, and loss N+1 asks. After the window, even the next loss asks. A
    // disconnect the person made always asks.
    if (!MyConnection.stoppedByPerson() && ConnectionLost < SilentReconnects &&
        FirstLoss.elapsed() < SilentSeconds * 1000) {
        ++ConnectionLost;
        return db::LostAction::ReconnectExecute;
    }
    // One question at a time: the timers' statements wait for the answer.
    ui::HoldBackTimers timers;
    const auto answer =
        ui::runMessageBox(nullptr, QMessageBox::Question, QString::fromLatin1(ApplicationTitle),
                          QStringLiteral("Connection failed. Try to connect?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        // endProgram is asked to end the program; if it returns, the lost connection's error is
        // raised to the caller.
        sys::endProgram(0);
        return db::LostAction::Raise;
    }
    // After the person's Yes, the count and window restart, so silent reconnects are allowed
    // again.
    ConnectionLost = 0;
    FirstLoss.invalidate();
    return db::LostAction::ReconnectExecute;
}

void TMainData::onReconnected()
{
    // A new server session has none of the old one's temporary tables: the shop's selection table is
    // made again, so that its statements keep working.
    if (!m_selectionMade)
        return;
    try {
        makeSelectionTable();
    } catch (const db::Error& e) {
        qCWarning(lcMainData).noquote() << "selection table not made again:" << e.message();
        ui::runMessageBox(
            nullptr, QMessageBox::Warning, QString::fromLatin1(ApplicationTitle),
            QStringLiteral("The connection to the database was made again, but the shop's "
                           "selection could not be rebuilt: quantities picked in the shop are "
                           "lost, and the shop may not work until the program is restarted.\n\n") +
                e.message(),
            QMessageBox::Ok, QMessageBox::Ok);
    }
}

QVariant TMainData::setting(const QString& column) const
{
    // A closed parameters dataset or an unknown column gives an empty QVariant.
    const int at = dbParameters.isOpen() ? dbParameters.fieldIndex(column) : -1;
    if (at < 0)
        return {};
    // With settingsRow 3 and rows of ID 1 and 3, the row with ID 3 answers. Without a row of that
    // ID, or with settingsRow 0, the current row answers, and an empty dataset gives an empty
    // QVariant.
    const int id = session().settingsRow();
    const int idColumn = dbParameters.fieldIndex(QStringLiteral("ID"));
    if (id != 0 && idColumn >= 0)
        for (int row = 0; row < dbParameters.recordCount(); ++row)
            if (dbParameters.valueAt(row, idColumn).toInt() == id)
                return dbParameters.valueAt(row, at);
    return dbParameters.isEmpty() ? QVariant() : dbParameters.value(column);
}

} // namespace zuk
