#pragma once

// The printer and page of this session: Printer Setup chooses them, and every print of the session
// starts from them (the print dialog still lets the person change the printer for one print).

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace report {

class SessionPrinter
{
public:
    // The one of this run.
    static SessionPrinter& instance();

    // Empty: the system's default printer.
    QString printerName() const { return m_printerName; }
    // Set by Printer Setup; until then every report prints on its own page.
    bool pageChosen() const { return m_paper.has_value(); }
    QPageSize paper() const { return m_paper.value_or(QPageSize(QPageSize::A4)); }
    QPageLayout::Orientation orientation() const { return m_orientation; }

    void choose(const QString& printerName, const QPageSize& paper, QPageLayout::Orientation orientation);
    // Back to the system's printer and the reports' own pages.
    void reset();

    // A report's page with the chosen paper and orientation (its margins stay); unchanged while none
    // is chosen.
    QPageLayout pageFor(const QPageLayout& reportPage) const;

    // A printer for one print: the session's printer with the given page.
    void prepare(QPrinter& printer, const QPageLayout& page) const;
    // After a print dialog was accepted: the printer chosen there stays for the session.
    void remember(const QPrinter& printer);

private:
    QString m_printerName;
    std::optional<QPageSize> m_paper;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};

// Printer Setup: the printer, the paper and the orientation of the session.
class PrinterSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrinterSetupDialog(QWidget* parent = nullptr);

    QComboBox* cmbPrinter = nullptr;
    QComboBox* cmbPaper = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;

    // What the dialog shows, stored into the session.
    void apply() const;

private:
    void fillPapers();
};

// Shows Printer Setup through the modal-dialog runner; true when the person chose OK.
bool showPrinterSetup(QWidget* parent);

} // namespace report
