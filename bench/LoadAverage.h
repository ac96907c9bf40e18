#pragma once

#include <QFile>
#include <QString>

namespace zuk::bench {

// The one-minute load average, to read the figures by: the machine may be shared.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll().split(' ').value(0));
}

} // namespace zuk::bench
