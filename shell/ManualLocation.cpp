#include "shell/ManualLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zuk {

QString findManual(const QString& key, const QStringList& programFolders)
{
    if (key.isEmpty())
        return {};
    QStringList folders{QDir::currentPath()};
    folders << programFolders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("VuskShop"))
                << QDir(data).filePath(QStringLiteral("doc/vuskshop"));
    folders << QStringLiteral("/usr/share/doc/vuskshop"); // where the package puts documents
    // The name as the original gives it first; a file system that tells case apart may hold either.
    const QStringList names{key + QStringLiteral(".PDF"), key + QStringLiteral(".pdf")};
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& name : names) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

} // namespace zuk
