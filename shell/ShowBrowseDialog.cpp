#include "shell/SharedDialogs.h"
#include "sys/Seams.h"

#include <QUrl>

namespace zuk {

bool ShowBrowseDialog(QWidget* owner, const QString& url)
{
    // Only web pages go to the browser: no local files, no other handlers of the desktop.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty()) {
        ShowMessageDialog(owner, QStringLiteral("Sorry, this address cannot be opened: %1").arg(url));
        return false;
    }
    return sys::openUrl(address);
}

} // namespace zuk
