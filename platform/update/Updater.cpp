/*
 * Runs one update attempt in a fixed order. It checks the signature library, the public key and
 * the running version. It fetches and parses the control file, requires a newer offered version,
 * and downloads the package resolved against the control file's address. It verifies the
 * signature, saves the package in a private temporary folder and hands it to the launcher. Every
 * failure goes through noUpdate, which logs the reason and returns an unsuccessful result. stage()
 * writes to the log file and forwards the text to the monitor when one is set.
 */
#include "update/Updater.h"

#include "sys/Diagnostics.h"
#include "update/ControlFile.h"
#include "update/Download.h"
#include "update/UpdateMonitor.h"
#include "update/Version.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sodium.h>

ZUK_LOGGING_CATEGORY(lcUpdate, "zuk.update")

namespace update {
namespace {

// The control file is small text, so it is limited to 64 KiB.
constexpr qint64 kMaxControlFileBytes = 64 * 1024;

bool startDetached(const QString& program, const QString& workingFolder)
{
    // The program is started with no arguments, in the package's folder, and outlives this
    // process.
    return QProcess::startDetached(program, {}, workingFolder);
}

std::optional<QByteArray> decodePublicKey(const QString& text)
{
    // Blanks around the key are dropped and any base64 error rejects it, as does a length other
    // than an Ed25519 public key's.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    return decoded.decoded;
}

bool signatureHolds(const QByteArray& package, const QString& version, const QByteArray& signature,
                    const QByteArray& publicKey)
{
    // The signed message is the package bytes, a line feed and the version text, so a signature
    // for one version does not hold for another.
    const QByteArray message = package + '\n' + version.toUtf8();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace

QString packageFileName(const QUrl& packageUrl)
{
    // The name is decoded first, so an encoded blank becomes a real character and is then
    // replaced; for example, "my%20pkg.run" gives "my_pkg.run".
    QString name = packageUrl.fileName(QUrl::FullyDecoded);
    for (QChar& c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                           c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    // Leading dots are dropped, so the name cannot be "." or ".." or a hidden file; "..x" becomes
    // "x", and an all-dot or empty name falls back to "update-package".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("update-package") : name;
}

Updater::Updater(UpdateSettings settings) : m_settings(std::move(settings)), m_launcher(startDetached) {}

void Updater::setLauncher(Launcher launcher)
{
    // A null launcher restores the default of starting the package detached.
    m_launcher = launcher ? std::move(launcher) : startDetached;
}

UpdateResult Updater::noUpdate(const QString& reason) const
{
    qCInfo(lcUpdate).noquote() << "no update:" << reason;
    log(QStringLiteral("no update: ") + reason);
    // A failed result carries no package path.
    return {false, reason, {}};
}

void Updater::stage(const QString& text) const
{
    log(text);
    if (m_monitor)
        m_monitor->stage(text);
}

void Updater::log(const QString& line) const
{
    if (m_settings.logFile.isEmpty())
        return;
    // The log's folder is created on each write, and a log that cannot be opened is only reported
    // on the logging category, never stopping the update.
    QDir().mkpath(QFileInfo(m_settings.logFile).absolutePath());
    QFile file(m_settings.logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qCInfo(lcUpdate).noquote() << "the update log cannot be written:" << m_settings.logFile;
        return;
    }
    file.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                QStringLiteral("  ") + line + QLatin1Char('\n'))
                   .toUtf8());
}

UpdateResult Updater::run()
{
    // sodium_init returns a negative number only on failure; a repeated initialisation is not an
    // error.
    if (sodium_init() < 0)
        return noUpdate(QStringLiteral("the signature library did not start"));
    const auto publicKey = decodePublicKey(m_settings.publicKey);
    if (!publicKey)
        return noUpdate(QStringLiteral("no usable public key in the settings"));
    // Comparing the running version with itself yields nothing only when it is not dotted numbers,
    // so this only validates it.
    if (!compareVersions(m_settings.runningVersion, m_settings.runningVersion))
        return noUpdate(QStringLiteral("the running version is not dotted numbers: ") +
                        m_settings.runningVersion);

    QNetworkAccessManager network;
    const bool plain = m_settings.allowPlainHttpForTests;

    stage(QStringLiteral("Looking for a new version of the program..."));
    log(QStringLiteral("control file: ") + m_settings.controlFile.toDisplayString() +
        QStringLiteral(", running version ") + m_settings.runningVersion);
    const Download control =
        fetch(network, m_settings.controlFile, m_settings.controlTimeout, kMaxControlFileBytes, plain, m_monitor);
    if (!control.body)
        return noUpdate(QStringLiteral("control file not fetched: ") + control.error);
    QString why;
    const auto offer = ControlFile::parse(*control.body, &why);
    if (!offer)
        return noUpdate(QStringLiteral("control file unusable: ") + why);

    const auto order = compareVersions(offer->version, m_settings.runningVersion);
    if (!order)
        return noUpdate(QStringLiteral("offered version is not dotted numbers: ") + offer->version);
    // An offer equal to the running version counts as no update, just as an older one does.
    if (*order <= 0)
        return noUpdate(QStringLiteral("offered version %1 is not newer than %2")
                            .arg(offer->version, m_settings.runningVersion));

    const QUrl packageUrl = m_settings.controlFile.resolved(QUrl(offer->package));
    stage(QStringLiteral("Downloading version %1 of the program...").arg(offer->version));
    const Download package =
        fetch(network, packageUrl, m_settings.packageTimeout, m_settings.maxPackageBytes, plain, m_monitor);
    if (!package.body)
        return noUpdate(QStringLiteral("package not fetched: ") + package.error);
    stage(QStringLiteral("Checking the new version..."));
    // The signature is checked before anything touches the disk, so an unsigned package is never
    // saved or started.
    if (!signatureHolds(*package.body, offer->version, offer->signature, *publicKey))
        return noUpdate(QStringLiteral("package signature does not check out"));

    // fetch notices Cancel only while it waits, so a Cancel chosen during the check is caught
    // here.
    if (m_monitor && m_monitor->cancelled())
        return noUpdate(QString::fromLatin1(CancelledReason));

    // A folder of our own (only this user may enter it), left in place: the installer runs from it
    // after this program has ended.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("zuk-update-XXXXXX")));
    if (!folder.isValid())
        return noUpdate(QStringLiteral("no private folder for the package"));
    const QString path = folder.filePath(packageFileName(packageUrl));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it only on commit, so a short write leaves
    // no partial package under this name.
    if (!file.open(QIODevice::WriteOnly) || file.write(*package.body) != package.body->size() ||
        !file.commit())
        return noUpdate(QStringLiteral("package could not be saved"));
    // Only the owner may read, write and run the package, and it must be executable for the
    // launcher.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Until this succeeds, the folder is still set to be removed, so an early return deletes it
    // and the package with it.
    if (!m_launcher(path, folder.path()))
        return noUpdate(QStringLiteral("the package did not start: ") + path);
    folder.setAutoRemove(false);
    const QString what = QStringLiteral("update to %1 started: %2").arg(offer->version, path);
    qCInfo(lcUpdate).noquote() << what;
    log(what);
    // A successful result carries the saved package's path.
    return {true, what, path};
}

} // namespace update
