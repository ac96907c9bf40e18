#pragma once

// The edition key and the editions settings file shipped beside the program.

#include "shell/Edition.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <stdexcept>

namespace zuk {

// The edition key: the program's file name as started (argv[0], without its folder), lower-cased,
// cut before its first ".exe".
QString editionKeyFromProgram(const QString& programPath);

// The edition's desktop entry, without ".desktop"; the package installs one by this name.
inline QString desktopEntryName(const QString& key)
{
    return QStringLiteral("vuskshop-") + key;
}

// "https://" + host + "/updates/" + key + ".INF"
QString updateControlFileUrl(const QString& host, const QString& key);

// The folder of the program as started (an edition's link; a bare name is looked up in PATH), then
// that of the executable it resolves to, each once.
QStringList programFolders(const QString& programPath, const QString& executableDir);

// The settings file, the first of: $ZUK_EDITIONS_FILE; editions.ini beside the program as started
// (an edition's link), then beside the executable it resolves to; VuskShop/editions.ini in the
// user's configuration folder ($XDG_CONFIG_HOME), then in the system's ($XDG_CONFIG_DIRS, else
// /etc/xdg). When none exists, the system's place, so that the error names where it belongs.
QString editionsFilePath(const QString& programPath, const QString& executableDir);

// A settings file that cannot be read or is malformed; the text names the file and the line.
class EditionsFileError : public std::runtime_error
{
public:
    explicit EditionsFileError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class EditionsFile
{
public:
    // Throws EditionsFileError.
    static EditionsFile load(const QString& fileName);
    static EditionsFile parse(const QByteArray& text, const QString& fileName);

    // The row of a key merged over [defaults]; a key without a section gets the defaults only.
    Edition edition(const QString& key) const;
    bool hasRow(const QString& key) const { return m_sections.contains(key); }
    // The edition's own update host and key, or else the default client's control file.
    UpdateChannel updateChannel(const QString& key) const;

    QString fallbackHost() const { return m_fallbackHost; }
    QString cipherKey() const { return m_cipherKey; }

private:
    struct Entry
    {
        QString value;
        int line = 0;
    };
    using Section = QMap<QString, Entry>;

    void validate(const QString& fileName);

    QHash<QString, Section> m_sections; // edition key -> its entries
    Section m_defaults;
    QString m_fallbackHost;
    QString m_cipherKey;
    QByteArray m_globalUpdateKey;
};

} // namespace zuk
