/*
 * Copies the delivery rows of an address list to another user in a single transaction, and
 * supplies the messages for the selection, the question and the outcome. listedIds takes the ids
 * from the dataset in row order. copy checks the acting role, makes one new id per listed id
 * before any write, then checks each source row's existence and type and inserts a copy with
 * INSERT … SELECT. The counts come back in AddressCopyResult. A second callback lets allOrNothing
 * look up whether an uncertain commit stored the copies.
 */
#include "shop/core/AddressCopy.h"

#include "db/Command.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "shop/core/AddressBook.h"
#include "shop/core/AddressError.h"
#include "shop/core/AddressRules.h"

namespace zuk::shop {

namespace {

// Copied unchanged from the listed row.
const char* const kCopiedColumns =
    "address_type, address_type_name, company, title, last_name, first_name, middle_name, phone_1, phone_2, "
    "fax, address_1, address_2, city, state, country, zip, user_email, extra_field_1, extra_field_5, cdate, "
    "mdate, perms, country_id, display, kontakt, sendercomment";

} // namespace

QString AddressCopy::selectionMessage(int selectedUsers)
{
    // Exactly one selected user gives an empty string, which the caller takes as no message.
    return selectedUsers == 1 ? QString() : QStringLiteral("Please select 1 user first");
}

QString AddressCopy::question(const QString& userName)
{
    return QStringLiteral("Copy these adresses to ") + userName;
}

QString AddressCopy::resultMessage(const AddressCopyResult& result)
{
    if (result.copied > 0)
        return QStringLiteral("Addresses where copied");
    // Skipped and missing rows alone lead to the "none" message, because only copied counts.
    return QStringLiteral("No delivery addresses were copied: the list holds none.");
}

QStringList AddressCopy::listedIds(const db::Dataset& addresses)
{
    QStringList ids;
    const int column = addresses.fieldIndex(QStringLiteral("user_info_id"));
    // A dataset without a user_info_id column yields an empty list, so copy then stores nothing.
    if (column < 0)
        return ids;
    for (int row = 0; row < addresses.recordCount(); ++row)
        ids << addresses.stringAt(row, column);
    return ids;
}

AddressCopyResult AddressCopy::copy(db::Connection& connection, const QString& actingRole, int targetUserId,
                                    const QStringList& listedIds)
{
    // The same role rule as copyAddressVisible applies, so the check holds even when a caller
    // shows the button wrongly.
    if (!AddressBook::copyAddressVisible(actingRole))
        throw AddressError(QStringLiteral("Your role may not copy addresses to other users."));
    AddressCopyResult result;
    // The copies' ids are made before the transaction, so that a lost COMMIT is looked up by them.
    QStringList newIds;
    try {
        // Each listed position gets its own new id, even a row that is skipped later; newIds.at(i)
        // pairs it with listedIds.at(i).
        for (qsizetype i = 0; i < listedIds.size(); ++i)
            newIds << AddressRules::newClientId(connection);
    } catch (const db::Error& e) {
        throw AddressError(QStringLiteral("The addresses could not be copied; nothing was copied."),
                           e.message());
    }
    allOrNothing(
        connection, QStringLiteral("The addresses could not be copied; nothing was copied."),
        [&] {
            // The counts are reset at the start of the body, so they reflect only this pass.
            result = {};
            db::Query kind(connection);
            kind.setSQL(QStringLiteral("SELECT address_type FROM jos_vm_user_info WHERE user_info_id = :id"));
            db::Command insert(connection);
            insert.setSQL(QStringLiteral("INSERT INTO jos_vm_user_info (user_info_id, user_id, %1) "
                                         "SELECT :new_id, :user_id, %1 FROM jos_vm_user_info "
                                         "WHERE user_info_id = :id AND address_type = 'ST'")
                              .arg(QLatin1String(kCopiedColumns)));
            for (qsizetype i = 0; i < listedIds.size(); ++i) {
                const QString& id = listedIds.at(i);
                // The query is closed before its parameter changes, so that open reads the next
                // id's row.
                kind.close();
                kind.setParam(QStringLiteral("id"), id);
                kind.open();
                // No row means the address was deleted after it was listed.
                if (kind.isEmpty()) {
                    ++result.missing;
                    continue;
                }
                // Only 'ST' rows are copied; any other type counts as a sender address skipped.
                if (kind.value(QStringLiteral("address_type")).toString() != QLatin1String("ST")) {
                    ++result.senderSkipped;
                    continue;
                }
                // The INSERT's WHERE also requires 'ST', so a row whose type changes after the
                // check inserts nothing and adds 0.
                insert.execute({{QStringLiteral("new_id"), newIds.at(i)},
                                {QStringLiteral("user_id"), targetUserId},
                                {QStringLiteral("id"), id}});
                result.copied += static_cast<int>(insert.rowsAffected());
            }
        },
        [&] {
            // The copies count as stored when any of the new ids exists in the table.
            if (result.copied == 0)
                return true; // nothing to store: done either way
            const db::Condition copies = db::inList(QStringLiteral("user_info_id"), newIds);
            db::Query stored(connection);
            stored.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_user_info WHERE ") + copies.sql);
            for (auto it = copies.values.cbegin(); it != copies.values.cend(); ++it)
                stored.setParam(it.key(), it.value());
            stored.open();
            return stored.value(QStringLiteral("n")).toInt() > 0;
        });
    return result;
}

} // namespace zuk::shop
