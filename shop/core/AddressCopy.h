#pragma once

// Copying the listed addresses to another user.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk::shop {

struct AddressCopyResult
{
    int copied = 0;
    int senderSkipped = 0; // 'BT' rows: a user has one sender address, never a second
    int missing = 0;       // listed rows deleted meanwhile
};

class AddressCopy
{
public:
    // Empty when exactly one user is selected, else the message to show.
    static QString selectionMessage(int selectedUsers);
    static QString question(const QString& userName); // Yes is the default answer
    // The message after copying; it claims success only when something was copied.
    static QString resultMessage(const AddressCopyResult& result);

    // The user_info_id of every row of an address list, in list order; the current row stays.
    static QStringList listedIds(const db::Dataset& addresses);

    // Copies the delivery rows among the listed addresses (user_info_id, in list order) to the user,
    // each under a new client-made id, all in one transaction, for an acting role that may copy
    // addresses. Throws AddressError when it is refused or fails; nothing is copied then.
    static AddressCopyResult copy(db::Connection& connection, const QString& actingRole, int targetUserId,
                                  const QStringList& listedIds);
};

} // namespace zuk::shop
