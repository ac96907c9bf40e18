/*
 * Helpers for the database conventions: trimming that drops only control characters and the blank,
 * the conversion between moments and time-column seconds, and ids and salts cut from UUID answers.
 */
#include "shell/Conventions.h"

#include <QTimeZone>

namespace zuk {

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

qint64 toUnixLocalAsUtc(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // The local date and time fields are read again as UTC, so the zone offset never enters the
    // stored value; fromUnixLocalAsUtc undoes this.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

QDateTime fromUnixLocalAsUtc(qint64 seconds)
{
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    return QDateTime(asUtc.date(), asUtc.time(), Qt::LocalTime);
}

QString clientIdFromUuid(const QString& uuid)
{
    QString id = uuid;
    id.remove(QLatin1Char('-'));
    return id;
}

QString saltFromUuid(const QString& uuid)
{
    return clientIdFromUuid(uuid).left(16);
}

} // namespace zuk
