#include "ui/SaveFileDialog.h"

#include "sys/Settings.h"
#include "ui/ModalRunner.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace ui {

namespace {

sys::Settings* g_folders = nullptr;

QString settingName(FileKind kind)
{
    switch (kind) {
    case FileKind::Workbook:
        return QStringLiteral("LastFolder/Workbook");
    case FileKind::Pdf:
        return QStringLiteral("LastFolder/Pdf");
    case FileKind::Picture:
        return QStringLiteral("LastFolder/Picture");
    }
    return {};
}

QString defaultSuffix(FileKind kind)
{
    switch (kind) {
    case FileKind::Workbook:
        return QStringLiteral("xlsx");
    case FileKind::Pdf:
        return QStringLiteral("pdf");
    case FileKind::Picture:
        return QStringLiteral("jpg");
    }
    return {};
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The name ending in the kind's suffix: kept as typed when it ends so in any letter case ("a.XLSX"),
// else with the suffix added.
QString withSuffix(const QString& name, FileKind kind)
{
    const QString suffix = QLatin1Char('.') + defaultSuffix(kind);
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

bool confirmReplace(QWidget* owner, const QString& file)
{
    // Qt's own wording, as its dialog asks for a name it sees.
    return runMessageBox(owner, QMessageBox::Warning, QStringLiteral("Save As"),
                         QStringLiteral("%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(file).fileName()),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void tellFolder(QWidget* owner, const QString& folder)
{
    runMessageBox(owner, QMessageBox::Warning, QStringLiteral("Save As"),
                  QStringLiteral("%1 is a folder.\nChoose another name to save under.")
                      .arg(QFileInfo(folder).fileName()),
                  QMessageBox::Ok, QMessageBox::Ok);
}

QString ask(QWidget* owner, const SaveFileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(request.objectName);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // The desktop's own dialog (portal or native) for a person; Qt's widget dialog when a test
    // answers it through the runner, which needs its controls.
    dialog.setOption(QFileDialog::DontUseNativeDialog, hasModalResponder());
    dialog.setAcceptMode(mode);
    const bool saving = mode == QFileDialog::AcceptSave;
    dialog.setOption(QFileDialog::DontConfirmOverwrite, saving); // asked below, of the final name
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilter(request.kind, saving));
    if (saving && request.addExtension)
        dialog.setDefaultSuffix(defaultSuffix(request.kind));
    dialog.setDirectory(startFolder(request.kind));
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.proposedName.isEmpty())
        dialog.selectFile(saving && request.addExtension ? withSuffix(request.proposedName, request.kind)
                                                         : request.proposedName);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty() || (!saving && QFileInfo(chosen).isDir()))
        return {};
    if (saving) {
        // The dialog adds its suffix only to a name without a dot; "report v1.2" gets it too. The
        // question is asked here, of the final name, whichever dialog the desktop gave.
        if (request.addExtension)
            chosen = withSuffix(chosen, request.kind);
        // A folder cannot be replaced by a file; saying nothing would look like a save.
        if (QFileInfo(chosen).isDir()) {
            tellFolder(owner, chosen);
            return {};
        }
        if (QFileInfo::exists(chosen) && !confirmReplace(owner, chosen))
            return {};
    }
    if (g_folders) {
        g_folders->setValue(settingName(request.kind), QFileInfo(chosen).absolutePath());
        g_folders->sync();
    }
    return chosen;
}

} // namespace

QString nameFilter(FileKind kind, bool forSaving)
{
    switch (kind) {
    case FileKind::Workbook:
        return QStringLiteral("Excel workbook (*.xlsx)");
    case FileKind::Pdf:
        return QStringLiteral("PDF document (*.pdf)");
    case FileKind::Picture: {
        if (forSaving)
            return QStringLiteral("JPEG picture (*.jpg *.jpeg)");
        QStringList patterns;
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(f);
        return QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    }
    return {};
}

QString askSaveFileName(QWidget* owner, const SaveFileRequest& request)
{
    return ask(owner, request, QFileDialog::AcceptSave);
}

QString askOpenFileName(QWidget* owner, const SaveFileRequest& request)
{
    return ask(owner, request, QFileDialog::AcceptOpen);
}

void rememberFoldersIn(sys::Settings* settings)
{
    g_folders = settings;
}

void forgetFolderStore(const sys::Settings* settings)
{
    if (g_folders == settings)
        g_folders = nullptr;
}

QString startFolder(FileKind kind)
{
    if (g_folders) {
        const QString last = g_folders->stringValue(settingName(kind));
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
    }
    return documentsFolder();
}

} // namespace ui
