/*
 * Checks that a font resolves to the face a test expects, and explains the test-font setup when it
 * does not.
 */
#include "TestFonts.h"

#include <QFont>
#include <QFontInfo>

namespace zuk::test {

::testing::AssertionResult setIn(const QFont& font, const QString& face)
{
    // QFontInfo reports the family the font system actually matched, which can differ from the
    // family requested.
    const QString actual = QFontInfo(font).family();
    if (actual == face)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text in \"" << font.family().toStdString() << "\" is set in \""
                                         << actual.toStdString() << "\", not in \"" << face.toStdString()
                                         << "\" as this test expects: run it under the test fonts "
                                            "(FONTCONFIG_FILE=tests/support/fonts.conf, "
                                            "as ./dev test does)";
}

} // namespace zuk::test
