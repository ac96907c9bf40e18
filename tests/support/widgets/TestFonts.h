#pragma once

#include <QString>
#include <gtest/gtest.h>

class QFont;

namespace zuk::test {

// A test that measures text names the face it was written for. The test fontconfig
// (tests/support/fonts.conf, set by ./dev test) resolves every family to the same face on every
// machine; elsewhere this says so instead of failing on a measurement.
::testing::AssertionResult setIn(const QFont& font, const QString& face);

} // namespace zuk::test
