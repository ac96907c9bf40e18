#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP/1.0-style server on the loopback address that serves fixed documents by path, for
// the update tests. Silent mode accepts connections and never answers (for time-outs).
class TestHttpServer : public QObject
{
public:
    TestHttpServer();

    QUrl url(const QString& path) const;
    void setDocument(const QString& path, const QByteArray& body) { m_documents.insert(path, body); }
    void setSilent(bool silent) { m_silent = silent; }
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_documents;
    QHash<QString, int> m_requests;
    bool m_silent = false;
};
