#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace zuk::shop {

struct QuickList
{
    int id = 0;
    QString description;
    bool permanent = true; // 'Y': kept after use; 'N': deleted once put into the cart
};

struct QuickListItem
{
    int listId = 0;
    int line = 0;
    QString sku;
    QString description;
    qint64 quantity = 0; // 0 for a list saved without quantities
};

// The "Save / Move Cart to Quicklist" dialog's answers.
namespace SaveAnswer {
inline constexpr int Move = 1;              // "Move with selected Quantities (Shoppingcart emptied)"
inline constexpr int Back = 2;              // "Back": nothing saved
inline constexpr int WithoutQuantities = 4; // "Save without Quantities (Shoppingcart kept)"
inline constexpr int WithQuantities = 6;    // "Save with selected Quantities (Shoppingcart kept)"
} // namespace SaveAnswer

struct NameCheck
{
    bool ok = false;
    QString message; // why not, to show; the dialog stays open
};

struct QuickListSave
{
    enum class Outcome
    {
        Saved,
        Back,      // nothing saved
        Refused,   // the name test failed: message
        EmptyCart, // nothing to save: message
    };
    Outcome outcome = Outcome::Back;
    QString message;
    int listId = 0;
    int items = 0;
    bool cartEmptied = false;
};

// One user's quick lists (jos_zuk_quicklists with their jos_zuk_quicklists_items). Every statement is
// narrowed to the user's own lists.
class QuickListRules
{
public:
    QuickListRules(db::Connection& connection, int userId) : m_connection(connection), m_userId(userId) {}

    // By description, as the chooser and the screen list them.
    QList<QuickList> lists();
    std::optional<QuickList> list(int listId);
    // The items of one of the user's lists, by line.
    QList<QuickListItem> items(int listId);

    // The name test of the save dialog: the trimmed name must not be empty nor equal (exactly, case
    // included) the name of one of the user's lists.
    NameCheck checkName(const QString& name);

    // Saves the cart as a new list named as typed, its lines numbered 1, 2, ... in cart order, with the
    // cart's quantities (Move, WithQuantities) or 0 (WithoutQuantities); Move then empties the cart.
    // One transaction: a failure leaves neither a half list nor an emptied cart (CartError).
    QuickListSave saveCart(const QString& name, bool permanent, int answer);

    // "Edit Name": the same name test, the list's own current name excepted.
    NameCheck rename(int listId, const QString& newName);
    // The list with all its items.
    bool deleteList(int listId);
    // One item; the others keep their line numbers.
    bool deleteItem(int listId, int line);

private:
    NameCheck checkName(const QString& name, int exceptListId);

    db::Connection& m_connection;
    int m_userId;
};

// The dialog's edit box holds at most this many characters (the column's width).
inline constexpr int kQuickListNameMaxLength = 255;

// What the user is told when saving or deleting a list failed and was rolled back (CartError).
inline const QString kSaveFailed = QStringLiteral("The quicklist could not be saved; nothing was saved.");
inline const QString kDeleteFailed =
    QStringLiteral("The quicklist could not be deleted; nothing was deleted.");

inline const QString kNameMissing = QStringLiteral("Please fill in a description for the Quicklist first.");
inline const QString kNameExists =
    QStringLiteral("Description already exists, please use a different description.");
inline const QString kDeleteListQuestion = QStringLiteral("Are you sure you want to delete this Quicklist ?");
// "Delete selected item" asks unless option 5 is set.
bool deleteQuickListItemAsks(const QString& opties);
QString deleteQuickListItemQuestion(const QString& sku);

} // namespace zuk::shop
