#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace zuk::test {

// Lays the widget out at the given size, renders it (offscreen) and writes it as a PNG file;
// missing folders are made. False when the file could not be written.
bool saveScreenshot(QWidget& widget, const QString& fileName, QSize size);

// The first page of a PDF as poppler renders it (pdftoppm), at dpi, written as a PNG file.
bool savePdfPage(const QString& pdf, const QString& fileName, int dpi);

} // namespace zuk::test
