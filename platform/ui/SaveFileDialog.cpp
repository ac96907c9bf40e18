#include "ui/SaveFileDialog.h"

#include "ui/ModalRunner.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ui {

QString askSaveFileName(QWidget* owner, const QString& objectName, const QString& nameFilter)
{
    QFileDialog save(owner);
    save.setObjectName(objectName);
    save.setOption(QFileDialog::DontUseNativeDialog); // answered through the runner in tests
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setNameFilter(nameFilter);
    if (runModal(save) != QDialog::Accepted || save.selectedFiles().isEmpty())
        return {};
    const QString chosen = save.selectedFiles().constFirst();
    if (chosen.isEmpty() || QFileInfo(chosen).isDir())
        return {};
    return chosen;
}

} // namespace ui
