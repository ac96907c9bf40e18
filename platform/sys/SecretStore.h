#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace sys {

// Secrets of the current user (a remembered password), kept under (service, key) in the desktop's
// secret store. Where no secret store answers (a machine without a keyring), they go to an
// encrypted file of this user instead (see SecretFile). Never kept in the clear; nothing of a
// secret is logged. Each call waits for its answer, at most the given time.
class SecretStore
{
public:
    enum class Backend
    {
        Automatic, // the desktop's store, else the encrypted file
        FileOnly,  // the encrypted file alone (tests, or a caller that wants no desktop store)
    };

    // folder: where the encrypted file lives; empty means the program's per-user data folder.
    explicit SecretStore(const QString& service, const QString& folder = {},
                         Backend backend = Backend::Automatic,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

    bool store(const QString& key, const QString& secret);
    std::optional<QString> read(const QString& key);
    bool remove(const QString& key);

    QString folder() const { return m_folder; }

private:
    QString m_service;
    QString m_folder;
    Backend m_backend;
    std::chrono::milliseconds m_timeout;
};

} // namespace sys
