#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace crash {

// Shows an error report, read-only, with a button that copies it for a message to the support desk.
class CrashReportDialog : public QDialog
{
    Q_OBJECT
public:
    CrashReportDialog(const QString& report, const QString& savedAs, QWidget* parent = nullptr);

    QPlainTextEdit* txtReport = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace crash
