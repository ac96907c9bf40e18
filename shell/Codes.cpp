/*
 * Holds the code tables and the small tests made on stored codes: each code set is a
 * function-local static built on first use and searched linearly by captionOf, roles are listed
 * once in offering order, and user options are read and written by 1-based position in the opties
 * string, with missing positions counted as '0'.
 */
#include "shell/Codes.h"

#include "shell/Conventions.h"

namespace zuk {

QString captionOf(const CodeSet& set, QChar code)
{
    // Linear search; the first entry with the code wins, and case matters, so 's' and 'S' are
    // different order statuses.
    for (const auto& entry : set) {
        if (entry.code == code)
            return entry.caption;
    }
    return {};
}

QString captionOf(const CodeSet& set, const QString& code)
{
    // A text of any other length, including an empty or NULL text, gives an empty caption.
    return code.size() == 1 ? captionOf(set, code.at(0)) : QString();
}

const CodeSet& orderStatuses()
{
    // The order-being-written code is in the set but has an empty caption, so lists show nothing
    // for it.
    static const CodeSet set{
        {QChar(OrderStatus::Pending), QStringLiteral("Pending")},
        {QChar(OrderStatus::Shipped), QStringLiteral("Shipped")},
        {QChar(OrderStatus::Canceled), QStringLiteral("Canceled")},
        {QChar(OrderStatus::Confirmed), QStringLiteral("Confirmed")},
        {QChar(OrderStatus::ShippedEmailing), QStringLiteral("shipped, emailing")},
        {QChar(OrderStatus::Reservation), QStringLiteral("Reservation")},
        {QChar(OrderStatus::DigitalSend), QStringLiteral("Digital order, Send")},
        {QChar(OrderStatus::DigitalPending), QStringLiteral("Digital order, Pending")},
        {QChar(OrderStatus::ExternalSend), QStringLiteral("External order, Send")},
        {QChar(OrderStatus::ExternalPending), QStringLiteral("External order, Pending")},
        {QChar(OrderStatus::BeingWritten), QString()},
    };
    return set;
}

const CodeSet& orderLineStatuses()
{
    // The line codes share letters with the order codes, but the digital pending line uses 'G'
    // where the order uses 'd'; the reservation line has no caption.
    static const CodeSet set{
        {QChar(OrderLineStatus::Pending), QStringLiteral("Pending")},
        {QChar(OrderLineStatus::Confirmed), QStringLiteral("Confirmed")},
        {QChar(OrderLineStatus::Shipped), QStringLiteral("Shipped")},
        {QChar(OrderLineStatus::Cancelled), QStringLiteral("Cancelled")},
        {QChar(OrderLineStatus::ExternalSend), QStringLiteral("External data, Send")},
        {QChar(OrderLineStatus::ExternalPending), QStringLiteral("External data, Pending.")},
        {QChar(OrderLineStatus::DigitalSend), QStringLiteral("Digital item, Send")},
        {QChar(OrderLineStatus::DigitalPending), QStringLiteral("Digital item, Pending")},
        {QChar(OrderLineStatus::ExternalResend), QStringLiteral("External Data, Pendiing")},
        {QChar(OrderLineStatus::Reservation), QString()},
    };
    return set;
}

const CodeSet& historyStatuses()
{
    // Only five order letters appear in this set, and here 'X' is captioned "Cancelled".
    static const CodeSet set{
        {QChar(OrderStatus::Pending), QStringLiteral("Pending")},
        {QChar(OrderStatus::Canceled), QStringLiteral("Cancelled")},
        {QChar(OrderStatus::Confirmed), QStringLiteral("Confirmed")},
        {QChar(OrderStatus::Shipped), QStringLiteral("Shipped")},
        {QChar(OrderStatus::Reservation), QString()},
    };
    return set;
}

const CodeSet& requestStatuses()
{
    // The unlisted status 'T' is left out, so captionOf gives it an empty caption.
    static const CodeSet set{
        {QChar(RequestStatus::Pending), QStringLiteral("Pending")},
        {QChar(RequestStatus::Approved), QStringLiteral("Approved")},
        {QChar(RequestStatus::Denied), QStringLiteral("Denied")},
        {QChar(RequestStatus::Cancelled), QStringLiteral("Cancelled")},
        {QChar(RequestStatus::ProductActivated), QStringLiteral("Product Activated")},
        {QChar(RequestStatus::OnHold), QStringLiteral("On Hold, more info requested")},
    };
    return set;
}

bool isPendingRequestStatus(const QString& status)
{
    // The whole text must equal one of the two letters: "R" and "H" match, "RH" or "r" does not.
    return status == QChar(RequestStatus::Pending) || status == QChar(RequestStatus::OnHold);
}

const CodeSet& exportFormats()
{
    // The letters are not the formats' initials in every case ('O' is XLS), so lookups must go
    // through this table.
    static const CodeSet set{
        {QChar(u'C'), QStringLiteral("CSV")},    {QChar(u'O'), QStringLiteral("XLS")},
        {QChar(u'E'), QStringLiteral("XLSX")},   {QChar(u'X'), QStringLiteral("XML")},
        {QChar(u'J'), QStringLiteral("JSON")},   {QChar(u'W'), QStringLiteral("TORKA")},
        {QChar(u'S'), QStringLiteral("BELUMI")}, {QChar(u'M'), QStringLiteral("FRIDEL")},
    };
    return set;
}

const CodeSet& frequencies()
{
    // The digit codes do not give the hour itself: '1' stands for 18:00 and '3' for 23:00.
    static const CodeSet set{
        {QChar(u'D'), QStringLiteral("Direct")},          {QChar(u'U'), QStringLiteral("Uurlijks")},
        {QChar(u'8'), QStringLiteral("Dagelijks 08:00")}, {QChar(u'6'), QStringLiteral("Dagelijks 11:00")},
        {QChar(u'1'), QStringLiteral("Dagelijks 18:00")}, {QChar(u'3'), QStringLiteral("Dagelijks 23:00")},
    };
    return set;
}

const QList<RoleEntry>& roles()
{
    static const QList<RoleEntry> list = [] {
        QList<RoleEntry> l;
        // Value and caption start equal for all twelve roles, in this order.
        for (QLatin1String r :
             {Role::Shopper, Role::Manager, Role::RegionManager, Role::QorEmployee, Role::QorManagement,
              Role::WarehouseAdmin, Role::Viewer, Role::ShopAdministrator, Role::LimitedShopper,
              Role::ShopperRequests, Role::ShopperExpress, Role::ShopperNoStock})
            l.append({QString(r), QString(r)});
        // Only the last role, Shopper NoStock, gets a caption different from its stored value.
        l.last().caption = QStringLiteral("Shopper Not Stockbound");
        return l;
    }();
    return list;
}

bool roleIs(const QString& function, QLatin1String role)
{
    return function == role;
}

bool roleContainsShopper(const QString& function)
{
    // Case-sensitive substring tests: "Region Manager" counts as a manager, and "Limited Shopper"
    // as both shopper and limited.
    return function.contains(QLatin1String("Shopper"));
}

bool roleContainsManager(const QString& function)
{
    return function.contains(QLatin1String("Manager"));
}

bool roleContainsLimited(const QString& function)
{
    return function.contains(QLatin1String("Limited"));
}

bool roleTrimmedUpperIsManager(const QString& function)
{
    // Compared after trimmed() and upper-casing, so "manager" matches while "Region Manager" does
    // not.
    return trimmed(function).toUpper() == QLatin1String("MANAGER");
}

bool roleIsAdministrator(const QString& function)
{
    return function == Role::ShopAdministrator || function == Role::QorManagement;
}

QChar userOptionAt(const QString& opties, int position)
{
    // Positions are 1-based: with "0100000000", position 2 gives '1'; position 0 or 11 gives '0',
    // as does any position in an empty or NULL string.
    if (position < 1 || position > opties.size())
        return QLatin1Char('0');
    return opties.at(position - 1);
}

bool userOptionIsOne(const QString& opties, int position)
{
    return userOptionAt(opties, position) == QLatin1Char('1');
}

bool userOptionIsNotZero(const QString& opties, int position)
{
    // Any character other than '0', such as '2', counts as set here although userOptionIsOne says
    // no.
    return userOptionAt(opties, position) != QLatin1Char('0');
}

QString withUserOption(const QString& opties, int position, bool on)
{
    if (position < 1)
        return opties;
    QString result = opties;
    // A short string is first padded with '0' up to the position: "01" with position 4 on becomes
    // "0101".
    if (result.size() < position)
        result += QString(position - result.size(), QLatin1Char('0'));
    result[position - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}

QString userOptionCaption(int position)
{
    switch (position) {
    case UserOption::HideMenuBar:
        return QStringLiteral("Hide Menu Bar");
    case UserOption::HideTabs:
        return QStringLiteral("Hide Tabs ");
    case UserOption::HideEmptyStock:
        return QStringLiteral("Hide empty stock on startup");
    case UserOption::WarnOnExit:
        return QStringLiteral("Warn on exit, with items in shoppingcart");
    case UserOption::NoSingleItemWarning:
        return QStringLiteral("Do not warn on deleting single items");
    case UserOption::HidePricing:
        return QStringLiteral("Hide pricing while shopping");
    case UserOption::IncludeInactive:
        return QStringLiteral("Include inactive products in product screen");
    default:
        return {};
    }
}

bool isEdition(const QString& key, QLatin1String edition)
{
    return key == edition;
}

bool isCustomerEdition(const QString& key)
{
    // Edition tests are plain exact comparisons with the lower-case keys, so a key in another case
    // matches none.
    return key == EditionKey::Qorshop || key == EditionKey::Jyvshop;
}

bool hasDebugConnection(const QString& key)
{
    return key == EditionKey::Jyvshop;
}

bool announcesDemonstrationConnection(const QString& key)
{
    return key == EditionKey::KolvanDemo;
}

bool marksDemonstrationCaption(const QString& key)
{
    return key == EditionKey::KolvanShopDemo;
}

bool movesTitleAfterLogin(const QString& key)
{
    return key == EditionKey::Vudorovo;
}

bool showsOwnLoginLogo(const QString& key)
{
    return key == EditionKey::Zareridozu2;
}

} // namespace zuk
