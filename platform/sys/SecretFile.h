#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace sys {

// The secret store's stand-in where the desktop offers none: the secrets of this user, encrypted
// (libsodium secretbox) under a random key of its own in a separate file. Both files are readable by
// the user alone. A file that does not decrypt reads as empty.
class SecretFile
{
public:
    explicit SecretFile(const QString& folder);

    std::optional<QString> read(const QString& service, const QString& key) const;
    bool store(const QString& service, const QString& key, const QString& secret);
    bool remove(const QString& service, const QString& key);

    QString dataPath() const;
    QString keyPath() const;

private:
    using Entries = QMap<QString, QString>;

    Entries load() const;
    bool save(const Entries& entries);
    QByteArray readKey() const;
    QByteArray createKey();
    bool ensureFolder() const;

    QString m_folder;
};

} // namespace sys
