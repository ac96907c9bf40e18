#pragma once

// Reading and writing jos_zuk_productrequests. A stored request is only ever changed under the
// status its editor was opened with: the row is locked, its status compared, and when another user
// moved it in the meantime nothing is written. Rows are never deleted.

#include "catalogue/core/ProductRequestRows.h"
#include "catalogue/core/ProductRequestRules.h"

#include <QByteArray>
#include <optional>
#include <stdexcept>

namespace db {
class Connection;
struct WorkResult;
} // namespace db

namespace zuk::catalogue {

// A write that failed and changed nothing, or whose outcome is not known (the message says so):
// message() is for the user, detail() the server's words.
class ProductRequestError : public std::runtime_error
{
public:
    explicit ProductRequestError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// Returns when the unit of work was done; otherwise throws ProductRequestError with unknown when its
// outcome could not be found out, else with notDone and the plain refusal where the server refused.
void requireRequestWork(const db::WorkResult& work, const QString& notDone, const QString& unknown);

struct StoredRequest
{
    RequestValues values; // every row, read from its column
    QString regions;      // the stored region list
    bool hasPdf = false;  // pdffile is not NULL
    QByteArray pdf;
    QByteArray image; // empty: no picture
};

// What a save or a decision writes besides the rows or the comment.
struct Attachments
{
    std::optional<QByteArray> pdf;   // set: a PDF chosen in this opening
    std::optional<QByteArray> image; // set: a picture loaded in this opening
};

class ProductRequestStore
{
public:
    explicit ProductRequestStore(db::Connection& connection);

    std::optional<StoredRequest> load(int id);
    // The status as stored now (no lock); none when the request is gone.
    std::optional<QString> status(int id);

    // A new request as submitted (status 'R', mailsend left to the table); returns its id.
    int insert(const RequestValues& values, const QString& regions, const Attachments& attachments);

    enum class Outcome
    {
        Written,
        StatusMoved, // the stored status is no longer the expected one: nothing written
        Gone,        // no such request
    };

    // "Save changes": every row and the region list, under the role's right and the expected status
    // (an 'H' request goes back to 'R' with the mail flag cleared). ProductRequestError when the role
    // may not save a request in that status, or the server refuses.
    Outcome save(const QString& function, int id, const QString& expectedStatus, const RequestValues& values,
                 const QString& regions, const Attachments& attachments);

    // A decision: handled by, the new status, mailsend False, the comment (and a picture loaded in
    // this opening), nothing else; sku is written as well when given (the approval's new SKU).
    Outcome decide(const QString& function, int id, const QString& expectedStatus, RequestAction action,
                   int userId, const QString& comment, const Attachments& attachments,
                   const std::optional<QString>& sku = std::nullopt);

private:
    db::Connection& m_connection;
};

} // namespace zuk::catalogue
