#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace sys {

// Per-user settings of one application key (organisation "ZUK"): on Windows the registry key
// \Software\ZUK\<key>, elsewhere an INI file in the user's configuration folder.
//
// Reading is typed: a value of another type than asked for reads as the default, as a missing one
// does. Files keep no types, so a number is also accepted from text that is a whole number.
class Settings
{
public:
    explicit Settings(const QString& applicationKey);
    // Over a given store (a test's own file, for example).
    explicit Settings(std::unique_ptr<QSettings> store);
    ~Settings();

    int intValue(const QString& name, int defaultValue) const;
    qint64 int64Value(const QString& name, qint64 defaultValue) const;
    bool boolValue(const QString& name, bool defaultValue) const;
    QString stringValue(const QString& name, const QString& defaultValue = {}) const;

    bool contains(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);
    void remove(const QString& name);
    void sync();

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace sys
