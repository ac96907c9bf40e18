#pragma once

#include "CuttingProxy.h"
#include "TestConnection.h"
#include "db/Connection.h"

#include <memory>

namespace zuk::test {

// Settings for the code under test through the relay, reconnecting silently as the program does.
inline db::ConnectionSettings relayedSettings(const CuttingProxy& proxy)
{
    db::ConnectionSettings s = dbSettings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    s.socket.clear();
    s.compress = false; // the relay finds the COMMIT by its bytes
    return s;
}

// A cutting relay of its own to the test server and the code under test's open connection through
// it. restart() makes both anew, so a cut of one case does not reach into the next.
class RelayedServer
{
public:
    void restart()
    {
        const ServerAddress a = serverAddress();
        auto proxy = std::make_unique<CuttingProxy>(a.host.toUtf8(), a.port);
        auto connection = std::make_unique<db::Connection>(relayedSettings(*proxy));
        connection->setLostHandler([](const db::Error&) { return db::LostAction::ReconnectExecute; });
        connection->open();
        m_connection.reset(); // the old connection goes before the relay it runs through
        m_proxy = std::move(proxy);
        m_connection = std::move(connection);
    }

    CuttingProxy& proxy() { return *m_proxy; }
    db::Connection& connection() { return *m_connection; }

private:
    std::unique_ptr<CuttingProxy> m_proxy;
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace zuk::test
