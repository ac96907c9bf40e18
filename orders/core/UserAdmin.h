#pragma once

// The rules of the user administration: who may do what, the web-shop user type that follows a
// role, the region lists of a user (more_country, view_country) and the writes on a user row. The
// writes check the acting user's role themselves, so a hidden button is not the only guard.

#include "db/SqlHelpers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
class Query;
struct WorkResult;
} // namespace db

namespace zuk::orders {

// What the logged-in user's role allows on the users screen.
struct UserAdminRights
{
    bool open = false;           // see the users, change names, e-mail, passwords and region ticks
    bool manageAccounts = false; // add and block users, change their role and default region
};
UserAdminRights userAdminRights(const QString& actingRole);

// jos_users.usertype for a role; "Region Manager" (and a role the table does not know) keeps current.
QString usertypeForRole(const QString& role, const QString& current);

// The region ids of a stored list ("3,12"; "0" or empty for none). Whole numbers only: anything
// else in the text is dropped, and so is 0, which stands for the empty list.
QList<qint64> regionListIds(const QString& stored);
// The stored form: ids in decimal, separated by commas without blanks; "0" when there is none.
QString regionListText(const QList<qint64>& ids);

// One row of the "Additional Regions" grid.
struct RegionTick
{
    qint64 region = 0;
    QString name;
    bool shop = false; // the user may shop there (more_country)
    bool view = false; // the user may only view there (view_country)
};

// The ticks of the user's lists over the regions, in their order.
void applyRegionLists(QList<RegionTick>& regions, const QString& moreCountry, const QString& viewCountry);

struct RegionLists
{
    QString moreCountry;
    QString viewCountry;
};
// A tick changed on one region: the user's stored lists with only that region moved (ticking one
// column clears the other, as on the grid). Every other region of the lists stays, also those the
// grid does not show under a narrowed scope; a region newly listed goes at the end.
RegionLists tickedRegionLists(const RegionLists& stored, qint64 region, bool shopColumn, bool on);

// The user's lists as stored now (another workstation may have changed them since they were read).
RegionLists storedRegionLists(db::Connection& connection, int userId);

// The search over name, login name and e-mail: the text trimmed, matched as typed (pattern
// characters escaped, bound as a value). An empty text gives an empty condition (no filter).
db::Condition userSearchCondition(const QString& text);

// The role list's entries in their order, with the caption each is shown by.
QString roleCaption(const QString& role);

// Writes on the current row of a users dataset (MainData.dbUsers), as the acting user's role
// allows; a refused write throws AdminError and changes nothing.
class UserAdmin
{
public:
    UserAdmin(db::Query& users, const QString& actingRole);

    const UserAdminRights& rights() const { return m_rights; }

    // block := 1 when it is 0, else 0 (NULL counts as not 0); posted.
    void toggleBlock();
    // The role with the user type that follows it; posted.
    void setRole(const QString& role);
    // country_id: a region id, 0 for all, -1 for several; posted.
    void setDefaultRegion(int region);
    // more_country and view_country; posted.
    void setRegionLists(const RegionLists& lists);
    // A tick on one region's shop or view column, applied to the lists as stored now and written in
    // the same transaction (tickedRegionLists). Returns the lists written.
    RegionLists tickRegion(qint64 region, bool shopColumn, bool on);

    // A new user ("Full Username", "Loginname", user type "Registered", params " ", registered now)
    // and its sender address (type BT, "-default-"), together or not at all. Returns the new id; the
    // users dataset is re-read with the new row current.
    int addUser(db::Connection& connection, const QDateTime& now);

    // The refusal texts.
    static QString notAllowedMessage();
    static QString addFailedMessage();
    static QString addUnknownMessage();

private:
    void requireOpen() const;
    void requireManage() const;
    void requireRow() const;
    // Sets the columns on the current row and posts it as one unit of work; on anything but done the
    // row shows what is stored and AdminError tells the person.
    void postAsUnit(const QVariantMap& values);
    // Returns when the work was done; otherwise the row shows what is stored and AdminError tells
    // notDone (with the plain refusal) or unknown.
    void requireSaved(const db::WorkResult& work, const QString& notDone, const QString& unknown);

    db::Query& m_users;
    UserAdminRights m_rights;
};

// The user's sender address (type BT, "-default-", the user's e-mail as stored, newClientId as its id),
// written when the user has none, once however many workstations browse the user at the same moment.
// Returns true when this call wrote it; throws AdminError when it could not be found out or saved.
bool ensureSenderAddress(db::Connection& connection, int userId, const QString& newClientId);

} // namespace zuk::orders
