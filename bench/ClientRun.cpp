/*
 * Times one run of the mariadb command-line client against the shared test database. The arguments
 * come from the database's address, the password goes through the environment, and the output is
 * thrown away. The clock covers process start and connection, and clientStartMs() measures that
 * share with a trivial query.
 */
#include "ClientRun.h"

#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace zuk::bench {

double clientRunMs(const QString& sql, bool compress)
{
    const zuk::test::ServerAddress a = zuk::test::TestDatabase::instance().address();
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("--batch"),
                     QStringLiteral("-h"),
                     a.host,
                     QStringLiteral("-P"),
                     QString::number(a.port),
                     QStringLiteral("-u"),
                     a.user,
                     zuk::test::TestDatabase::instance().name(),
                     QStringLiteral("-e"),
                     sql};
    // Inserting at index 1 keeps --no-defaults first, where the client requires it.
    if (compress)
        args.insert(1, QStringLiteral("--compress"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), a.password); // not on the command line
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QStringLiteral("/dev/null"));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), args);
    // Waits at most ten minutes. A timeout or a non-zero exit prints the client's stderr and gives
    // -1, which callers must tell apart from a time.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::printf("  mariadb client failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

double clientStartMs()
{
    return clientRunMs(QStringLiteral("SELECT 1"), true);
}

} // namespace zuk::bench
