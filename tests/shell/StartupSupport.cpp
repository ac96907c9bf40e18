/*
 * Sets up start-up tests against the test database. StartupSandbox redirects user-scope QSettings,
 * in both native and INI format, into a temporary folder. It writes an editions INI file there
 * whose edition section holds the test database name and account, and options() builds
 * StartupOptions that name that file, a secrets subfolder and file-only secret storage.
 * LoginScreenDriver polls the top-level widgets and runs its action once on the first waiting
 * splash form. The edition key is baked into the file when it is written, so setEditionKey must
 * come before a writeEditions or writeEditionsSection call for the file to match options().
 */
#include "StartupSupport.h"

#include "TestDatabase.h"
#include "shell/EditionConnection.h"
#include "shell/MainData.h"
#include "shell/SplashForm.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

namespace zuk::test {

// Copies host, user and password from db().address() and the database name from db(). The port is
// narrowed to int, as ConnectionSettings holds it.
ConnectionSettings testServerConnection()
{
    const ServerAddress a = db().address();
    ConnectionSettings s;
    s.server = a.host;
    s.port = int(a.port);
    s.database = db().name();
    s.user = a.user;
    s.password = a.password;
    return s;
}

StartupSandbox::StartupSandbox()
{
    // The editions file lives in the temporary folder, so it disappears with m_dir when the
    // sandbox is destroyed.
    m_editions = m_dir.filePath(QStringLiteral("editions.ini"));
    // QSettings::setPath is process-wide. From here on, every user-scope QSettings in this
    // process, native or INI, reads and writes under the sandbox's config folder rather than the
    // real user configuration.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_dir.filePath(QStringLiteral("config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    const ServerAddress a = db().address();
    // Writes a file for the default edition key straight away, so options() is usable without any
    // further call.
    writeEditions(a.host, int(a.port), a.password);
}

StartupSandbox::~StartupSandbox() = default;

void StartupSandbox::writeEditions(const QString& host, int port, const QString& password)
{
    const ServerAddress a = db().address();
    writeEditionsSection(QStringLiteral("Server = \"%1\"\nPort = %2\nPassword = \"%3\"\n")
                             .arg(host)
                             .arg(port ? port : int(a.port))
                             .arg(password));
}

void StartupSandbox::writeEditionsSection(const QString& lines)
{
    const ServerAddress a = db().address();
    QFile f(m_editions);
    // Truncate makes each call replace the whole file rather than add a second section. A failed
    // open throws rather than letting start-up read a stale or missing file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the editions file");
    // The multi-argument arg() fills %1, %2 and %3 by number, so %3, the section header, gets
    // m_key even though it appears first. The caller's lines are appended after Tls, so they
    // belong to the edition's section.
    const QString text = QStringLiteral("[global]\nFallbackHost = 127.0.0.1\nCipherKey = KOLVANZUKSHOPEN\n\n"
                                        "[%3]\nDatabase = \"%1\"\nUser = \"%2\"\nTls = off\n")
                             .arg(db().name(), a.user, m_key) +
                         lines;
    f.write(text.toUtf8());
}

StartupOptions StartupSandbox::options(const QStringList& arguments) const
{
    StartupOptions o;
    // The program path ends in the edition key, which is how start-up is told which edition
    // section to use.
    o.programPath = QStringLiteral("/opt/zuk/") + m_key;
    o.arguments = arguments;
    o.editionsFile = m_editions;
    o.secretFolder = secretFolder();
    // File-only secret storage keeps saved passwords under secretFolder() inside the sandbox.
    o.secretBackend = sys::SecretStore::Backend::FileOnly;
    return o;
}

struct LoginScreenDriver::Impl
{
    // Owned through m_impl, so the timer and its connection die with the driver and the lambda's
    // captured this cannot outlive it.
    QTimer timer;
};

LoginScreenDriver::LoginScreenDriver(std::function<void(TSplashForm&)> action)
    : m_impl(std::make_unique<Impl>())
{
    // Polls every 5 ms from the event loop, which start-up keeps running while it waits for the
    // login.
    m_impl->timer.setInterval(5);
    QObject::connect(&m_impl->timer, &QTimer::timeout, [this, action] {
        // m_ran stops a second run if a timeout was already queued when the action ran.
        if (m_ran)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* splash = qobject_cast<TSplashForm*>(w);
            // Only a splash form that reports waiting() is acted on. The timer is stopped and
            // m_ran set before the action, because the action may click Login and spin further
            // event loops.
            if (splash && splash->waiting()) {
                m_ran = true;
                m_impl->timer.stop();
                action(*splash);
                return;
            }
        }
    });
    m_impl->timer.start();
}

LoginScreenDriver::~LoginScreenDriver() = default;

void typeLogin(TSplashForm& splash, const QString& name, const QString& password)
{
    splash.UserNameEdit->setText(name);
    splash.PasswordEdit->setText(password);
    // click() emits clicked synchronously, so the login attempt starts before this returns.
    splash.btnLogin->click();
}

void connectToTestServer(TMainData& data)
{
    EditionConnectionRequest r;
    r.editionKey = QStringLiteral("kolvandemo");
    r.settings = testServerConnection();
    r.fallbackHost = QStringLiteral("127.0.0.1");
    r.fallbackPort = 2;
    // ASSERT_TRUE in a void helper only returns from this function on failure. The calling test
    // carries on unless it checks for a fatal failure.
    ASSERT_TRUE(connectForEdition(data.MyConnection, r).open);
}

} // namespace zuk::test
