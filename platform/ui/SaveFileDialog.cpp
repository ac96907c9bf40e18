#include "ui/SaveFileDialog.h"

#include "ui/ModalRunner.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ui {

QString askSaveFileName(QWidget* owner, const SaveFileRequest& request)
{
    QFileDialog save(owner);
    save.setObjectName(request.objectName);
    if (!request.title.isEmpty())
        save.setWindowTitle(request.title);
    save.setOption(QFileDialog::DontUseNativeDialog); // answered through the runner in tests
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setNameFilter(request.nameFilter);
    if (!request.acceptLabel.isEmpty())
        save.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.proposedName.isEmpty())
        save.selectFile(request.proposedName);
    if (runModal(save) != QDialog::Accepted || save.selectedFiles().isEmpty())
        return {};
    const QString chosen = save.selectedFiles().constFirst();
    if (chosen.isEmpty() || QFileInfo(chosen).isDir())
        return {};
    return chosen;
}

} // namespace ui
