#include "Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace zuk::test {

bool saveScreenshot(QWidget& widget, const QString& fileName, QSize size)
{
    const bool wasVisible = widget.isVisible();
    widget.resize(size);
    if (!wasVisible) {
        // Shown for the layouts to settle, but not on any screen.
        widget.setAttribute(Qt::WA_DontShowOnScreen, true);
        widget.show();
    }
    QCoreApplication::processEvents();
    const QPixmap picture = widget.grab();
    if (!wasVisible) {
        widget.hide();
        widget.setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    return picture.save(fileName, "PNG");
}

} // namespace zuk::test
