/*
 * Fetches one document with a GET inside a local event loop that ends when the reply finishes.
 * Four handlers can end it early: a refused redirect, a size over maxBytes, the timeout, and the
 * monitor's Cancel. Each one sets error and aborts the reply. Once the loop is over, the reason is
 * chosen in a fixed order: a set error first, then the HTTP status, then the reply's own error.
 * Only a reply with status 200 and no error gives a body.
 */
#include "update/Download.h"

#include "update/UpdateMonitor.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace update {

bool schemeAllowed(const QUrl& url, bool allowPlainHttp)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is compared lower-cased, and an address with no host is refused whatever its
    // scheme.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || (allowPlainHttp && scheme == QLatin1String("http")));
}

Download fetch(QNetworkAccessManager& network, const QUrl& url, std::chrono::milliseconds timeout,
               qint64 maxBytes, bool allowPlainHttp, UpdateMonitor* monitor)
{
    if (monitor && monitor->cancelled())
        return {std::nullopt, QString::fromLatin1(CancelledReason)};
    if (!schemeAllowed(url, allowPlainHttp))
        return {std::nullopt, QStringLiteral("not an https address: ") + url.toDisplayString()};

    QNetworkRequest request(url);
    // With this policy each redirect waits until redirectAllowed is emitted, which happens below
    // only for a target that passes the same scheme rule.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // A cached copy is never used, so a stale control file or package cannot be served.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The reply is deleted on every return path.
    std::unique_ptr<QNetworkReply> reply(network.get(request));

    QString error;
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (schemeAllowed(target, allowPlainHttp)) {
            emit reply->redirectAllowed();
        } else {
            error = QStringLiteral("redirected to a refused address: ") + target.toDisplayString();
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         // While the size is unknown, total is -1, so only the received count can
                         // trip the limit.
                         if (received > maxBytes || total > maxBytes) {
                             error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
                             reply->abort();
                         } else if (monitor) {
                             monitor->progress(received, total);
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timeout that has not fired yet is dropped when fetch
    // returns.
    QTimer::singleShot(timeout, &loop, [&] {
        error = QStringLiteral("no answer within %1 ms").arg(timeout.count());
        reply->abort();
    });
    // The person's Cancel is looked at a few times a second.
    QTimer cancelCheck;
    if (monitor) {
        QObject::connect(&cancelCheck, &QTimer::timeout, &loop, [&] {
            // An earlier reason, such as the timeout or the size, is kept rather than overwritten
            // by the cancel.
            if (monitor->cancelled() && error.isEmpty()) {
                error = QString::fromLatin1(CancelledReason);
                reply->abort();
            }
        });
        cancelCheck.start(50);
    }
    // Waiting is skipped if the reply has already finished, because the signal that quits the loop
    // would not come again.
    if (!reply->isFinished())
        loop.exec(monitor ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    cancelCheck.stop();

    // A cancellation is returned without the address, so callers can compare it with
    // CancelledReason.
    if (error == QLatin1String(CancelledReason))
        return {std::nullopt, error};
    if (!error.isEmpty())
        return {std::nullopt, error + QStringLiteral(" (") + url.toDisplayString() + QLatin1Char(')')};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP status came, for example on a failed connection; it passes here and
    // is refused below with the reply's own error text.
    if (status != 0 && status != 200)
        return {std::nullopt, QStringLiteral("HTTP status %1 for %2").arg(status).arg(url.toDisplayString())};
    if (reply->error() != QNetworkReply::NoError || status != 200)
        return {std::nullopt, reply->errorString()};
    QByteArray body = reply->readAll();
    // The finished body is checked against the limit again, independently of the progress counts.
    if (body.size() > maxBytes)
        return {std::nullopt, QStringLiteral("larger than %1 bytes").arg(maxBytes)};
    return {std::move(body), {}};
}

} // namespace update
