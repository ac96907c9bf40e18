#pragma once

#include <QString>

class QWidget;

namespace sys {
class Settings;
}

namespace ui {

// The kinds of file the program writes or reads; each has its file type's filter and its own
// remembered folder.
enum class FileKind
{
    Workbook, // "Excel workbook (*.xlsx)"
    Pdf,      // "PDF document (*.pdf)"
    Picture,  // JPEG when saved; any picture the program can read when opened
};

QString nameFilter(FileKind kind, bool forSaving = true);

// What the save dialog shows; objectName is how tests answer it through the modal-dialog runner.
// Every member has its default, so a request names only what it sets.
struct SaveFileRequest
{
    QString objectName{};
    FileKind kind = FileKind::Workbook;
    QString proposedName{};   // empty: no name proposed
    QString title{};          // empty: the dialog's own
    QString acceptLabel{};    // empty: the dialog's own
    bool addExtension = true; // false: the caller gives a bare name its own extension
};

// Asks where to save a file, in the folder last used for that kind of file (else the Documents
// folder), with the kind's filter; a name that does not end in the kind's extension gets it added
// (also "report v1.2"), and an existing file of the final name is replaced only after the overwrite
// question. Returns the chosen file, or an empty text when the person cancelled, declined the
// question or chose a folder.
QString askSaveFileName(QWidget* owner, const SaveFileRequest& request);

// The same for a file to read (an upload).
QString askOpenFileName(QWidget* owner, const SaveFileRequest& request);

// Where the last folder of each kind is kept: the logged-in user's settings. Without them nothing
// is remembered and every dialog starts in the Documents folder.
void rememberFoldersIn(sys::Settings* settings);
// Stops remembering in these settings (they are going away); another store stays.
void forgetFolderStore(const sys::Settings* settings);
// The folder the next dialog of that kind opens in.
QString startFolder(FileKind kind);

} // namespace ui
