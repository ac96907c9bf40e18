#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace update {

struct Download
{
    std::optional<QByteArray> body; // set on success
    QString error;                  // why not, otherwise
};

class UpdateMonitor;

// Fetches a whole document, waiting at most timeout and taking at most maxBytes. Only https, unless
// plain http is allowed (tests); a redirect must keep to the same rule. With a monitor, the progress
// goes to it and its Cancel ends the download.
Download fetch(QNetworkAccessManager& network, const QUrl& url, std::chrono::milliseconds timeout,
               qint64 maxBytes, bool allowPlainHttp, UpdateMonitor* monitor = nullptr);

inline constexpr const char* CancelledReason = "cancelled by the user";

bool schemeAllowed(const QUrl& url, bool allowPlainHttp);

} // namespace update
