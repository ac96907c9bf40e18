/*
 * Builds the SQL and parameters for the delivery address list of a role, turns a search text into
 * a LIKE filter over nine columns, and decides the address book's layout, button states and delete
 * question. Every member is static and keeps no state. A list is set up through listStatement,
 * then prepare, then readList, which initialize runs in that order. searchCondition feeds
 * applySearch, and layout gathers the four role and edition checks along with the low-screen
 * placement.
 */
#include "shop/core/AddressBook.h"

#include "db/Query.h"
#include "shell/Codes.h"
#include "shop/core/AddressRules.h"

namespace zuk::shop {

namespace {

const char* const kSearchParam = "address_search";

// The columns the search looks in.
const char* const kSearchColumns[] = {"address_type_name", "company",       "address_1",
                                      "address_2",         "zip",           "city",
                                      "first_name",        "extra_field_1", "last_name"};

} // namespace

QString AddressBook::regionSql()
{
    return QStringLiteral("SELECT * from jos_vm_user_info where country_id = :region order by company");
}

QString AddressBook::ownRowsSql()
{
    return QStringLiteral(
        "SELECT * from jos_vm_user_info where user_id = :region and country_id >= 0 order by company");
}

bool AddressBook::listsOwnRowsOnly(const QString& role)
{
    return roleIs(role, Role::LimitedShopper) || roleIs(role, Role::ShopperNoStock);
}

AddressListStatement AddressBook::listStatement(const QString& role, int region, int userId)
{
    AddressListStatement s;
    s.ownRowsOnly = listsOwnRowsOnly(role);
    s.sql = s.ownRowsOnly ? ownRowsSql() : regionSql();
    // Own-rows roles bind the user id into :region, because ownRowsSql compares user_id with that
    // parameter; e.g. user 17 in region 3 binds 17 for a "Limited Shopper" and 3 for any other
    // role.
    s.params.insert(QStringLiteral("region"), s.ownRowsOnly ? userId : region);
    return s;
}

void AddressBook::prepare(db::Query& query, const AddressListStatement& statement)
{
    // The statement is set only when it differs, so preparing the same list again leaves its SQL
    // untouched.
    if (query.sql() != statement.sql)
        query.setSQL(statement.sql);
    for (auto it = statement.params.begin(); it != statement.params.end(); ++it)
        query.setParam(it.key(), it.value());
    // Edits made through the dataset go to jos_vm_user_info and are keyed by user_info_id.
    query.setUpdateTable(QStringLiteral("jos_vm_user_info"), {QStringLiteral("user_info_id")});
}

void AddressBook::initialize(db::Query& list, const QString& role, int region, int userId)
{
    prepare(list, listStatement(role, region, userId));
    readList(list, {});
}

void AddressBook::readList(db::Query& list, const db::Condition& condition)
{
    // A closed list gets its condition first, so that the single open already applies it.
    if (!list.isOpen()) {
        list.setFilterSQL(condition.sql, condition.values);
        list.open();
        return;
    }
    // A changed condition runs the query itself; otherwise it is read again here.
    const quint64 before = list.contentsGeneration();
    list.setFilterSQL(condition.sql, condition.values);
    if (list.contentsGeneration() == before)
        list.refresh();
}

db::Condition AddressBook::searchCondition(const QString& text)
{
    db::Condition c;
    // An empty text gives an empty condition, which removes any earlier search filter.
    if (text.isEmpty())
        return c;
    QStringList parts;
    // Each column is compared with the same named parameter and the escape clause, e.g. "city LIKE
    // :address_search" plus db::kLikeEscape; the nine parts are joined with OR inside parentheses.
    for (const char* column : kSearchColumns)
        parts << QLatin1String(column) + QLatin1String(" LIKE :") + QLatin1String(kSearchParam) +
                     QLatin1String(db::kLikeEscape);
    c.sql = QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
    // The text is cut to 255 characters, with a surrogate pair counted as one, then LIKE-escaped
    // and wrapped in % so it matches anywhere in a column.
    const QString used = AddressRules::capText(text, SearchMaxLength);
    c.values.insert(QLatin1String(kSearchParam), QLatin1Char('%') + db::escapeLike(used) + QLatin1Char('%'));
    return c;
}

void AddressBook::applySearch(db::Query& query, const QString& text)
{
    const db::Condition c = searchCondition(text);
    query.setFilterSQL(c.sql, c.values);
}

bool AddressBook::moveStockVisible(const QString& role)
{
    return roleIs(role, Role::QorEmployee) || roleIs(role, Role::QorManagement) ||
           roleIs(role, Role::ShopAdministrator) || roleIs(role, Role::Manager);
}

bool AddressBook::moveStockEnabled(const QString& edition, bool cartOpen, int cartLines)
{
    // Enabled needs an open cart with at least one line, and only the two listed editions qualify.
    return cartOpen && cartLines >= 1 &&
           (isEdition(edition, EditionKey::Zareridozu2) || isEdition(edition, EditionKey::KolvanShopDemo));
}

bool AddressBook::copyAddressVisible(const QString& role)
{
    return roleIs(role, Role::ShopAdministrator);
}

bool AddressBook::senderCommentVisible(const QString& edition)
{
    return !isEdition(edition, EditionKey::Varuzeroze);
}

AddressBookLayout AddressBook::layout(const QString& role, const QString& edition, bool cartOpen,
                                      int cartLines, int screenHeight)
{
    AddressBookLayout l;
    // Below 720 pixels the extra top "Next" is shown and the label moves to 50; taller screens
    // keep the default of -1.
    if (screenHeight < LowScreenHeight) {
        l.checkoutExtraVisible = true;
        l.selectedLabelTop = LowScreenLabelTop;
    }
    l.moveStockVisible = moveStockVisible(role);
    l.moveStockEnabled = moveStockEnabled(edition, cartOpen, cartLines);
    l.copyAddressVisible = copyAddressVisible(role);
    l.senderCommentVisible = senderCommentVisible(edition);
    return l;
}

bool AddressBook::checkoutVisibleOnEnter(int cartRows)
{
    return cartRows >= 1;
}

CheckoutButtonState AddressBook::checkoutAfterMove()
{
    return {true, true};
}

CheckoutButtonState AddressBook::checkoutAfterSearch(bool cartOpen, int cartLines, int listedAddresses)
{
    // The checkout button is never themed after a search; e.g. an open cart with 2 lines and 1
    // listed address gives {true, false}, and 2 listed addresses give {false, false}.
    return {cartOpen && listedAddresses == 1 && cartLines >= 1, false};
}

QString AddressBook::deleteQuestion(const QVariant& company)
{
    // A NULL company asks about the missing name; any other value, even an empty one, is named in
    // the question.
    if (company.isNull())
        return QStringLiteral("Are you sure you want to delete this address without a contact name ?");
    return QStringLiteral("Are you sure you want to delete the address for ") + company.toString() +
           QStringLiteral(" ?");
}

} // namespace zuk::shop
