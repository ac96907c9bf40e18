#include "report/ReportFiles.h"

#include "report/ReportError.h"
#include "sys/Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace report {

QString reportTimestamp(const QDateTime& at)
{
    return at.toString(QStringLiteral("dd-MM-yyyy HHmmss"));
}

QString reportTimestamp()
{
    return reportTimestamp(sys::now());
}

QString withExtension(const QString& fileName, const QString& extension)
{
    // Added, never put in place of a dot's tail: "report v1.2" is not "report v1".
    const QString suffix = QLatin1Char('.') + extension;
    if (fileName.endsWith(suffix, Qt::CaseInsensitive))
        return fileName.chopped(suffix.size()) + suffix;
    return fileName + suffix;
}

QString withTrailingSeparator(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString cleanFileName(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c)) ? QLatin1Char('_') : c;
    // "." and ".." would name a folder, not a file.
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

QString temporaryFolder()
{
    // One folder for the run; QTemporaryDir makes it with a random name and mode 0700 and removes it
    // with its contents when the program ends.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zuk-reports-XXXXXX"));
        if (!folder->isValid())
            throw ReportError(QStringLiteral("The temporary folder for reports cannot be made: %1")
                                  .arg(folder->errorString()));
    }
    return withTrailingSeparator(folder->path());
}

} // namespace report
