#pragma once

#include <QString>

class QWidget;

namespace ui {

// What the save dialog shows; objectName is how tests answer it through the modal-dialog runner.
struct SaveFileRequest
{
    QString objectName;
    QString nameFilter;
    QString proposedName; // empty: no name proposed
    QString title;        // empty: the dialog's own
    QString acceptLabel;  // empty: the dialog's own
};

// Asks where to save a file. Returns the chosen file, or an empty text when the person cancelled or
// chose a folder.
QString askSaveFileName(QWidget* owner, const SaveFileRequest& request);

} // namespace ui
