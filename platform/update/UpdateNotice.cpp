#include "update/UpdateNotice.h"

#include <QCoreApplication>
#include <QPushButton>

namespace update {

UpdateNotice::UpdateNotice(const QString& title, QWidget* parent) : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("UpdateNotice"));
    setWindowTitle(title);
    setMinimumWidth(420);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    setCancelButton(cancel);
    setRange(0, 0); // moving bar until a size is known
}

void UpdateNotice::stage(const QString& text)
{
    setLabelText(text);
    setRange(0, 0);
    if (!isVisible())
        show();
    QCoreApplication::processEvents();
}

void UpdateNotice::progress(qint64 received, qint64 total)
{
    if (total <= 0) {
        setRange(0, 0);
        return;
    }
    // The bar counts kilobytes, so that large packages fit its int range.
    setRange(0, int(total / 1024) + 1);
    setValue(int(received / 1024));
}

} // namespace update
