/*
 * Checks three shell conventions: trimming removes only ASCII control characters and spaces, time
 * columns hold the local wall clock written as if it were UTC seconds and are read back as local
 * time, and client identifiers and salts are cut from the server's UUID text.
 */
#include "shell/Conventions.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace zuk;

TEST(Conventions, TrimRemovesControlCharactersAndBlanksOnly)
{
    struct Case
    {
        QString in, out;
    };
    // Each row pairs an input with the expected output. The no-break space and em space rows show
    // that Unicode blanks outside the ASCII range are kept, and both an all-blank and a null input
    // give a null QString.
    const Case cases[] = {
        {QStringLiteral("  abc  "), QStringLiteral("abc")},
        {QStringLiteral("\t\r\nabc\x01\x1f"), QStringLiteral("abc")},
        {QString(QChar(0)) + QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("\u00a0abc\u00a0"), QStringLiteral("\u00a0abc\u00a0")}, // no-break space stays
        {QStringLiteral("\u2003x"), QStringLiteral("\u2003x")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimmed(c.in), c.out) << qPrintable(c.in);
}

TEST(Conventions, TimeColumnsHoldTheLocalWallClockReadAsUtc)
{
    const QDate day(2024, 7, 1);
    const QTime at(14, 0);
    const QDateTime local(day, at, Qt::LocalTime);
    // The wall-clock fields are read as UTC, so 14:00 local is stored as the epoch second of 14:00
    // UTC on the same day, whatever zone the machine runs in.
    const qint64 stored = toUnixLocalAsUtc(local);
    EXPECT_EQ(stored, 1719842400); // 2024-07-01 14:00 UTC
    EXPECT_EQ(fromUnixLocalAsUtc(stored), local);
    // The value read back must carry Qt::LocalTime and not UTC; otherwise it would compare as a
    // different moment.
    EXPECT_EQ(fromUnixLocalAsUtc(stored).timeSpec(), Qt::LocalTime);

    // The same moment given in another zone is taken at its local wall clock.
    EXPECT_EQ(toUnixLocalAsUtc(local.toUTC()), stored);
    // Milliseconds are dropped, not rounded.
    EXPECT_EQ(toUnixLocalAsUtc(QDateTime(day, QTime(14, 0, 0, 999), Qt::LocalTime)), stored);

    // These expected values hold only under this zone's offsets, so the checks run only when TZ
    // names it.
    if (qgetenv("TZ") == "Europe/Amsterdam") {
        // Summer time: 12:00 UTC is 14:00 on the wall; winter: 12:00 UTC is 13:00.
        EXPECT_EQ(toUnixLocalAsUtc(QDateTime(day, QTime(12, 0), QTimeZone::utc())), 1719842400);
        // In winter, 12:00 UTC is 13:00 on the wall clock, so the stored value is the epoch second
        // of 13:00 UTC.
        EXPECT_EQ(toUnixLocalAsUtc(QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc())),
                  QDateTime(QDate(2024, 1, 15), QTime(13, 0), QTimeZone::utc()).toSecsSinceEpoch());
    }
}

TEST(Conventions, ClientMadeIdsAndSaltsComeFromTheServerUuid)
{
    // The four hyphens are removed to give a 32-digit id, and the salt is the first 16 characters
    // of that id.
    const QString uuid = QStringLiteral("6ccd780c-baba-1026-9564-5b8c656024db");
    EXPECT_EQ(clientIdFromUuid(uuid), QStringLiteral("6ccd780cbaba102695645b8c656024db"));
    EXPECT_EQ(clientIdFromUuid(uuid).size(), 32);
    EXPECT_EQ(saltFromUuid(uuid), QStringLiteral("6ccd780cbaba1026"));
}
