/*
 * Keeps a map of (service, key) entries encrypted with libsodium secretbox in one file, under a
 * random key held in a second file beside it. Every public call loads the whole map and decrypts
 * it with the key file. store and remove then re-encrypt the map with a fresh nonce and rewrite it
 * in full. The data file holds the fixed prefix, the nonce and the authenticated cipher text, and
 * any read failure yields an empty map. Both files are written through a save file that is made
 * owner-only before any byte reaches it, and buffers that held the key or clear text are zeroed
 * once used.
 */
#include "sys/SecretFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <sodium.h>

// The category is defined in SecretStore.cpp; this only declares it for the warnings below.
Q_DECLARE_LOGGING_CATEGORY(lcSecrets)

namespace sys {
namespace {

// Marks the file's format; load ignores any blob that does not start with these bytes.
const QByteArray kMagic = QByteArrayLiteral("ZUKSECRET1");
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool sodiumReady()
{
    // sodium_init returns 0, or 1 when already initialised, and -1 on failure; the static runs it
    // once per process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString entryName(const QString& service, const QString& key)
{
    // Joins the two names with a control character, so ("a", "bc") and ("ab", "c") give different
    // map keys as long as neither name contains that character.
    return service + QChar(0x1f) + key;
}

// Wipes a buffer that held a key or clear text before it goes back to the heap.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

bool writePrivately(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it over the path only on commit, so a
    // failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before anything is written, so that no one else can ever read the temporary file.
    if (!file.setPermissions(kOwnerOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    // The permissions are set again on the final path once the rename is done.
    return file.commit() && QFile::setPermissions(path, kOwnerOnly);
}

} // namespace

SecretFile::SecretFile(const QString& folder) : m_folder(folder) {}

QString SecretFile::dataPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("secrets.dat"));
}

QString SecretFile::keyPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("secrets.key"));
}

std::optional<QString> SecretFile::read(const QString& service, const QString& key) const
{
    const Entries entries = load();
    const auto it = entries.constFind(entryName(service, key));
    if (it == entries.constEnd())
        return std::nullopt;
    return *it;
}

bool SecretFile::store(const QString& service, const QString& key, const QString& secret)
{
    Entries entries = load();
    entries.insert(entryName(service, key), secret);
    return save(entries);
}

bool SecretFile::remove(const QString& service, const QString& key)
{
    Entries entries = load();
    // Nothing to delete leaves the file untouched and counts as success.
    if (entries.remove(entryName(service, key)) == 0)
        return true;
    return save(entries);
}

bool SecretFile::ensureFolder() const
{
    QDir dir(m_folder);
    if (dir.exists())
        return true;
    // mkpath(".") creates the folder and any missing parents; the owner-execute bit is needed to
    // enter it. A folder that already exists keeps its permissions.
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    return QFile::setPermissions(m_folder, kOwnerOnly | QFileDevice::ExeOwner);
}

QByteArray SecretFile::readKey() const
{
    QFile file(keyPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray key = file.readAll();
    // Anything but exactly the secretbox key size (32 bytes) counts as no key, so save then writes
    // a new key over it.
    if (key.size() != crypto_secretbox_KEYBYTES) {
        wipe(key);
        return {};
    }
    return key;
}

QByteArray SecretFile::createKey()
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    if (!writePrivately(keyPath(), key)) {
        wipe(key);
        return {};
    }
    return key;
}

SecretFile::Entries SecretFile::load() const
{
    if (!sodiumReady())
        return {};
    QFile file(dataPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray blob = file.readAll();
    // Worked: with the 10-byte prefix and a 24-byte nonce the cipher text starts at byte 34, and a
    // blob needs at least 34 + 16 MAC bytes, so anything shorter than 50 bytes is rejected.
    const qsizetype head = kMagic.size() + crypto_secretbox_NONCEBYTES;
    if (!blob.startsWith(kMagic) || blob.size() < head + qsizetype(crypto_secretbox_MACBYTES)) {
        qCWarning(lcSecrets) << "encrypted secret file is not in the expected form; ignored";
        return {};
    }
    QByteArray key = readKey();
    if (key.isEmpty())
        return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.constData() + kMagic.size());
    const auto* cipher = reinterpret_cast<const unsigned char*>(blob.constData() + head);
    const auto cipherSize = static_cast<unsigned long long>(blob.size() - head);
    QByteArray plain(blob.size() - head - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // open_easy checks the MAC before writing any clear text; a wrong key or altered bytes give a
    // non-zero result.
    const int rc =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherSize, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData()));
    wipe(key);
    if (rc != 0) {
        qCWarning(lcSecrets) << "encrypted secret file does not decrypt; ignored";
        return {};
    }
    Entries entries;
    QDataStream in(plain);
    in >> entries;
    // A truncated or foreign serialisation could leave a partly read map, so the map is dropped as
    // a whole.
    if (in.status() != QDataStream::Ok)
        entries.clear();
    wipe(plain);
    return entries;
}

bool SecretFile::save(const Entries& entries)
{
    if (!sodiumReady() || !ensureFolder())
        return false;
    QByteArray key = readKey();
    if (key.isEmpty())
        key = createKey();
    if (key.isEmpty())
        return false;

    QByteArray plain;
    {
        // The stream writes straight into plain and is closed at the end of the scope, before
        // plain is encrypted.
        QDataStream out(&plain, QIODevice::WriteOnly);
        out << entries;
    }
    QByteArray blob = kMagic;
    // A fresh random nonce is used for each save, since the same key encrypts every version of the
    // file.
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    randombytes_buf(nonce.data(), static_cast<size_t>(nonce.size()));
    blob += nonce;
    const qsizetype head = blob.size();
    // Makes room for the 16-byte MAC, which crypto_secretbox_easy puts before a cipher text of
    // plain's length.
    blob.resize(head + crypto_secretbox_MACBYTES + plain.size());
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(blob.data() + head),
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()),
                          reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    wipe(plain);
    wipe(key);
    return writePrivately(dataPath(), blob);
}

} // namespace sys
