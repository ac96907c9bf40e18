/*
 * Wraps a QSettings store with typed getters that return the caller's default whenever the stored
 * value is missing or of another kind, and accepts whole numbers stored as text.
 */
#include "sys/Settings.h"

#include <limits>
#include <optional>

namespace sys {
namespace {

bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Gives a value only for an integer-typed variant or for text that parses fully as an integer;
// doubles and bools give nullopt.
std::optional<qint64> toInt64(const QVariant& v)
{
    bool ok = false;
    qint64 n = 0;
    if (isIntegerType(v.typeId()))
        n = v.toLongLong(&ok);
    else if (v.typeId() == QMetaType::QString)
        n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

Settings::Settings(const QString& applicationKey)
    : m_store(std::make_unique<QSettings>(QStringLiteral("ZUK"), applicationKey))
{
}

Settings::Settings(std::unique_ptr<QSettings> store) : m_store(std::move(store)) {}

Settings::~Settings() = default;

int Settings::intValue(const QString& name, int defaultValue) const
{
    const auto n = toInt64(m_store->value(name));
    // The range is checked after parsing as 64 bits: "3000000000" parses but exceeds the int
    // range, so the default is returned.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*n);
}

qint64 Settings::int64Value(const QString& name, qint64 defaultValue) const
{
    return toInt64(m_store->value(name)).value_or(defaultValue);
}

bool Settings::boolValue(const QString& name, bool defaultValue) const
{
    const QVariant v = m_store->value(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        // Only the words true and false count, in any letter case: " TRUE " reads as true, while
        // "1" or "yes" give the default.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
    }
    return defaultValue;
}

QString Settings::stringValue(const QString& name, const QString& defaultValue) const
{
    const QVariant v = m_store->value(name);
    // A number held in the variant is not turned into text; it gives the default.
    return v.typeId() == QMetaType::QString ? v.toString() : defaultValue;
}

bool Settings::contains(const QString& name) const
{
    return m_store->contains(name);
}

void Settings::setValue(const QString& name, const QVariant& value)
{
    m_store->setValue(name, value);
}

void Settings::remove(const QString& name)
{
    m_store->remove(name);
}

void Settings::sync()
{
    m_store->sync();
}

} // namespace sys
