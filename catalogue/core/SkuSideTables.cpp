#include "catalogue/core/SkuSideTables.h"

#include "db/Command.h"
#include "db/Query.h"
#include "shell/Conventions.h"

#include <QStringList>

namespace zuk::catalogue {

const QList<CodeEntry>& exportCodes()
{
    static const QList<CodeEntry> codes{{"C", "CSV"},  {"O", "XLS"},   {"E", "XLSX"},   {"X", "XML"},
                                        {"J", "JSON"}, {"W", "TORKA"}, {"S", "BELUMI"}, {"M", "FRIDEL"}};
    return codes;
}

const QList<CodeEntry>& frequencyCodes()
{
    static const QList<CodeEntry> codes{{"D", "Direct"},          {"U", "Uurlijks"},
                                        {"8", "Dagelijks 08:00"}, {"6", "Dagelijks 11:00"},
                                        {"1", "Dagelijks 18:00"}, {"3", "Dagelijks 23:00"}};
    return codes;
}

QString codeCaption(const QList<CodeEntry>& codes, const QString& code)
{
    for (const CodeEntry& e : codes)
        if (e.code == code)
            return e.caption;
    return {};
}

bool compositeExists(db::Connection& connection, const QString& bomSku)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_bom WHERE BOMSKU = :sku LIMIT 1"));
    q.setParam(QStringLiteral("sku"), bomSku);
    q.open();
    return !q.isEmpty();
}

namespace {

void insertPart(db::Connection& connection, const QString& bomSku, const QString& partSku, int count)
{
    db::Command insert(connection);
    insert.setSQL(QStringLiteral("INSERT INTO jos_zuk_bom (BOMSKU, SKU, Count) VALUES (:bom, :sku, :count)"));
    insert.execute({{QStringLiteral("bom"), bomSku},
                    {QStringLiteral("sku"), partSku},
                    {QStringLiteral("count"), count}});
}

} // namespace

QString addComposite(db::Connection& connection, const QString& bomSku, const QString& partSku, int count)
{
    if (compositeExists(connection, bomSku))
        return kCompositeExists;
    if (bomSku == partSku)
        return kPartIsComposite;
    insertPart(connection, bomSku, partSku, count);
    return {};
}

QString addPart(db::Connection& connection, const QString& bomSku, const QString& partSku, int count)
{
    if (bomSku == partSku)
        return kPartIsComposite;
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_bom WHERE BOMSKU = :bom AND SKU = :sku LIMIT 1"));
    q.setParam(QStringLiteral("bom"), bomSku);
    q.setParam(QStringLiteral("sku"), partSku);
    q.open();
    if (!q.isEmpty())
        return kPartAlreadyThere;
    insertPart(connection, bomSku, partSku, count);
    return {};
}

void removePart(db::Connection& connection, int partRowId)
{
    db::Command remove(connection);
    remove.setSQL(QStringLiteral("DELETE FROM jos_zuk_bom WHERE id = :id"));
    remove.execute({{QStringLiteral("id"), partRowId}});
}

db::Condition compositeFilter(const QString& text, int region)
{
    db::Condition c;
    QStringList parts;
    const QString t = trimmed(text);
    if (!t.isEmpty()) {
        const QString escape = QString::fromLatin1(db::kLikeEscape);
        parts << QStringLiteral("(BOMSKU LIKE :bomtext") + escape +
                     QStringLiteral(" OR Product_name LIKE :bomtext") + escape + QLatin1Char(')');
        c.values.insert(QStringLiteral("bomtext"), QLatin1Char('%') + db::escapeLike(t) + QLatin1Char('%'));
    }
    if (region > 0) {
        parts << QStringLiteral("jos_vm_product.country_id = :bomregion");
        c.values.insert(QStringLiteral("bomregion"), region);
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

} // namespace zuk::catalogue
