/*
 * Builds the window that shows an error report. An intro label names the saved file, with native
 * separators, when a path is given. The report text sits in a read-only, fixed-width editor that
 * does not wrap lines. Copy and Close buttons sit at the bottom right. The widgets are public
 * members with object names, so callers can reach them. Copy puts the editor's whole text on the
 * system clipboard. Close accepts the dialog and is the default button, so Enter closes it.
 */
#include "crash/CrashReportDialog.h"

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace crash {

CrashReportDialog::CrashReportDialog(const QString& report, const QString& savedAs, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CrashReportDialog"));
    setWindowTitle(tr("Program error"));
    resize(620, 380);

    auto* layout = new QVBoxLayout(this);
    // With an empty savedAs the sentence about the saved file is left out, so no empty path is
    // named.
    auto* intro =
        new QLabel(savedAs.isEmpty() ? tr("The program met an error. Please pass this report on to support.")
                                     : tr("The program met an error. Please pass this report on to support. "
                                          "It was also saved as %1.")
                                           .arg(QDir::toNativeSeparators(savedAs)),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    txtReport = new QPlainTextEdit(report, this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setReadOnly(true);
    // NoWrap keeps each report line, such as the System line with kernel type and version, on one
    // row, so the aligned labels stay lined up.
    txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); // keeps the columns
    intro->setBuddy(txtReport);
    layout->addWidget(txtReport, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCopy = new QPushButton(tr("Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(txtReport->toPlainText()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace crash
