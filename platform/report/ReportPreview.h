#pragma once

// The preview of a laid-out report: one page at a time, zoomed to the page width or to the whole
// page, with saving to a PDF file and printing through Qt's print dialog. It runs through the
// modal-dialog runner, like every dialog, so tests answer it by script.

#include "report/ReportLayout.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    enum class Zoom
    {
        PageWidth,
        WholePage,
    };

    ReportPreview(ReportLayout layout, Zoom zoom, QWidget* parent = nullptr);

    const ReportLayout& layout() const { return m_layout; }
    int page() const { return m_page; } // 0-based
    void showPage(int page);
    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);
    // What the page image is drawn at, in dots per inch.
    double dotsPerInch() const;

    // "Save as PDF": the save dialog (through the runner), then the file; returns the file written,
    // empty when the user cancelled or the file could not be written (the user is told).
    QString saveAsPdf();
    // "Print": the print dialog (through the runner), then the printer chosen; false when cancelled.
    bool print();

    QPushButton* btnSavePdf;
    QPushButton* btnPrint;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnZoom;
    QPushButton* btnClose;
    QLabel* lblPage;
    QLabel* lblPaper; // the paper of a fixed form
    QScrollArea* scroll;
    QLabel* pageView;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    ReportLayout m_layout;
    Zoom m_zoom;
    int m_page = 0;
};

// Shows the report in its preview, maximised, until the user closes it.
void showPreview(const ReportLayout& layout, ReportPreview::Zoom zoom, QWidget* parent);

} // namespace report
