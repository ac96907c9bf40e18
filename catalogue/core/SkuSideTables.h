#pragma once

// The side tables of SKUs that the server-side processes read: code tables of the external
// suppliers' export format and frequency, and the composite products (jos_zuk_bom). No widgets;
// values reach SQL as bound parameters.

#include "db/SqlHelpers.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace zuk::catalogue {

// A stored code and what the grid shows for it.
struct CodeEntry
{
    QString code;
    QString caption;
};

// jos_zuk_handledexternal.export and .frequentie.
const QList<CodeEntry>& exportCodes();
const QList<CodeEntry>& frequencyCodes();
// The caption of a code; empty for a code outside the table.
QString codeCaption(const QList<CodeEntry>& codes, const QString& code);

// Composite products.
inline const QString kCompositeExists = QStringLiteral(
    "Dat Samengesteld artikel bestaat al, andere knop gebruiken om extra artikelen bij te voegen");
inline const QString kPartAlreadyThere =
    QStringLiteral("Dit onderdeel zit al in het samengesteld artikel, pas daar het aantal aan");
inline const QString kPartIsComposite =
    QStringLiteral("Een samengesteld artikel kan geen onderdeel van zichzelf zijn");
inline const QString kCompositeNote = QStringLiteral(
    "Een samengesteld artikel en zijn onderdelen moeten eerst als product bestaan voordat ze hier "
    "samengevoegd worden.\n"
    "Bij een levering wordt eerst de voorraad van het samengestelde product zelf gebruikt; daarna wordt "
    "het uit de onderdelen samengesteld.\n"
    "Hier worden alleen de SKU's en de aantallen bijgehouden, al het andere in het productenscherm.\n"
    "Het verwijderen van alle onderdelen van een samengesteld product verwijdert de samenstelling, niet "
    "de producten.");

// SKUs are kept in columns this wide.
inline constexpr int kBomSkuMaxLength = 64;

bool compositeExists(db::Connection& connection, const QString& bomSku);
// A new composition with its first part: refused (kCompositeExists) when the composite SKU already
// has parts, and when either SKU is no product any more (renamed or removed meanwhile). One unit of
// work under the guard of both SKUs. Returns the message shown instead, empty when written; throws
// db::WorkFailed when it was not written or it is not known whether.
QString addComposite(db::Connection& connection, const QString& bomSku, const QString& partSku, int count);
// One more part of an existing composition; a part that is already in it is refused, as above.
QString addPart(db::Connection& connection, const QString& bomSku, const QString& partSku, int count);
// Removes one part row (jos_zuk_bom.id); the last part takes the composition with it. db::WorkFailed
// when it was not done or it is not known whether.
void removePart(db::Connection& connection, int partRowId);

// The composite list narrowed by a search text (composite SKU or product name contains it as typed)
// and by a region (composites with a product row there; 0 narrows by nothing).
db::Condition compositeFilter(const QString& text, int region);

} // namespace zuk::catalogue
