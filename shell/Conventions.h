#pragma once

// Conventions every writer of the shop database follows: time columns, client-made ids, trimming.

#include <QDateTime>
#include <QString>

namespace zuk {

// Characters up to U+0020 removed at both ends (QString::trimmed also takes other white space).
QString trimmed(const QString& text);

// Time columns (cdate, mdate, ...) hold Unix seconds of the local wall clock read as if it were UTC:
// 14:00 local time is stored as the Unix value of 14:00 UTC of that day. Seconds; milliseconds dropped.
qint64 toUnixLocalAsUtc(const QDateTime& moment);
// The local date and time a time column stands for.
QDateTime fromUnixLocalAsUtc(qint64 seconds);

// A client-made id: the server's UUID() answer with every '-' removed (32 hexadecimal digits).
QString clientIdFromUuid(const QString& uuid);
// A password salt: the first 16 characters of a client-made id.
QString saltFromUuid(const QString& uuid);

} // namespace zuk
