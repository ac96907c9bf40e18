#pragma once

// What an order action did. Every action that writes runs in one transaction and is guarded by the
// status it expects, so it either did all of its work or none of it.

#include <QString>

namespace db {
class Connection;
}

namespace zuk::orders {

enum class ActionOutcome
{
    Done,             // everything written
    ChangedElsewhere, // another user changed the order (or row) first: nothing written
    Refused,          // a rule said no: nothing written
    Failed,           // a database error: rolled back, nothing written
    Unknown           // the connection was lost at the COMMIT and whether it was stored could not be found out
};

struct ActionResult
{
    ActionOutcome outcome = ActionOutcome::Failed;
    QString message; // for the user; empty when there is nothing to say
    QString detail;  // the database's own words, for the diagnostics

    bool done() const { return outcome == ActionOutcome::Done; }

    static ActionResult success() { return {ActionOutcome::Done, {}, {}}; }
    static ActionResult changedElsewhere(const QString& message)
    {
        return {ActionOutcome::ChangedElsewhere, message, {}};
    }
    static ActionResult refused(const QString& message) { return {ActionOutcome::Refused, message, {}}; }
};

// The plain words shown when another user got to the order first.
QString orderChangedMessage();
// When the order is gone altogether.
QString orderMissingMessage();
// When the database refused the work; nothing was written.
QString orderNotChangedMessage();
// When the reply to the COMMIT was lost and the lookup could not be made.
QString orderOutcomeUnknownMessage();

} // namespace zuk::orders
