/*
 * Writes images for tests. saveScreenshot lays out a widget at a given size, renders it off-screen
 * if it was hidden, restores its visibility and saves a PNG. savePdfPage has the external pdftoppm
 * tool render a PDF's first page. Both make the target folder first and report success as a bool.
 */
#include "Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

namespace zuk::test {

bool saveScreenshot(QWidget& widget, const QString& fileName, QSize size)
{
    // Only a widget that starts out hidden is shown and later hidden again, so a visible widget
    // stays as it was.
    const bool wasVisible = widget.isVisible();
    widget.resize(size);
    if (!wasVisible) {
        // Shown for the layouts to settle, but not on any screen.
        widget.setAttribute(Qt::WA_DontShowOnScreen, true);
        widget.show();
    }
    // Pending layout and resize events are handled here, so the grab sees the settled widget.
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

bool savePdfPage(const QString& pdf, const QString& fileName, int dpi)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QString base = fileName;
    if (base.endsWith(QLatin1String(".png")))
        base.chop(4); // pdftoppm adds it
    QProcess pdftoppm;
    // "-f 1 -l 1" limits rendering to page one, and -singlefile writes base.png without a
    // page-number suffix.
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    // This waits up to two minutes; a timeout, a crash or a nonzero exit code all give false.
    return pdftoppm.waitForFinished(120000) && pdftoppm.exitStatus() == QProcess::NormalExit &&
           pdftoppm.exitCode() == 0;
}

} // namespace zuk::test
