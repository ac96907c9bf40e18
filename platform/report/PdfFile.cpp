#include "report/PdfFile.h"

#include "report/ReplacingFile.h"
#include "report/ReportError.h"

#include <QFile>
#include <QPdfWriter>

namespace report {

void writePdfFile(const QString& target, int resolution, const QString& title, const QString& creator,
                  const std::function<void(QPdfWriter&)>& paint)
{
    ReplacingFile out(target);
    QFile file(out.workName());
    // The writer gets our device: on its own it says nothing about a file it cannot write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(cannotWrite(target, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(resolution);
        writer.setTitle(title);
        writer.setCreator(creator);
        paint(writer);
    }
    const bool flushed = file.flush();
    if (!flushed || file.error() != QFileDevice::NoError)
        throw ReportError(cannotWrite(target, file.errorString()));
    file.close();
    out.commit();
}

} // namespace report
