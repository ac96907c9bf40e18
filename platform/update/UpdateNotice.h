#pragma once

#include "update/UpdateMonitor.h"

#include <QProgressDialog>

namespace update {

// The notice that stands while the update looks for a new version and downloads it: what it does,
// how far the download is, and Cancel. Shown at once, before any other window of the program.
class UpdateNotice : public QProgressDialog, public UpdateMonitor
{
    Q_OBJECT
public:
    explicit UpdateNotice(const QString& title, QWidget* parent = nullptr);

    void stage(const QString& text) override;
    void progress(qint64 received, qint64 total) override;
    bool cancelled() const override { return wasCanceled(); }
};

} // namespace update
