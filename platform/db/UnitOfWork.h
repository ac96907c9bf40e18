#pragma once

// One way to run a write: its work in one transaction, and how to find out afterwards whether it was
// carried out. A lost reply to COMMIT is looked up on a new session instead of being guessed at; a
// deadlock or lock-wait time-out runs the whole work again after its rollback.

#include "db/Error.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace db {

class Connection;
class Error;

enum class Outcome
{
    Done,    // committed (seen by the COMMIT's reply, or found by the lookup after it was lost)
    NotDone, // rolled back, refused by the work itself, or found not to have been committed
    Unknown  // the COMMIT's reply was lost and the lookup could not be made
};

struct WorkResult
{
    Outcome outcome = Outcome::NotDone;
    bool lost = false;     // a lost connection was involved (the work was cut, or its COMMIT's reply)
    bool refused = false;  // the server refused a statement of the work (not a lost connection)
    bool lookedUp = false; // the outcome was found by the lookup after a lost COMMIT
    int serverError = 0;   // the number of the error that ended the work, 0 without one
    QString detail;        // the server's own words, for the diagnostics only
    QString plain;         // the refusal in plain words naming the column, for the person
    int attempts = 0;

    bool done() const { return outcome == Outcome::Done; }
};

// The work runs inside the transaction and returns false to roll back (nothing to commit: a rule of
// its own said no). wasDone runs after a lost COMMIT, outside any transaction, on a new session: it
// answers from a key made before the transaction whether the work is in the database. Other
// exceptions of the work (not db::Error) go to the caller after the rollback.
// Inside a transaction of the caller's, the work joins it: no retry and no lookup there, and a
// database error goes to the caller.
WorkResult runUnitOfWork(Connection& connection, const std::function<bool()>& work,
                         const std::function<bool()>& wasDone, int maxAttempts = 4);

// A unit of work that was not done (or whose outcome is not known), with the sentence for the person.
class WorkFailed : public std::runtime_error
{
public:
    WorkFailed(const WorkResult& result, const QString& message);
    QString message() const { return m_message; }
    const WorkResult& result() const { return m_result; }

private:
    WorkResult m_result;
    QString m_message;
};

// Returns when the work was done. Otherwise throws WorkFailed: with unknown when the lookup after a
// lost COMMIT could not be made, else with notDone, followed by the plain refusal when the server
// refused a statement.
void requireDone(const WorkResult& result, const QString& notDone, const QString& unknown);

// A dataset row's post that a lost connection left not done or unknown: a database error, so that
// grids tell it as they tell any refusal. isConnectionLost(); plainRefusal tells which of the two it is.
class PostFailed : public Error
{
public:
    explicit PostFailed(const WorkResult& result);
    Outcome outcome() const { return m_outcome; }

private:
    Outcome m_outcome;
};

// Whether an error is one the server lets go of by rolling the transaction back (deadlock, lock wait).
bool isRetryable(const Error& e);

// A server refusal in plain words that name the column ("The value for 'name' is too long."), never the
// server's own text; a generic sentence for anything else.
QString plainRefusal(const Error& e);
// The same, with the server's own words written to the diagnostics: for a screen that tells a person.
QString plainRefusalLogged(const Error& e);

} // namespace db
