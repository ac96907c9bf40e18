#pragma once

// Approving a product request: the accepted SKU created in every chosen region (product row, price
// row and category link, filled from the request) and the request marked approved, all in one
// transaction. Nothing is written when the request was decided meanwhile, the SKU was taken
// meanwhile, or a region no longer exists.

#include "catalogue/core/RequestApprovalValues.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace zuk::catalogue {

struct ApprovalRegion
{
    int countryId = 0;
    QString name; // as the approver saw it
};

struct ApprovalInput
{
    QString function; // the acting user's role
    int userId = 0;
    int requestId = 0;
    QString expectedStatus; // 'R' or 'H', as read just before numbering
    QString comment;
    std::optional<QByteArray> image; // a picture loaded in this opening of the editor
    QString sku;
    QList<ApprovalRegion> regions; // in list order
    int categoryId = 0;            // the request's category; its name picks each region's category
    ApprovedProduct product;
    qint64 now = 0; // Unix seconds of the local clock
};

struct ApprovalResult
{
    enum class Outcome
    {
        Approved,
        NotAllowed,  // the role may not approve a request in that status
        StatusMoved, // decided by another user meanwhile
        Gone,        // the request no longer exists
        SkuTaken,    // a product row with that SKU appeared meanwhile
        RegionGone,  // a chosen region no longer exists
        BadSku,      // empty, blank or with control characters: message says which
        BadPrice,    // the price is no number, or below 0: message says which
    };
    Outcome outcome = Outcome::Approved;
    QString region;              // RegionGone: which
    QString message;             // BadSku: why
    QStringList otherCategory;   // no category of the request's name: linked to the first one
    QStringList withoutCategory; // no category at all: not linked
};

// Runs under the SKU's guard as one unit of work. A database error that leaves it not done, or
// not known, throws ProductRequestError with the words for the person; nothing is written then.
ApprovalResult approveRequest(db::Connection& connection, const ApprovalInput& input);

} // namespace zuk::catalogue
