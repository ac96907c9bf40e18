#pragma once

// The definitions unit: small routines shared by several screens.

#include <QString>
#include <stdexcept>

namespace zuk {

// Raised for a Vigenère key that holds anything but the letters A to Z.
class VigenereKeyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The remainder of a divided by b in the range 0 to b - 1, also for a negative a. b must be above 0.
int ModPositive(int a, int b);

// Deciphers a Vigenère text over the 26 Latin letters in place. Case is kept; every other character
// stays as it is but still uses up its key position. The key must be upper-case letters A to Z.
void VigenereDecipher(QString& text, const QString& key);
// A deciphered copy of text.
QString VigenereDecipherStr(const QString& text, const QString& key);

// Size of the named file in bytes, from its attributes; -1 when they cannot be read.
qint64 FileSizeByName(const QString& fileName);

} // namespace zuk
