#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace update {

// What an update control file offers: a version, the address of its package, and the package's
// signature.
struct ControlFile
{
    QString version;
    QString package;      // as written: absolute, or relative to the control file's address
    QByteArray signature; // raw bytes of the Ed25519 signature

    // Nothing when the text is not a usable control file; error then says why.
    static std::optional<ControlFile> parse(const QByteArray& text, QString* error = nullptr);
};

} // namespace update
