/*
 * Keeps a user's quick lists and their numbered lines, with every query and change limited to the
 * user id this object holds. Names are checked in code for exact, case-sensitive uniqueness before
 * a save or a rename. Saving the cart writes the list header, then all its lines, and for a move
 * empties the cart, all inside one allOrNothing block. Deleting a list removes its items and then
 * its header in one such block, while single items and renames run as lone statements.
 */
#include "shop/core/QuickListRules.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shop/core/CartError.h"
#include "shop/core/ShoppingCart.h"

namespace zuk::shop {

namespace {

QuickList listOf(db::Query& q)
{
    // Any permanent value other than "N", an empty one included, counts as permanent.
    return QuickList{q.field(QStringLiteral("id")).asInt(), q.field(QStringLiteral("description")).asString(),
                     q.field(QStringLiteral("permanent")).asString() != QLatin1String("N")};
}

} // namespace

QList<QuickList> QuickListRules::lists()
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT * FROM jos_zuk_quicklists where user_id = :user order by description"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.open();
    QList<QuickList> out;
    for (q.first(); !q.eof(); q.next())
        out << listOf(q);
    return out;
}

std::optional<QuickList> QuickListRules::list(int listId)
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT * FROM jos_zuk_quicklists where user_id = :user and id = :id"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.setParam(QStringLiteral("id"), listId);
    q.open();
    // An id that belongs to another user gives no row, just like an id that does not exist.
    if (q.isEmpty())
        return std::nullopt;
    return listOf(q);
}

QList<QuickListItem> QuickListRules::items(int listId)
{
    db::Query q(m_connection);
    // An item's id is its list's id; the join lets only the user's own list yield lines, in line
    // order.
    q.setSQL(QStringLiteral(
        "SELECT i.* from jos_zuk_quicklists_items i JOIN jos_zuk_quicklists l ON (l.id = i.id) "
        "WHERE l.id = :id AND l.user_id = :user ORDER BY i.line"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.setParam(QStringLiteral("id"), listId);
    q.open();
    QList<QuickListItem> out;
    for (q.first(); !q.eof(); q.next())
        out << QuickListItem{q.field(QStringLiteral("id")).asInt(), q.field(QStringLiteral("line")).asInt(),
                             q.field(QStringLiteral("sku")).asString(),
                             q.field(QStringLiteral("description")).asString(),
                             q.field(QStringLiteral("quantity")).asInt64()};
    return out;
}

NameCheck QuickListRules::checkName(const QString& name)
{
    return checkName(name, 0);
}

NameCheck QuickListRules::checkName(const QString& name, int exceptListId)
{
    // Only the trimmed name is compared; exceptListId lets a rename keep its own list's name.
    const QString wanted = zuk::trimmed(name);
    if (wanted.isEmpty())
        return {false, kNameMissing};
    // Exact and case-sensitive, which the column's collation is not: compared here.
    for (const QuickList& l : lists()) {
        if (l.id != exceptListId && l.description == wanted)
            return {false, kNameExists};
    }
    return {true, {}};
}

QuickListSave QuickListRules::saveCart(const QString& name, bool permanent, int answer)
{
    QuickListSave save;
    // Any answer other than the three save choices is a cancel: the result goes back with its
    // defaults and nothing is written.
    if (answer != SaveAnswer::Move && answer != SaveAnswer::WithQuantities &&
        answer != SaveAnswer::WithoutQuantities)
        return save;
    ShoppingCart cart(m_connection, m_userId);
    const QList<CartLine> lines = cart.lines();
    // The empty cart is tested before the name, so it is reported even when the name would also be
    // refused.
    if (lines.isEmpty())
        return {QuickListSave::Outcome::EmptyCart, kNothingToSave};
    const NameCheck check = checkName(name);
    if (!check.ok)
        return {QuickListSave::Outcome::Refused, check.message};

    allOrNothing(m_connection, kSaveFailed, [&] {
        db::Command cmd(m_connection);
        cmd.setSQL(QStringLiteral("INSERT INTO jos_zuk_quicklists (description, user_id, permanent) "
                                  "VALUES (:description, :user, :permanent)"));
        cmd.execute({{QStringLiteral("description"), name},
                     {QStringLiteral("user"), m_userId},
                     {QStringLiteral("permanent"), permanent ? QStringLiteral("Y") : QStringLiteral("N")}});
        // The new list's id is narrowed to int and goes into every item row below.
        save.listId = static_cast<int>(cmd.lastInsertId());

        // Move and WithQuantities keep the cart's quantities; only WithoutQuantities writes 0.
        const bool withQuantities = answer != SaveAnswer::WithoutQuantities;
        QList<QVariantList> rows;
        int line = 0;
        for (const CartLine& l : lines)
            rows << QVariantList{save.listId, ++line, l.sku, l.description, withQuantities ? l.quantity : 0};
        db::Command items(m_connection);
        items.setSQL(
            QStringLiteral("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) "
                           "VALUES (:id, :line, :sku, :description, :quantity)"));
        items.executeBulk(rows);
        save.items = line;

        // Only a move empties the cart, and only after the list and its lines are written.
        if (answer == SaveAnswer::Move) {
            cart.removeAll();
            save.cartEmptied = true;
        }
    }, [&] {
        // Only this save can have made a list of the user under this name (the name test refuses a
        // second one); a move also emptied the cart.
        db::Query q(m_connection);
        q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_quicklists WHERE user_id = :user AND "
                                "BINARY description = BINARY :description"));
        q.setParam(QStringLiteral("user"), m_userId);
        q.setParam(QStringLiteral("description"), name);
        q.open();
        if (q.isEmpty())
            return false;
        save.listId = q.field(QStringLiteral("id")).asInt();
        // A move counts as done only when the cart is also empty.
        return answer != SaveAnswer::Move || cart.isEmpty();
    });
    // Saved is set only once allOrNothing has returned.
    save.outcome = QuickListSave::Outcome::Saved;
    return save;
}

NameCheck QuickListRules::rename(int listId, const QString& newName)
{
    // An unknown list, or one that is not the user's, is refused without a message, unlike a
    // refused name.
    if (!list(listId))
        return {false, {}};
    // The list's own id is excluded, so renaming it to its current name passes.
    const NameCheck check = checkName(newName, listId);
    if (!check.ok)
        return check;
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("UPDATE jos_zuk_quicklists SET description = :description "
                              "WHERE id = :id AND user_id = :user"));
    cmd.execute({{QStringLiteral("description"), newName},
                 {QStringLiteral("id"), listId},
                 {QStringLiteral("user"), m_userId}});
    // The result is the name check's, whatever number of rows the update changed.
    return check;
}

bool QuickListRules::deleteList(int listId)
{
    const QVariantMap ids{{QStringLiteral("id"), listId}, {QStringLiteral("user"), m_userId}};
    bool deleted = false;
    allOrNothing(m_connection, kDeleteFailed, [&] {
        db::Command items(m_connection);
        items.setSQL(
            QStringLiteral("DELETE jos_zuk_quicklists_items FROM jos_zuk_quicklists_items "
                           "JOIN jos_zuk_quicklists ON (jos_zuk_quicklists.id = jos_zuk_quicklists_items.id) "
                           "WHERE jos_zuk_quicklists.id = :id AND jos_zuk_quicklists.user_id = :user"));
        // The items go first, because they are found through the join to the user's header; once
        // the header is gone, this delete would match none of them.
        items.execute(ids);
        db::Command list(m_connection);
        list.setSQL(QStringLiteral("DELETE FROM jos_zuk_quicklists WHERE id = :id AND user_id = :user"));
        // True only when the header row was removed, whether or not the list had items.
        deleted = list.execute(ids) > 0;
    });
    return deleted;
}

bool QuickListRules::deleteItem(int listId, int line)
{
    db::Command cmd(m_connection);
    cmd.setSQL(
        QStringLiteral("DELETE jos_zuk_quicklists_items FROM jos_zuk_quicklists_items "
                       "JOIN jos_zuk_quicklists ON (jos_zuk_quicklists.id = jos_zuk_quicklists_items.id) "
                       "WHERE jos_zuk_quicklists.id = :id AND jos_zuk_quicklists.user_id = :user "
                       "AND jos_zuk_quicklists_items.line = :line"));
    // False when no line matched, whether the line is unknown or the list is not the user's.
    return cmd.execute({{QStringLiteral("id"), listId},
                        {QStringLiteral("user"), m_userId},
                        {QStringLiteral("line"), line}}) > 0;
}

bool deleteQuickListItemAsks(const QString& opties)
{
    // The confirmation is asked only when the user's option string holds '0' at the
    // NoSingleItemWarning position; any other character skips it.
    return userOptionAt(opties, UserOption::NoSingleItemWarning) == QLatin1Char('0');
}

QString deleteQuickListItemQuestion(const QString& sku)
{
    return QStringLiteral("Are you sure you want to delete ") + sku +
           QStringLiteral(" from this Quicklist ?");
}

} // namespace zuk::shop
