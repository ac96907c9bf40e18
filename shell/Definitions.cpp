/*
 * Small shared routines: a remainder that is never negative, Vigenère deciphering built on it, and
 * a file size read from the file's attributes.
 */
#include "shell/Definitions.h"

#include <QFileInfo>

namespace zuk {

int ModPositive(int a, int b)
{
    if (b <= 0)
        throw std::invalid_argument("ModPositive needs a divisor above 0");
    const int r = a % b;
    // C++ division truncates toward zero, so -3 % 26 is -3; adding 26 gives 23.
    return r < 0 ? r + b : r;
}

void VigenereDecipher(QString& text, const QString& key)
{
    // The program always passes a key; an empty one would leave no shift to apply.
    if (key.isEmpty())
        throw VigenereKeyError("The Vigenère key is empty.");
    // The whole key is checked before any character changes, so a rejected key leaves the text as
    // it was.
    for (const QChar c : key) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            throw VigenereKeyError("Invalid character in Vigenère key.");
    }
    for (qsizetype j = 0; j < text.size(); ++j) {
        const QChar c = text.at(j);
        // j counts every character, letter or not. With key "B" the shift is 1, so "B" becomes "A"
        // and "a" becomes "z".
        const int shift = key.at(j % key.size()).unicode() - 'A';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            text[j] = QChar(ModPositive(c.unicode() - 'A' - shift, 26) + 'A');
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            text[j] = QChar(ModPositive(c.unicode() - 'a' - shift, 26) + 'a');
    }
}

QString VigenereDecipherStr(const QString& text, const QString& key)
{
    QString copy = text;
    VigenereDecipher(copy, key);
    return copy;
}

qint64 FileSizeByName(const QString& fileName)
{
    // An empty name gives -1 without asking the file system.
    if (fileName.isEmpty())
        return -1;
    const QFileInfo info(fileName);
    return info.exists() ? info.size() : -1;
}

} // namespace zuk
