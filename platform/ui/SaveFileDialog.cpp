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

QString ask(QWidget* owner, const SaveFileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(request.objectName);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // answered through the runner in tests
    dialog.setAcceptMode(mode);
    const bool saving = mode == QFileDialog::AcceptSave;
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilter(request.kind, saving));
    if (saving && request.addExtension)
        dialog.setDefaultSuffix(defaultSuffix(request.kind));
    dialog.setDirectory(startFolder(request.kind));
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty() || QFileInfo(chosen).isDir())
        return {};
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
