/*
 * Covers helpers from the definitions header: a modulo whose result stays in 0 up to b minus 1,
 * Vigenère deciphering in a returning form and an in-place form that must agree and share the same
 * key check, and a file size lookup that returns -1 when there is no file to measure.
 */
#include "shell/Definitions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

TEST(Definitions, ModPositiveStaysInRangeForNegativeNumbers)
{
    struct Case
    {
        int a, b, r;
    };
    // Negative numbers wrap upward, for example -1 mod 26 gives 25 and -5 mod 3 gives 1, where the
    // C++ % operator would give -1 and -2.
    const Case cases[] = {{7, 26, 7},   {26, 26, 0},   {27, 26, 1}, {-1, 26, 25},
                          {-26, 26, 0}, {-27, 26, 25}, {0, 1, 0},   {-5, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ModPositive(c.a, c.b), c.r) << c.a << " mod " << c.b;
    // A zero divisor throws std::invalid_argument rather than dividing.
    EXPECT_THROW(ModPositive(1, 0), std::invalid_argument);
}

TEST(Definitions, VigenereKeepsCaseAndLetsOtherCharactersUseTheirKeyPosition)
{
    struct Case
    {
        const char* text;
        const char* key;
        const char* plain;
    };
    // Every character advances the key position, whether it is shifted or not. Only the letters
    // covered by these rows are shifted, and case is kept.
    const Case cases[] = {
        {"LXFOPVEFRNHR", "LEMON", "ATTACKATDAWN"}, // the textbook example
        {"lxfopvefrnhr", "LEMON", "attackatdawn"}, // lower case moves the same way
        {"LxFoPv", "LEMON", "AtTaCk"},
        {"A1A", "AB", "A1A"}, // positions 0 and 2 both take shift A
        {"1AA", "AB", "1ZA"}, // the digit used up position 0
        {"AA1", "AB", "AZ1"},
        {"Zz-9!", "B", "Yy-9!"},
        {"", "KEY", ""},
        {"\xc3\xa9"
         "B",
         "BB",
         "\xc3\xa9"
         "A"}, // a non-Latin letter stays and counts
    };
    // Each row is run through both the returning and the in-place form, so the two must give the
    // same text.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(VigenereDecipherStr(text, QString::fromLatin1(c.key)), QString::fromUtf8(c.plain))
            << c.text;
        QString inPlace = text;
        VigenereDecipher(inPlace, QString::fromLatin1(c.key));
        EXPECT_EQ(inPlace, QString::fromUtf8(c.plain));
    }
}

TEST(Definitions, AKeyWithAnythingButCapitalsIsRefused)
{
    // A lower-case letter, a digit, a space and a non-ASCII capital are all refused with the same
    // message.
    for (const char* key : {"LEMOn", "LEM0N", "LE MON", "ÄBC"}) {
        try {
            VigenereDecipherStr(QStringLiteral("ABC"), QString::fromUtf8(key));
            ADD_FAILURE() << key;
        } catch (const VigenereKeyError& e) {
            EXPECT_STREQ(e.what(), "Invalid character in Vigenère key.") << key;
        }
    }
    QString text = QStringLiteral("ABC");
    // An empty key is refused too, and the in-place form leaves the text untouched when it throws.
    EXPECT_THROW(VigenereDecipher(text, QString()), VigenereKeyError);
    EXPECT_EQ(text, QStringLiteral("ABC"));
}

TEST(Definitions, FileSizeByNameGivesBytesOrMinusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("sixteen.bin"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(16'000'001, 'x'));
    f.close();
    // The exact byte count is returned for a large file.
    EXPECT_EQ(FileSizeByName(name), 16'000'001);

    const QString empty = dir.filePath(QStringLiteral("empty"));
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    EXPECT_EQ(FileSizeByName(empty), 0);

    // A missing file and an empty name both give -1, which keeps them apart from the 0 of an
    // existing empty file.
    EXPECT_EQ(FileSizeByName(dir.filePath(QStringLiteral("missing"))), -1);
    EXPECT_EQ(FileSizeByName(QString()), -1);
}
