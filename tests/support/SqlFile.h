#pragma once

#include <QString>
#include <QStringList>

namespace zuk::test {

// Splits an SQL file into statements the way the command-line client does: ';' ends a statement
// at the end of a line, and "DELIMITER x" lines change that terminator (for procedure bodies).
QStringList splitSqlScript(const QString& text);

// Reads a file of the project's sql/ folder; throws std::runtime_error when it cannot.
QString readSqlFile(const QString& fileName);

} // namespace zuk::test
