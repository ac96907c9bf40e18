/*
 * Checks sys::SecretStore with its encrypted-file backend: two stores sharing one folder keep
 * separate secrets, the data file holds no secret in UTF-8 or UTF-16, data and key files are
 * owner-only, and a changed data file or a missing key makes read give nothing. sys::SecretFile is
 * opened on the same folder only to find the data and key paths. The last test lets the store
 * choose its backend and checks only the round trip and the plain-text absence.
 */
#include "sys/SecretStore.h"

#include "sys/SecretFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Readable and writable by the owner, nothing for anyone else.
bool ownerOnly(const QString& path)
{
    const auto p = QFileInfo(path).permissions();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Every group and other bit must be clear while both owner read and write are set; owner
    // execute may be either.
    return (p & others) == 0 && p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
const QString kSecret = QStringLiteral("pässwörd-12345");

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SecretStoreTest, EncryptedFileRoundTripKeepsNothingInTheClear)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    sys::SecretStore store("ZUK/varuzeroze", folder, sys::SecretStore::Backend::FileOnly);
    sys::SecretStore other("ZUK/jyvshop", folder, sys::SecretStore::Backend::FileOnly);

    EXPECT_FALSE(store.read("Password"));
    ASSERT_TRUE(store.store("Password", kSecret));
    ASSERT_TRUE(other.store("Password", "another"));
    EXPECT_EQ(store.read("Password"), kSecret);
    EXPECT_EQ(other.read("Password"), "another");

    sys::SecretFile file(folder);
    const QByteArray onDisk = contents(file.dataPath());
    ASSERT_FALSE(onDisk.isEmpty());
    EXPECT_FALSE(onDisk.contains(kSecret.toUtf8()));
    EXPECT_FALSE(
        onDisk.contains(QByteArray(reinterpret_cast<const char*>(kSecret.utf16()), kSecret.size() * 2)));
    EXPECT_FALSE(onDisk.contains("another"));
    EXPECT_TRUE(ownerOnly(file.dataPath()));
    EXPECT_TRUE(ownerOnly(file.keyPath()));
    // The key file holds exactly 32 bytes.
    EXPECT_EQ(contents(file.keyPath()).size(), 32);

    ASSERT_TRUE(store.remove("Password"));
    EXPECT_FALSE(store.read("Password"));
    EXPECT_EQ(other.read("Password"), "another");
}

TEST(SecretStoreTest, TamperedOrKeylessFileReadsAsNoSecret)
{
    QTemporaryDir dir;
    sys::SecretStore store("ZUK/test", dir.path(), sys::SecretStore::Backend::FileOnly);
    ASSERT_TRUE(store.store("Password", kSecret));
    sys::SecretFile file(dir.path());

    QByteArray blob = contents(file.dataPath());
    // Flips the lowest bit of the third byte from the end, keeping the length the same.
    blob[blob.size() - 3] = char(blob[blob.size() - 3] ^ 0x01);
    {
        QFile f(file.dataPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(blob);
    }
    EXPECT_FALSE(store.read("Password"));

    // Storing again after tampering gives a readable file once more.
    ASSERT_TRUE(store.store("Password", kSecret));
    EXPECT_EQ(store.read("Password"), kSecret);

    // Without the key file the data cannot be read, and read gives no value instead of failing.
    ASSERT_TRUE(QFile::remove(file.keyPath()));
    EXPECT_FALSE(store.read("Password"));
}

TEST(SecretStoreTest, WithoutADesktopStoreTheSecretStillRoundTrips)
{
    // In tests and CI no keyring runs: the store falls back to the encrypted file. Where one does
    // run the secret goes there; either way it reads back and is gone after remove.
    QTemporaryDir dir;
    sys::SecretStore store("ZUK/platform-sys-test", dir.path(), sys::SecretStore::Backend::Automatic, 3s);
    ASSERT_TRUE(store.store("Password", kSecret));
    EXPECT_EQ(store.read("Password"), kSecret);
    // Whichever backend took the secret, the file never holds it as plain UTF-8.
    EXPECT_FALSE(contents(sys::SecretFile(dir.path()).dataPath()).contains(kSecret.toUtf8()));
    ASSERT_TRUE(store.remove("Password"));
    EXPECT_FALSE(store.read("Password"));
}

} // namespace
