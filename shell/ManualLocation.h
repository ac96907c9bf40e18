#pragma once

// Where the help command finds the edition's manual.

#include <QString>
#include <QStringList>

namespace zuk {

// The first of key + ".PDF" (or ".pdf") in: the working folder, the program's folders (see
// programFolders), VuskShop/ and doc/vuskshop/ below each data folder ($XDG_DATA_HOME, then
// $XDG_DATA_DIRS), /usr/share/doc/vuskshop. Empty when there is none.
QString findManual(const QString& key, const QStringList& programFolders);

} // namespace zuk
