/*
 * Carries out the customer administration rules: role and edition checks, creating a customer as
 * one unit of work, checking an edited row before it is posted, and the fixed list of
 * settings-grid rows. addCustomer writes three rows keyed by the id of the first insert, and
 * passes a second lambda that looks for the settings row when the commit's outcome must be found
 * out. postSettingsRow and postRegionRow work out a refusal and hand it to postChecked, which
 * gives up the edit on a refusal and turns database errors into AdminError. settingRows builds its
 * list on the first call only.
 */
#include "orders/core/CustomerAdmin.h"

#include "db/Command.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "orders/core/AdminError.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"

namespace zuk::orders {

bool mayEditCustomers(const QString& actingRole)
{
    return roleIs(actingRole, Role::ShopAdministrator);
}

bool mayAddCustomer(const QString& actingRole, const QString& editionKey)
{
    return mayEditCustomers(actingRole) && isEdition(editionKey, EditionKey::Qorshop);
}

int addCustomer(db::Connection& connection, const QString& actingRole, const QString& editionKey)
{
    // The permission check comes before any database work, so a refused caller never opens a unit
    // of work.
    if (!mayAddCustomer(actingRole, editionKey))
        throw AdminError(QStringLiteral("You are not allowed to create a customer."));
    // Shared by both lambdas: the work sets it and the check reads it.
    qint64 id = 0;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Command command(connection);
            // country_nummer stays empty: it is filled in through the region grid.
            command.setSQL(QStringLiteral("INSERT INTO jos_country (country_name) VALUES (:name)"));
            command.execute({{QStringLiteral("name"), QStringLiteral("New Customer name")}});
            // The region row's generated key becomes the category's country_id and the settings
            // row's ID, so all three rows share one number: a new region row with 42 gives
            // category country_id 42 and settings ID 42.
            id = command.lastInsertId();
            command.setSQL(QStringLiteral("INSERT INTO jos_vm_category (country_id, category_description, "
                                          "list_order) VALUES (:country_id, :description, 1)"));
            command.execute({{QStringLiteral("country_id"), id},
                             {QStringLiteral("description"), QStringLiteral("All Unspecified products")}});
            command.setSQL(
                QStringLiteral("INSERT INTO jos_zuk_parameters (ID, klantNaam) VALUES (:id, :name)"));
            command.execute(
                {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("New customer name")}});
            return true;
        },
        [&] {
            // The new id is known before the COMMIT and is never handed out again.
            db::Query stored(connection);
            // The settings row is the last of the three inserts, so finding it with the new id
            // means the work was stored.
            stored.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_zuk_parameters WHERE ID = :id"));
            stored.setParam(QStringLiteral("id"), id);
            stored.open();
            return stored.value(QStringLiteral("n")).toInt() > 0;
        });
    // An unknown outcome gets its own message because the customer may already exist; a blind
    // retry could create a second one.
    if (work.outcome == db::Outcome::Unknown)
        throw AdminError(
            QStringLiteral("The connection to the database was lost while the new customer was being "
                           "saved, and it could not be found out whether it was. Look for \"New "
                           "Customer name\" in the list before you create it again."),
            work.detail);
    if (!work.done())
        throw AdminError(QStringLiteral("The new customer could not be created; nothing was saved."),
                         work.detail);
    // The key is read as qint64 and narrowed to the int that callers use as country_id.
    return static_cast<int>(id);
}

QString customerNameRefusal(const QString& name)
{
    // Blanks count as empty after trimming, so "   " is refused just like "".
    if (trimmed(name).isEmpty())
        return QStringLiteral("A customer needs a name; nothing was saved.");
    return {};
}

namespace {

bool editing(const db::Dataset& d)
{
    // Both an edited row and a newly inserted row count as a pending edit.
    return d.state() == db::Dataset::State::Edit || d.state() == db::Dataset::State::Insert;
}

QVariant currentValue(const db::Dataset& d, const char* field)
{
    const int at = d.fieldIndex(QString::fromLatin1(field));
    // Gives a null QVariant when the field is absent or there is no current row; as a name this
    // becomes an empty string, which customerNameRefusal refuses.
    return at < 0 || d.currentRow() < 0 ? QVariant() : d.valueAt(d.currentRow(), at);
}

void postChecked(db::Query& dataset, const QString& actingRole, const QString& refusal)
{
    // With no pending edit there is nothing to check or post, so even a refused role passes
    // quietly.
    if (!editing(dataset))
        return;
    if (!mayEditCustomers(actingRole)) {
        // The edit is cancelled before throwing so the dataset does not stay in edit or insert
        // state after the refusal.
        dataset.cancel();
        throw AdminError(QStringLiteral("Only the shop administrator may change customers; nothing was saved."));
    }
    // The refusal was worked out by the caller before this call; the role check runs first, so a
    // refused role gets the role message even when the row is also invalid.
    if (!refusal.isEmpty()) {
        dataset.cancel();
        throw AdminError(refusal);
    }
    try {
        dataset.post();
    } catch (const db::Error& e) {
        // The user sees the plain wording of the database error, and the server's own message is
        // kept as the detail.
        throw AdminError(db::plainRefusal(e), e.message());
    }
}

} // namespace

QString settingsRowRefusal(const db::Dataset& settings)
{
    // klantNaam is checked only when the dataset has that column.
    if (settings.hasField(QStringLiteral("klantNaam"))) {
        const QString refused = customerNameRefusal(currentValue(settings, "klantNaam").toString());
        if (!refused.isEmpty())
            return refused;
    }
    const struct
    {
        const char* field;
        const char* caption;
    } amounts[] = {{"minimumorder", "Minimum Order"}, {"minimumorderkost", "Minimum order kosten"}};
    for (const auto& a : amounts) {
        const QVariant v = currentValue(settings, a.field);
        // An empty amount is not checked here; the header notes that an empty Number entry stores
        // 0.
        if (v.isNull())
            continue;
        bool ok = false;
        const double amount = v.toDouble(&ok);
        // A value that is not numeric or lies outside ±MinimumOrderLimit is refused: 100000000
        // fails, and -5 or 0 pass.
        if (!ok || amount < -MinimumOrderLimit || amount > MinimumOrderLimit)
            return QStringLiteral("%1 must lie between -99999999.99 and 99999999.99; nothing was saved.")
                .arg(QString::fromLatin1(a.caption));
    }
    return {};
}

QString regionRowRefusal(const db::Dataset& regions)
{
    // A region dataset without country_name gives an empty name and is always refused.
    return customerNameRefusal(currentValue(regions, "country_name").toString());
}

void postSettingsRow(db::Query& settings, const QString& actingRole)
{
    postChecked(settings, actingRole, settingsRowRefusal(settings));
}

void postRegionRow(db::Query& regions, const QString& actingRole)
{
    postChecked(regions, actingRole, regionRowRefusal(regions));
}

namespace {

SettingRow text(const char* field, const char* caption = "", const char* hint = "")
{
    // Brace order follows SettingRow: field, caption, hint, editor, choices, pictureHeight.
    // Captions and hints are read as UTF-8 because some contain non-ASCII text such as "één".
    return {QString::fromLatin1(field),
            QString::fromUtf8(caption),
            QString::fromUtf8(hint),
            SettingEditor::Text,
            {},
            0};
}

SettingRow picture(const char* field, const char* caption, int height, const char* hint = "")
{
    return {QString::fromLatin1(field),
            QString::fromUtf8(caption),
            QString::fromUtf8(hint),
            SettingEditor::Picture,
            {},
            height};
}

SettingRow choice(const char* field, const char* caption, QList<SettingChoice> choices, const char* hint = "")
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromUtf8(hint),
            SettingEditor::Choice,      std::move(choices),         0};
}

SettingRow number(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), {}, SettingEditor::Number, {}, 0};
}

QList<SettingRow> buildRows()
{
    QList<SettingRow> rows;
    SettingRow id = text("ID");
    // ID is shown in the grid but cannot be edited.
    id.editor = SettingEditor::ReadOnly;
    rows << id << text("klantNaam") << text("ExtNo", "Tamberlix Customer nr.", "Klantnummer in Tamberlix")
         << text("IdNr") << picture("Logo", "", 150, "Logo wat in mails en op rapporten komt")
         << text("CompanyUserEmail")
         << text("QOROrderEmail", "", "Email adres bij QOR waar copy van alle verzonden mails naar toe gaan")
         << text("ReportNaam", "", "Naam die boven de Rapporten in Orderscherm komen")
         << text("ReportLine1", "", "1e extra regel bij Rapporten in het orderscherm")
         << text("ReportLine2", "", "2e extra regel bij Rapporten in het orderscherm")
         << text("ReportLine3", "", "3e extra regel bij Rapporten in het orderscherm");
    for (int i = 1; i <= 8; ++i) {
        // The field name is built with arg, so the row starts from an empty text row and then gets
        // its field and caption, here Vrijveld1 through Vrijveld8.
        SettingRow r = text("");
        r.field = QStringLiteral("Vrijveld%1").arg(i);
        r.caption = QStringLiteral("Product extra veld %1").arg(i);
        rows << r;
    }
    for (int i = 1; i <= 5; ++i) {
        SettingRow r = text("");
        r.field = QStringLiteral("AdminVeld%1").arg(i);
        r.caption = QStringLiteral("Extra Admin veld %1").arg(i);
        rows << r;
    }
    rows << choice("ToonCustomerRef", "Toon CustomerRef", {{"J", "Ja"}, {"N", "Nee"}},
                   "Toon de Customer Ref bij de checkout en bij het order overzicht")
         << picture("OrderButtonPicture", "Oud plaatje Producten", 150,
                    "Plaatje bij producten in het hoofdscherm (OUD !)");
    const struct
    {
        const char* field;
        const char* caption;
        int height;
    } buttons[] = {
        {"ProductsButtonPicture", "Producten Knop", 150},
        {"HotProductsButton", "Producten Knop HOT", 150},
        {"ShopButtonPicture", "Shop Knop", 150},
        {"HotShopButton", "Shop Knop HOT", 150},
        {"OrdersButtonPicture", "Orders Knop", 150},
        {"HotOrdersButton", "Orders Knop HOT", 150},
        {"ExitButtonPicture", "Exit Knop", 100},
        {"HotExitButton", "Exit Knop HOT", 100},
        {"HelpButtonPicture", "Help Knop", 100},
        {"HotHelpButton", "Help Knop HOT", 100},
        {"OptionsButtonPicture", "Opties Knop", 100},
        {"HotOptionsButton", "Opties Knop HOT", 100},
        {"PrinterButtonPicture", "PrinterSetup Knop", 100},
        {"HotPrinterButton", "PrinterSetup Knop HOT", 100},
        {"QuickListButtonPicture", "QuickLists Knop", 100},
        {"HotQuickListButton", "Quicklists Knop HOT", 100},
        {"AddressButtonPicture", "Addressen Knop", 100},
        {"HotAddressButton", "Addressen Knop HOT", 100},
        {"CategoriesButtonPicture", "Categorien Knop", 100},
        {"HotCategoriesButton", "Categorien Knop HOT", 100},
        {"UserButtonPicture", "Users Knop", 100},
        {"HotUserButton", "Users Knop HOT", 100},
    };
    // The first six button pictures are 150 high and the rest are 100.
    for (const auto& b : buttons)
        rows << picture(b.field, b.caption, b.height);
    rows << choice("CategorieEdit", "Categorieen één regio", {{"J", "Toegestaan"}, {"N", "Niet toegestaan"}},
                   "Sta het bewerken van categorieen toe als er maar één regio geselecteerd is, denk aan "
                   "shops met een regio, of qorshop met één regio per klant. Foute instelling kan categorien "
                   "beschadigen.")
         << choice("Reservations", "Reservaties module", {{"J", "Actief"}, {"N", "Niet actief"}})
         << number("minimumorder", "Minimum Order ") << number("minimumorderkost", "Minimum order kosten")
         << text("popupvraag", " Popup vraag shopping",
                 "Niet invullen als je geen popup vraag wilt bij het ingaan van de shoppingcar");
    for (int i = 1; i <= 4; ++i) {
        SettingRow r = text("");
        r.field = QStringLiteral("optie%1").arg(i);
        r.caption = QStringLiteral("Optie %1").arg(i);
        rows << r;
    }
    // Counting the blocks: 1 ID, 10 text and picture rows, 8 Vrijveld, 5 AdminVeld, 2, 22 buttons,
    // 5, and 4 optie rows, which gives 57.
    return rows;
}

} // namespace

const QList<SettingRow>& settingRows()
{
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the program.
    static const QList<SettingRow> rows = buildRows();
    return rows;
}

} // namespace zuk::orders
