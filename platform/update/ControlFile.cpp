#include "update/ControlFile.h"

#include <QHash>
#include <QList>
#include <sodium.h>

namespace update {

// The control file is UTF-8 text, one "name=value" a line:
//
//   # comment
//   version=1.60.0
//   package=vuskshop-1.60.0.run
//   signature=<base64 of the 64-byte Ed25519 signature>
//
// - version: the offered version, dotted whole numbers;
// - package: the installer's address, absolute or relative to the control file's own;
// - signature: a detached Ed25519 signature over the package's bytes, a line feed ("\n") and the
//   version text exactly as written here. Signing the version too means an older signed package
//   cannot be passed off as a newer one.
// Names are compared without regard to case; blanks around names and values are dropped; empty
// lines and lines starting with '#' are skipped; other names are ignored. A line without '=', a name
// given twice, or a missing or empty version, package or signature makes the file unusable.
std::optional<ControlFile> ControlFile::parse(const QByteArray& text, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<ControlFile> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    QHash<QString, QString> values;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("line %1 is not name=value").arg(i + 1));
        const QString name = line.left(eq).trimmed().toLower();
        if (values.contains(name))
            return fail(QStringLiteral("%1 is given twice").arg(name));
        values.insert(name, line.mid(eq + 1).trimmed());
    }

    ControlFile file;
    file.version = values.value(QStringLiteral("version"));
    file.package = values.value(QStringLiteral("package"));
    const QString signature = values.value(QStringLiteral("signature"));
    if (file.version.isEmpty() || file.package.isEmpty() || signature.isEmpty())
        return fail(QStringLiteral("version, package or signature is missing"));

    const auto decoded =
        QByteArray::fromBase64Encoding(signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return fail(QStringLiteral("the signature is not a base64 Ed25519 signature"));
    file.signature = decoded.decoded;
    return file;
}

} // namespace update
