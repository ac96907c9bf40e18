/*
 * Decides the request editor's behaviour from the user's function and the request's status.
 * requestRoleOf maps a function to one of three roles, and editorMode turns role and status into
 * what the editor offers. actionResult relies on editorMode for Save and on the role for the four
 * decisions.
 */
#include "catalogue/core/ProductRequestRules.h"

#include "shell/Codes.h"

#include <stdexcept>

namespace zuk::catalogue {

RequestRole requestRoleOf(const QString& function)
{
    // The deciding functions are checked before Shopper Requests, so a function matching both is a
    // Decider.
    if (roleIs(function, Role::ShopAdministrator) || roleIs(function, Role::QorManagement) ||
        roleIs(function, Role::Manager))
        return RequestRole::Decider;
    if (roleIs(function, Role::ShopperRequests))
        return RequestRole::Requester;
    return RequestRole::Reader;
}

EditorMode editorMode(const QString& function, bool isNew, const QString& status)
{
    EditorMode mode;
    if (isNew)
        return mode; // editable; the deciding buttons keep their design state
    const bool open = isPendingRequestStatus(status);
    switch (requestRoleOf(function)) {
    case RequestRole::Decider:
        mode.editable = true;
        mode.decisionsEnabled = open;
        mode.exportShown = open;
        break;
    case RequestRole::Requester:
        mode.decisionsShown = false;
        // A requester can edit and export a request only while it is on hold.
        mode.editable = status == QChar(RequestStatus::OnHold);
        mode.exportShown = mode.editable;
        break;
    case RequestRole::Reader:
        mode.editable = false;
        // A reader keeps decisionsShown true and decisionsEnabled false, so the decision buttons
        // are visible but disabled.
        break;
    }
    return mode;
}

ActionResult actionResult(const QString& function, bool isNew, const QString& status, RequestAction action)
{
    if (action == RequestAction::Submit) {
        if (!isNew)
            return {};
        // Submit is only for a new request; it gives Pending and leaves the mail flag alone.
        return {true, QString(QChar(RequestStatus::Pending)), false};
    }
    if (isNew)
        return {};
    if (action == RequestAction::Save) {
        if (!editorMode(function, false, status).editable)
            return {};
        if (status == QChar(RequestStatus::OnHold))
            return {true, QString(QChar(RequestStatus::Pending)), true};
        return {true, status, false};
    }
    // Example: a decider on an on-hold request choosing Hold is allowed; the status stays on hold
    // and the mail flag is cleared.
    if (requestRoleOf(function) != RequestRole::Decider || !isPendingRequestStatus(status))
        return {};
    switch (action) {
    case RequestAction::Approve:
        return {true, QString(QChar(RequestStatus::Approved)), true};
    case RequestAction::Deny:
        return {true, QString(QChar(RequestStatus::Denied)), true};
    case RequestAction::Cancel:
        return {true, QString(QChar(RequestStatus::Cancelled)), true};
    case RequestAction::Hold:
        return {true, QString(QChar(RequestStatus::OnHold)), true};
    default:
        return {};
    }
}

DecisionTexts decisionTexts(RequestAction action)
{
    switch (action) {
    case RequestAction::Deny:
        return {QStringLiteral("Please fill in a comment for the denial first."),
                QStringLiteral("OK to DENY this request ?")};
    case RequestAction::Cancel:
        return {QStringLiteral("Please fill in a comment for the cancellation first."),
                QStringLiteral("OK to CANCEL this request ?")};
    case RequestAction::Hold:
        return {QStringLiteral("Please fill in a comment for the extra information requested first."),
                QStringLiteral("OK to Put this request on hold ?")};
    default:
        // Approve is excluded because it makes a product, and Submit and Save are not decisions.
        throw std::logic_error("not a decision without a product");
    }
}

PdfChoice checkPdfChoice(qint64 size)
{
    if (size < 0)
        return PdfChoice::Unreadable;
    return size > MaxPdfBytes ? PdfChoice::TooLarge : PdfChoice::Accepted;
}

} // namespace zuk::catalogue
