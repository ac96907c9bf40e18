#pragma once

#include <QString>
#include <functional>

class QPdfWriter;

namespace report {

// A PDF file under target: paint draws onto the writer; the file is written beside the target and
// renamed over it (ReplacingFile.h). Throws ReportError naming the file and the cause; what paint
// throws (a cancel included) leaves the target as it was.
void writePdfFile(const QString& target, int resolution, const QString& title, const QString& creator,
                  const std::function<void(QPdfWriter&)>& paint);

} // namespace report
