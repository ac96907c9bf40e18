#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace zuk::test {

// Lays the widget out at the given size, renders it (offscreen) and writes it as a PNG file;
// missing folders are made. False when the file could not be written.
bool saveScreenshot(QWidget& widget, const QString& fileName, QSize size);

} // namespace zuk::test
