/*
 * Serves the documents registered by path on a loopback port picked by the system. It answers once
 * a request's header block has fully arrived, then closes the connection. Unknown paths get a 404.
 * Each answered request is counted for its path. In silent mode requests are only buffered, so the
 * client waits until it gives up.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system choose a free port; url() reads it back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Owned by the server, so sockets still open are freed with it.
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        }
    });
}

QUrl TestHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void TestHttpServer::answer(QTcpSocket* socket)
{
    // The request so far is kept on the socket until its head is complete.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || m_silent)
        return;
    // The path is the second word of the request line, e.g. "/a" in "GET /a HTTP/1.1".
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
    ++m_requests[path];

    const auto it = m_documents.constFind(path);
    const QByteArray body = it != m_documents.constEnd() ? *it : QByteArray("not here");
    const QByteArray status = it != m_documents.constEnd() ? "200 OK" : "404 Not Found";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
