/*
 * Backs the user administration screen: rights derived from the acting role, region lists kept as
 * comma-separated id text, and a UserAdmin that changes the current row of the users query it was
 * given. Each change checks rights and a current row, then writes inside db::runUnitOfWork
 * together with a check that reads back whether the write is stored, for when the COMMIT's fate is
 * unknown. requireSaved turns any result that is not done into an AdminError after dropping the
 * pending edit and re-reading the row. addUser and ensureSenderAddress insert a user or its sender
 * address row with a client id made from a server UUID before the transaction.
 */
#include "orders/core/UserAdmin.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "db/WriteGuard.h"
#include "orders/core/AdminError.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"

#include <QStringList>
#include <stdexcept>

namespace zuk::orders {

namespace {

QString newClientId(db::Connection& connection)
{
    // Each call asks the server for a fresh UUID and converts it with clientIdFromUuid.
    db::Query uuid(connection);
    uuid.setSQL(QStringLiteral("SELECT UUID() AS UUID"));
    uuid.open();
    return clientIdFromUuid(uuid.value(QStringLiteral("UUID")).toString());
}

bool regionExists(db::Connection& connection, qint64 region)
{
    db::Query known(connection);
    known.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_country WHERE country_id = :id"));
    known.setParam(QStringLiteral("id"), region);
    known.open();
    // True when at least one jos_country row has this id.
    return known.value(QStringLiteral("n")).toInt() > 0;
}

} // namespace

UserAdminRights userAdminRights(const QString& actingRole)
{
    UserAdminRights r;
    // The same roles the main window lets open the screen.
    r.open = roleIsAdministrator(actingRole) || roleIs(actingRole, Role::QorEmployee) ||
             roleIs(actingRole, Role::Manager);
    // Only administrators may block, change roles or default regions, or add users; QorEmployee
    // and Manager can open the screen and change region lists only.
    r.manageAccounts = roleIsAdministrator(actingRole);
    return r;
}

QString usertypeForRole(const QString& role, const QString& current)
{
    if (roleIs(role, Role::Manager) || roleIs(role, Role::QorEmployee))
        return QStringLiteral("Administrator");
    if (roleIs(role, Role::QorManagement) || roleIs(role, Role::ShopAdministrator))
        return QStringLiteral("Super Administrator");
    if (roleIs(role, Role::WarehouseAdmin) || roleIs(role, Role::Viewer) || roleContainsShopper(role))
        return QStringLiteral("Registered");
    // A role outside these lists leaves the stored usertype as it is.
    return current;
}

QList<qint64> regionListIds(const QString& stored)
{
    QList<qint64> ids;
    for (qint64 id : db::parseIdList(stored)) {
        // Zeros and repeats are dropped and the first-seen order is kept: ids 3, 0, 5, 3 give [3,
        // 5].
        if (id != 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString regionListText(const QList<qint64>& ids)
{
    // An empty list is stored as "0", which regionListIds reads back as empty, so the text
    // round-trips.
    if (ids.isEmpty())
        return QStringLiteral("0");
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

void applyRegionLists(QList<RegionTick>& regions, const QString& moreCountry, const QString& viewCountry)
{
    const QList<qint64> shop = regionListIds(moreCountry);
    const QList<qint64> view = regionListIds(viewCountry);
    for (RegionTick& r : regions) {
        // Each tick mirrors the stored lists; stored ids with no entry in regions are simply not
        // shown.
        r.shop = shop.contains(r.region);
        r.view = view.contains(r.region);
    }
}

RegionLists tickedRegionLists(const RegionLists& stored, qint64 region, bool shopColumn, bool on)
{
    QList<qint64> shop = regionListIds(stored.moreCountry);
    QList<qint64> view = regionListIds(stored.viewCountry);
    if (region > 0) { // 0 and below stand for no region
        QList<qint64>& changed = shopColumn ? shop : view;
        QList<qint64>& other = shopColumn ? view : shop;
        // Example: shop "3", view "5", and 5 unticked in the shop column: 5 is found in view, so
        // on turns true and the result is shop "3,5", view "0"; the ticked region ends in at most
        // one column.
        if (other.removeAll(region) > 0)
            on = true; // the tick moves over
        changed.removeAll(region);
        if (on)
            changed << region;
    }
    // Both lists come back normalised, even when region is 0 or below and nothing else changes.
    return {regionListText(shop), regionListText(view)};
}

RegionLists storedRegionLists(db::Connection& connection, int userId)
{
    db::Query user(connection);
    user.setSQL(QStringLiteral("SELECT more_country, view_country FROM jos_users WHERE id = :id"));
    user.setParam(QStringLiteral("id"), userId);
    user.open();
    // A missing user gives default, empty lists.
    if (user.isEmpty())
        return {};
    return {user.value(QStringLiteral("more_country")).toString(),
            user.value(QStringLiteral("view_country")).toString()};
}

db::Condition userSearchCondition(const QString& text)
{
    const QString t = trimmed(text);
    // Blank text yields an empty condition, so no filter is applied.
    if (t.isEmpty())
        return {};
    const QString pattern = QLatin1Char('%') + db::escapeLike(t) + QLatin1Char('%');
    const QString escape = QLatin1String(db::kLikeEscape);
    // The same pattern is bound under three names, one per LIKE, and the escape suffix follows
    // each of them.
    return {QStringLiteral("(name LIKE :search_name%1 OR username LIKE :search_login%1 OR email LIKE "
                           ":search_email%1)")
                .arg(escape),
            {{QStringLiteral("search_name"), pattern},
             {QStringLiteral("search_login"), pattern},
             {QStringLiteral("search_email"), pattern}}};
}

QString roleCaption(const QString& role)
{
    for (const RoleEntry& r : roles()) {
        if (r.value == role)
            return r.caption;
    }
    // A role with no entry in roles() is shown by its stored value.
    return role;
}

UserAdmin::UserAdmin(db::Query& users, const QString& actingRole)
    : m_users(users), m_rights(userAdminRights(actingRole))
{
}

QString UserAdmin::notAllowedMessage()
{
    return QStringLiteral("You are not allowed to change this.");
}

QString UserAdmin::addFailedMessage()
{
    return QStringLiteral("The new user could not be added; nothing was saved.");
}

QString UserAdmin::addUnknownMessage()
{
    return QStringLiteral(
        "The connection to the database was lost while the new user was being saved, and it "
        "could not be found out whether it was. Search for \"Loginname\" in the list before "
        "you add the user again.");
}

void UserAdmin::requireOpen() const
{
    if (!m_rights.open)
        throw AdminError(notAllowedMessage());
}

void UserAdmin::requireManage() const
{
    if (!m_rights.manageAccounts)
        throw AdminError(notAllowedMessage());
}

void UserAdmin::requireRow() const
{
    // A closed or empty query means there is no current row to change.
    if (!m_users.isOpen() || m_users.isEmpty())
        throw AdminError(QStringLiteral("No user is selected."));
}

void UserAdmin::postAsUnit(const QVariantMap& values)
{
    // The row is written by its id; after a lost COMMIT the row as stored tells whether it was.
    const QVariant id = m_users.value(QStringLiteral("id"));
    // Read-back check: each written column is cast to CHAR and compared as text with the value's
    // toString, e.g. block 1 against "1"; a missing row counts as not stored.
    const auto stored = [&] {
        QStringList columns;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            columns << QStringLiteral("CAST(`%1` AS CHAR) AS `%1`").arg(it.key());
        db::Query row(m_users.connection());
        row.setSQL(QStringLiteral("SELECT %1 FROM jos_users WHERE id = :id").arg(columns.join(u',')));
        row.setParam(QStringLiteral("id"), id);
        row.open();
        if (row.isEmpty())
            return false;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (row.value(it.key()).toString() != it.value().toString())
                return false;
        return true;
    };
    const db::WorkResult work = db::runUnitOfWork(
        m_users.connection(),
        [&] {
            // The edit goes through m_users itself, so on success the list's row already shows the
            // new values.
            m_users.edit();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                m_users.setValue(it.key(), it.value());
            m_users.post();
            return true;
        },
        stored);
    requireSaved(work, QStringLiteral("The user could not be saved; nothing was changed."),
                 QStringLiteral("The connection to the database was lost while the user was being saved, and "
                                "it could not be found out whether it was. Look at the user in the list "
                                "before you change it again."));
}

void UserAdmin::requireSaved(const db::WorkResult& work, const QString& notDone, const QString& unknown)
{
    if (work.done())
        return;
    // The pending edit is dropped first so the failed values leave the list; a db::Error from the
    // refresh is swallowed so the AdminError below is what the caller gets.
    m_users.cancel();
    try {
        // What the list shows follows what is stored, not what was asked for.
        m_users.refreshRecord();
    } catch (const db::Error&) {
    }
    if (work.outcome == db::Outcome::Unknown)
        throw AdminError(unknown, work.detail);
    QString message = notDone;
    // The database's plain text is appended only when the work was refused and that text is not
    // empty.
    if (work.refused && !work.plain.isEmpty())
        message += QLatin1Char(' ') + work.plain;
    throw AdminError(message, work.detail);
}

void UserAdmin::toggleBlock()
{
    requireManage();
    requireRow();
    const QVariant block = m_users.value(QStringLiteral("block"));
    // A null or nonzero block becomes 0; only a stored 0 becomes 1.
    postAsUnit({{QStringLiteral("block"), !block.isNull() && block.toInt() == 0 ? 1 : 0}});
}

void UserAdmin::setRole(const QString& role)
{
    requireManage();
    requireRow();
    bool known = false;
    for (const RoleEntry& r : roles())
        known = known || r.value == role;
    // The role must be one of roles(); Function and the usertype derived from it are posted
    // together in one unit.
    if (!known)
        throw AdminError(QStringLiteral("Unknown role: %1").arg(role));
    const QString current = m_users.value(QStringLiteral("usertype")).toString();
    postAsUnit(
        {{QStringLiteral("Function"), role}, {QStringLiteral("usertype"), usertypeForRole(role, current)}});
}

void UserAdmin::setDefaultRegion(int region)
{
    requireManage();
    requireRow();
    // 0 stands for all regions and -1 for several; any other id must be a region that exists.
    if (region != 0 && region != -1 && !regionExists(m_users.connection(), region)) {
        throw AdminError(QStringLiteral("The default region does not exist; nothing was changed."));
    }
    postAsUnit({{QStringLiteral("country_id"), region}});
}

void UserAdmin::setRegionLists(const RegionLists& lists)
{
    // Needs only the open right, unlike block, role and default region, which need manageAccounts.
    requireOpen();
    requireRow();
    // Written back in the clean form whatever was handed in.
    postAsUnit({{QStringLiteral("more_country"), regionListText(regionListIds(lists.moreCountry))},
                {QStringLiteral("view_country"), regionListText(regionListIds(lists.viewCountry))}});
}

RegionLists UserAdmin::tickRegion(qint64 region, bool shopColumn, bool on)
{
    requireOpen();
    requireRow();
    // The existence check runs before the transaction; a region of 0 or below skips it, and the
    // tick then only normalises the lists.
    if (region > 0 && !regionExists(m_users.connection(), region))
        throw AdminError(QStringLiteral("That region does not exist; nothing was changed."));
    // Read and written in one go, so that a tick of another workstation in between is kept too.
    const int id = m_users.value(QStringLiteral("id")).toInt();
    RegionLists lists;
    // lists is captured by reference: the check compares what is stored with the lists computed
    // inside the work.
    const auto stored = [&] {
        const RegionLists now = storedRegionLists(m_users.connection(), id);
        return now.moreCountry == lists.moreCountry && now.viewCountry == lists.viewCountry;
    };
    const db::WorkResult work = db::runUnitOfWork(
        m_users.connection(),
        [&] {
            db::Query user(m_users.connection());
            // FOR UPDATE holds the row until the unit ends, so a second workstation ticking the
            // same user waits and then builds on this result.
            user.setSQL(
                QStringLiteral("SELECT more_country, view_country FROM jos_users WHERE id = :id FOR UPDATE"));
            user.setParam(QStringLiteral("id"), id);
            user.open();
            if (user.isEmpty())
                throw AdminError(QStringLiteral("No user is selected."));
            lists = tickedRegionLists({user.value(QStringLiteral("more_country")).toString(),
                                       user.value(QStringLiteral("view_country")).toString()},
                                      region, shopColumn, on);
            m_users.edit();
            m_users.setValue(QStringLiteral("more_country"), lists.moreCountry);
            m_users.setValue(QStringLiteral("view_country"), lists.viewCountry);
            m_users.post();
            return true;
        },
        stored);
    requireSaved(work, QStringLiteral("The regions could not be saved; nothing was changed."),
                 QStringLiteral("The connection to the database was lost while the regions were being saved, "
                                "and it could not be found out whether they were. Look at the user's regions "
                                "before you tick again."));
    // Returns the lists as written, for the caller to redraw the ticks.
    return lists;
}

int UserAdmin::addUser(db::Connection& connection, const QDateTime& now)
{
    requireManage();
    qint64 id = 0;
    QString infoId;
    try {
        // The sender address's id is made here, before the transaction: after a lost COMMIT it tells
        // whether the new user is stored.
        infoId = newClientId(connection);
    } catch (const db::Error& e) {
        throw AdminError(addFailedMessage(), e.message());
    }
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Command user(connection);
            user.setSQL(
                QStringLiteral("INSERT INTO jos_users (name, username, usertype, params, registerdate) "
                               "VALUES (:name, :username, :usertype, :params, :registerdate)"));
            // The new user starts with placeholder name and login; addUnknownMessage asks the user
            // to search for "Loginname" for that reason.
            user.execute({{QStringLiteral("name"), QStringLiteral("Full Username")},
                          {QStringLiteral("username"), QStringLiteral("Loginname")},
                          {QStringLiteral("usertype"), QStringLiteral("Registered")},
                          {QStringLiteral("params"), QStringLiteral(" ")},
                          {QStringLiteral("registerdate"), now}});
            id = user.lastInsertId();
            db::Command address(connection);
            // INSERT ... SELECT copies the new user's email into the sender address row and
            // inserts nothing if the user row is absent.
            address.setSQL(QStringLiteral(
                "INSERT INTO jos_vm_user_info (user_info_id, user_id, address_type, address_type_name, "
                "user_email) "
                "SELECT :info_id, id, :type, :type_name, email FROM jos_users WHERE id = :user_id"));
            address.execute({{QStringLiteral("info_id"), infoId},
                             {QStringLiteral("type"), QString(AddressType::Sender)},
                             {QStringLiteral("type_name"), QString(AddressType::SenderName)},
                             {QStringLiteral("user_id"), id}});
            return true;
        },
        [&] {
            // After a lost COMMIT the address row found by infoId proves the user was stored and
            // gives back its id.
            db::Query stored(connection);
            stored.setSQL(
                QStringLiteral("SELECT user_id FROM jos_vm_user_info WHERE user_info_id = :info_id"));
            stored.setParam(QStringLiteral("info_id"), infoId);
            stored.open();
            if (stored.isEmpty())
                return false;
            id = stored.value(QStringLiteral("user_id")).toLongLong();
            return true;
        });
    if (work.outcome == db::Outcome::Unknown)
        throw AdminError(addUnknownMessage(), work.detail);
    if (!work.done())
        throw AdminError(addFailedMessage(), work.detail);
    // The list is refreshed or opened so that the new row is in it, then the cursor is moved to
    // it.
    if (m_users.isOpen())
        m_users.refresh();
    else
        m_users.open();
    m_users.locate(QStringLiteral("id"), id);
    // The id is narrowed to int for the caller.
    return static_cast<int>(id);
}

bool ensureSenderAddress(db::Connection& connection, int userId, const QString& newClientId)
{
    // A non-positive user or an empty id is a caller error, thrown before any database work.
    if (userId <= 0 || newClientId.isEmpty())
        throw std::invalid_argument("a sender address needs a user and an id");
    bool written = false;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            written = false;
            // Two browsing the same user: the second waits here for the first one's row, then sees it.
            db::takeWriteGuard(connection, QStringLiteral("sender_address"), QString::number(userId));
            db::Query existing(connection);
            existing.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_user_info WHERE user_id = :id AND "
                                           "address_type = :type"));
            existing.setParam(QStringLiteral("id"), userId);
            existing.setParam(QStringLiteral("type"), QString(AddressType::Sender));
            existing.open();
            // An existing sender address makes the work return false, and nothing is inserted.
            if (existing.field(QStringLiteral("n")).asInt() > 0)
                return false; // nothing to write
            db::Command address(connection);
            address.setSQL(QStringLiteral(
                "INSERT INTO jos_vm_user_info (user_info_id, user_id, address_type, address_type_name, "
                "user_email) SELECT :info_id, id, :type, :type_name, email FROM jos_users WHERE id = :user_id"));
            // written is true only when exactly one row was inserted.
            written = address.execute({{QStringLiteral("info_id"), newClientId},
                                       {QStringLiteral("type"), QString(AddressType::Sender)},
                                       {QStringLiteral("type_name"), QString(AddressType::SenderName)},
                                       {QStringLiteral("user_id"), userId}}) == 1;
            return written; // a user that is gone meanwhile gets none
        },
        [&] {
            db::Query stored(connection);
            // The check looks for the id passed in, so this insert is told apart from any older
            // address of the user.
            stored.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_user_info WHERE user_info_id = :info_id"));
            stored.setParam(QStringLiteral("info_id"), newClientId);
            stored.open();
            return stored.field(QStringLiteral("n")).asInt() > 0;
        });
    if (work.done())
        return true;
    if (work.outcome == db::Outcome::Unknown)
        throw AdminError(QStringLiteral("The connection to the database was lost while the sender address was "
                                        "being saved, and whether it was could not be checked. Look at the "
                                        "user again."),
                         work.detail);
    // Outcomes that are neither done nor unknown throw only with a server error number or when
    // lookedUp is set; any other returns false to the caller.
    if (work.serverError != 0 || work.lookedUp)
        throw AdminError(QStringLiteral("The sender address could not be saved."), work.detail);
    return false;
}

} // namespace zuk::orders
