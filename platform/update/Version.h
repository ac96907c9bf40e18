#pragma once

#include <QString>
#include <optional>

namespace update {

// Compares dotted versions number by number ("1.10" is newer than "1.9"; a missing part counts as
// 0, so "1.6" equals "1.6.0"): negative, 0 or positive as a is older, equal or newer than b.
// Nothing when either is not dotted whole numbers.
std::optional<int> compareVersions(const QString& a, const QString& b);

} // namespace update
