#pragma once

// Who may do what with a product request, and what each action does to its status: the deciding
// roles, the editor's mode per role and status, the transitions with the mail flag they clear, the
// texts of the decisions without a new product, and the size limit of an attached PDF.

#include <QString>

namespace zuk::catalogue {

enum class RequestRole
{
    Decider,   // "Shop Administrator", "QOR Management", "Manager"
    Requester, // "Shopper Requests"
    Reader,    // every other role: reads existing requests only
};
RequestRole requestRoleOf(const QString& function);

// What the editor offers for the role on a new request or on a stored one in the given status.
struct EditorMode
{
    bool editable = true;          // the rows can be edited and Submit / Save changes stored
    bool decisionsShown = true;    // "Approve Request", "Deny Request", "Cancel Request", "Put on Hold"
    bool decisionsEnabled = false; // those four
    bool exportShown = false;      // "Export Product"

    bool operator==(const EditorMode&) const = default;
};
EditorMode editorMode(const QString& function, bool isNew, const QString& status);

enum class RequestAction
{
    Submit,  // a new request
    Save,    // "Save changes"
    Approve, // "Approve Request" (creates the product)
    Deny,
    Cancel, // "Cancel Request"
    Hold,   // "Put on Hold"
};

struct ActionResult
{
    bool allowed = false;
    QString status;          // the status the request gets
    bool clearsMail = false; // writes mailsend False for the server-side mail

    bool operator==(const ActionResult&) const = default;
};
// The workflow: 'R' on submit; a decider moves 'R' or 'H' to 'A', 'D', 'C' or 'H'; saving an 'H'
// request puts it back to 'R'. Every status change clears the mail flag.
ActionResult actionResult(const QString& function, bool isNew, const QString& status, RequestAction action);

// The decisions that make no product: what is said without a comment, what is asked first.
struct DecisionTexts
{
    QString commentMissing;
    QString question;
};
// Only for Deny, Cancel and Hold.
DecisionTexts decisionTexts(RequestAction action);

// An attached PDF may hold at most this many bytes (16,000,000 itself passes).
inline constexpr qint64 MaxPdfBytes = 16000000;
// A picture is kept as JPEG in a column that holds at most this many bytes.
inline constexpr qint64 MaxPictureBytes = 16777215;

enum class PdfChoice
{
    Accepted,
    TooLarge,
    Unreadable, // its size could not be read (FileSizeByName gave -1)
};
PdfChoice checkPdfChoice(qint64 size);

// The editor's messages.
inline constexpr const char* MissingFieldsMessage =
    "Not all required fields are filled, fields not filled in are marked in green";
inline constexpr const char* NoRegionMessage = "Please select at least one region.";
inline constexpr const char* SubmitQuestion = "Are you sure to submit ?";
inline constexpr const char* SaveQuestion = "Are you sure to save changes ?";
inline constexpr const char* DiscardNewQuestion = "Are you sure to want discard this Product request ?";
inline constexpr const char* DiscardChangesQuestion =
    "Are you sure you want to discard all changes to this Product request ?";
inline constexpr const char* PdfTooLargeMessage =
    "Sorry that file is over 15 MB in size, it should be smaller.";
inline constexpr const char* FileUnreadableMessage = "Sorry, that file could not be read.";
inline constexpr const char* PictureUnreadableMessage = "Sorry, that file could not be read as a picture.";
inline constexpr const char* PictureTooLargeMessage = "Sorry, that picture is too large to be stored.";
inline constexpr const char* StatusMovedMessage =
    "This request was handled by another user in the meantime; nothing has been changed.";
inline constexpr const char* RequestGoneMessage = "This request no longer exists.";

} // namespace zuk::catalogue
