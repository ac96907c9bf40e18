#pragma once

#include <QString>

class QWidget;

namespace ui {

// Asks where to save a file, through the modal-dialog runner (tests answer it by its object name).
// Returns the chosen file, or an empty text when the person cancelled or chose a folder.
QString askSaveFileName(QWidget* owner, const QString& objectName, const QString& nameFilter);

} // namespace ui
