#pragma once

// The codes stored in the shop database and the tests made on them: region ids, status letters,
// roles, option flags, export format and frequency codes, and the edition keys with their tests.

#include <QLatin1String>
#include <QList>
#include <QString>

namespace zuk {

// ---- Region ids (jos_country.country_id, jos_users.country_id, the scope) ----
inline constexpr int RegionAll = 0;       // all regions / all customers; no row
inline constexpr int RegionMultiple = -1; // the user's more_country list; no row

// ---- Code sets: a code letter and the caption lists show for it ----
struct CodeCaption
{
    QChar code;
    QString caption; // empty where the code has no caption
};
using CodeSet = QList<CodeCaption>;

// Caption of a code within a set (exact, case-sensitive); empty when the code is not in it.
QString captionOf(const CodeSet& set, QChar code);
// Same for a stored text; only a text of exactly one character can match.
QString captionOf(const CodeSet& set, const QString& code);

namespace OrderStatus { // jos_vm_orders.order_status
inline constexpr char16_t Pending = u'P';
inline constexpr char16_t Shipped = u'S';
inline constexpr char16_t Canceled = u'X';
inline constexpr char16_t Confirmed = u'C';
inline constexpr char16_t ShippedEmailing = u's';
inline constexpr char16_t Reservation = u'R';
inline constexpr char16_t DigitalSend = u'D';
inline constexpr char16_t DigitalPending = u'd';
inline constexpr char16_t ExternalSend = u'E';
inline constexpr char16_t ExternalPending = u'e';
inline constexpr char16_t BeingWritten = u'N'; // only while checkout writes the order
} // namespace OrderStatus
const CodeSet& orderStatuses();

namespace OrderLineStatus { // jos_vm_order_item.order_status
inline constexpr char16_t Pending = u'P';
inline constexpr char16_t Confirmed = u'C';
inline constexpr char16_t Shipped = u'S';
inline constexpr char16_t Cancelled = u'X';
inline constexpr char16_t ExternalSend = u'E';
inline constexpr char16_t ExternalPending = u'e';
inline constexpr char16_t DigitalSend = u'D';
inline constexpr char16_t DigitalPending = u'G';
inline constexpr char16_t ExternalResend = u'F'; // to be sent to the external warehouse again
inline constexpr char16_t Reservation = u'R';
} // namespace OrderLineStatus
const CodeSet& orderLineStatuses();

// jos_vm_order_history.order_status_code (letters of the order status) with the order details'
// captions; 'R' marks a reservation's first row and has none.
const CodeSet& historyStatuses();

namespace CustomerNotified {                     // jos_vm_order_history.customer_notified
inline constexpr int Checkout = 0;               // also staff comments
inline constexpr int ShipmentOrCancellation = 2; // shipment, or cancellation by the external warehouse
inline constexpr int ReservationCancelled = 4;
} // namespace CustomerNotified

namespace RequestStatus { // jos_zuk_productrequests.request_status
inline constexpr char16_t Pending = u'R';
inline constexpr char16_t Approved = u'A';
inline constexpr char16_t Denied = u'D';
inline constexpr char16_t Cancelled = u'C';
inline constexpr char16_t ProductActivated = u'P';
inline constexpr char16_t OnHold = u'H';
inline constexpr char16_t Unlisted = u'T'; // exists in the data, never listed
} // namespace RequestStatus
// The listed request statuses ('T' is not among them).
const CodeSet& requestStatuses();
// A user's request counts as pending in status 'R' or 'H'.
bool isPendingRequestStatus(const QString& status);

const CodeSet& exportFormats(); // jos_zuk_handledexternal export format
const CodeSet& frequencies();   // jos_zuk_handledexternal frequency

namespace AddressType {
inline constexpr QLatin1String Sender{"BT"}; // the user's own address, one per user
inline constexpr QLatin1String Delivery{"ST"};
inline constexpr QLatin1String SenderName{"-default-"}; // address_type_name of the sender address
} // namespace AddressType

// ---- Roles (jos_users.Function) ----
namespace Role {
inline constexpr QLatin1String Shopper{"Shopper"};
inline constexpr QLatin1String Manager{"Manager"};
inline constexpr QLatin1String RegionManager{"Region Manager"};
inline constexpr QLatin1String QorEmployee{"QOR Employee"};
inline constexpr QLatin1String QorManagement{"QOR Management"};
inline constexpr QLatin1String WarehouseAdmin{"Warehouse Admin"};
inline constexpr QLatin1String Viewer{"Viewer"};
inline constexpr QLatin1String ShopAdministrator{"Shop Administrator"};
inline constexpr QLatin1String LimitedShopper{"Limited Shopper"};
inline constexpr QLatin1String ShopperRequests{"Shopper Requests"};
inline constexpr QLatin1String ShopperExpress{"Shopper Express"};
inline constexpr QLatin1String ShopperNoStock{"Shopper NoStock"};
} // namespace Role

struct RoleEntry
{
    QString value;   // as stored
    QString caption; // as offered to the user
};
// The twelve roles in the order the user administration offers them.
const QList<RoleEntry>& roles();

// The only comparisons made on a role anywhere (all case-sensitive unless said otherwise).
bool roleIs(const QString& function, QLatin1String role); // exact equality
bool roleContainsShopper(const QString& function);
bool roleContainsManager(const QString& function);
bool roleContainsLimited(const QString& function);
bool roleTrimmedUpperIsManager(const QString& function); // blanks and case ignored
// "Shop Administrator" or "QOR Management", exactly.
bool roleIsAdministrator(const QString& function);

// ---- User option flags (jos_users.opties) ----
namespace UserOption { // 1-based positions
inline constexpr int HideMenuBar = 1;
inline constexpr int HideTabs = 2;
inline constexpr int HideEmptyStock = 3;
inline constexpr int WarnOnExit = 4;
inline constexpr int NoSingleItemWarning = 5;
inline constexpr int HidePricing = 6;
inline constexpr int IncludeInactive = 7;
inline constexpr int Count = 7; // positions the options dialog shows
} // namespace UserOption
inline constexpr QLatin1String DefaultUserOptions{"0100000000"}; // written for a NULL opties

// Character at a 1-based position; '0' past the end, for a position below 1, and for NULL.
QChar userOptionAt(const QString& opties, int position);
// Set as most readers take it: the character is '1'.
bool userOptionIsOne(const QString& opties, int position);
// Set as the options dialog takes it: anything but '0'.
bool userOptionIsNotZero(const QString& opties, int position);
// The string with one position set to '1' or '0'; a shorter string is first filled with '0'.
QString withUserOption(const QString& opties, int position, bool on);
// Caption of an option position in the options dialog (1 to 7); empty otherwise.
QString userOptionCaption(int position);

// ---- Edition keys (lower case, from the executable's name) ----
namespace EditionKey {
inline constexpr QLatin1String Varuzeroze{"varuzeroze"};   // the default client's edition
inline constexpr QLatin1String Zareridozu2{"zareridozu2"}; // the default client's second edition
inline constexpr QLatin1String Jyvshop{"jyvshop"};
inline constexpr QLatin1String Qorshop{"qorshop"};
inline constexpr QLatin1String Vudorovo{"vudorovo"};
inline constexpr QLatin1String KolvanDemo{"kolvandemo"};
inline constexpr QLatin1String KolvanShopDemo{"kolvanshopdemo"};
} // namespace EditionKey

bool isEdition(const QString& key, QLatin1String edition); // exact, the key is lower case
// The regions stand for the warehouse's customers ("Customer :", "All Customers", ...).
bool isCustomerEdition(const QString& key);
// The edition that falls back to the debug connection with the "DEBUG" switch.
bool hasDebugConnection(const QString& key);
// The login screen says it is connected to the demonstration database.
bool announcesDemonstrationConnection(const QString& key);
// The window caption carries " -   Demonstration-database    - ".
bool marksDemonstrationCaption(const QString& key);
// After login the title label moves to left 350.
bool movesTitleAfterLogin(const QString& key);
// The login screen shows the edition's own logo (cxImage1).
bool showsOwnLoginLogo(const QString& key);

} // namespace zuk
