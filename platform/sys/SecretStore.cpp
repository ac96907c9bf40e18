/*
 * Routes each secret operation to the desktop keychain through QtKeychain, and to the encrypted
 * SecretFile when no keychain answers. runJob runs each job synchronously: it spins a local event
 * loop until the job finishes or the time-out fires, then reduces the result to one of four
 * outcomes. Only a refusal from the keychain stops the fallback; a missing entry or an absent
 * keychain both go on to the file.
 */
#include "sys/SecretStore.h"

#include "sys/Diagnostics.h"
#include "sys/SecretFile.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>

ZUK_LOGGING_CATEGORY(lcSecrets, "zuk.sys.secrets")

namespace sys {
namespace {

enum class Outcome
{
    Done,
    NotFound,
    Refused,     // the store answered no (access denied)
    Unavailable, // no store answered: fall back to the file
};

// Runs one keychain job to its end or to the time-out. The job deletes itself when it finishes,
// also after a time-out; the connection dies with the local loop.
Outcome runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    // Keeps QtKeychain from falling back to its own clear-text storage; the fallback here is the
    // encrypted file.
    job->setInsecureFallback(false);
    QEventLoop loop;
    Outcome outcome = Outcome::Unavailable;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        switch (j->error()) {
        case QKeychain::NoError:
            outcome = Outcome::Done;
            break;
        case QKeychain::EntryNotFound:
            outcome = Outcome::NotFound;
            break;
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser:
            outcome = Outcome::Refused;
            break;
        default:
            qCInfo(lcSecrets) << "desktop secret store unavailable:" << j->errorString();
            outcome = Outcome::Unavailable;
            break;
        }
        finished = true;
        loop.quit();
    });
    bool timedOut = false;
    QTimer::singleShot(timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    job->start();
    // A job can finish inside start(); the loop is then skipped, since nothing would be left to
    // quit it.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Without an answer the outcome stays Unavailable, which sends the caller on to the file.
    if (timedOut && !finished) {
        qCInfo(lcSecrets) << "desktop secret store did not answer in time";
        return Outcome::Unavailable;
    }
    return outcome;
}

QString defaultFolder()
{
    // The location depends on the application and organisation names set on the application
    // object.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

SecretStore::SecretStore(const QString& service, const QString& folder, Backend backend,
                         std::chrono::milliseconds timeout)
    : m_service(service), m_folder(folder.isEmpty() ? defaultFolder() : folder), m_backend(backend),
      m_timeout(timeout)
{
}

bool SecretStore::store(const QString& key, const QString& secret)
{
    SecretFile file(m_folder);
    if (m_backend == Backend::Automatic) {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(secret);
        switch (runJob(job, m_timeout)) {
        case Outcome::Done:
            file.remove(m_service, key); // an older copy in the file is no longer wanted
            return true;
        case Outcome::Refused:
            // A refusal writes nothing to the file, so a denied secret does not land there
            // instead.
            return false;
        case Outcome::NotFound:
        case Outcome::Unavailable:
            break;
        }
    }
    return file.store(m_service, key, secret);
}

std::optional<QString> SecretStore::read(const QString& key)
{
    if (m_backend == Backend::Automatic) {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        std::optional<QString> value;
        QObject context; // cuts the connection when this call returns, even after a time-out
        QObject::connect(job, &QKeychain::Job::finished, &context, [&value](QKeychain::Job* j) {
            if (j->error() == QKeychain::NoError)
                value = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        });
        switch (runJob(job, m_timeout)) {
        case Outcome::Done:
            // value was set by the handler above, which fills it only when the job ended without
            // error.
            return value;
        case Outcome::Refused:
            return std::nullopt;
        case Outcome::NotFound:
        case Outcome::Unavailable:
            break;
        }
    }
    // NotFound also reads the file, so a secret written there while no keychain answered is still
    // found.
    return SecretFile(m_folder).read(m_service, key);
}

bool SecretStore::remove(const QString& key)
{
    bool ok = true;
    if (m_backend == Backend::Automatic) {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        // A missing entry or an absent keychain still counts as removed; only a refusal fails.
        ok = runJob(job, m_timeout) != Outcome::Refused;
    }
    // The file copy is removed even after a refusal, and the result reports failure if either side
    // failed.
    return SecretFile(m_folder).remove(m_service, key) && ok;
}

} // namespace sys
