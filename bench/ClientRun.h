#pragma once

#include <QString>

namespace zuk::bench {

// Milliseconds the mariadb command-line client takes for the statements in batch mode, its output to
// /dev/null, on the test database (compressed as the program runs, or not); -1 when it fails. The
// client's own start-up and connection are inside the figure (clientStartMs() tells their share).
double clientRunMs(const QString& sql, bool compress = true);
double clientStartMs();

} // namespace zuk::bench
