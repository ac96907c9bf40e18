#pragma once

#include "shell/BorderlessDialog.h"

#include <QDateTime>

class QDateTimeEdit;
class QLabel;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// Asks until which date a reservation holds. The picker keeps the time of day of the value it was
// given, so that a reset to today (midnight) can be told apart from a real answer.
class TdlgReservation : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgReservation(QWidget* owner, const Look& look, const QDateTime& now);

    QLabel* lblDisplay;
    QLabel* cxLabel1;
    QDateTimeEdit* DatePicker;
    QLabel* cxLabel2;
    ui::ThemedButton* btnReservation;
    ui::ThemedButton* btnCancel;

    static constexpr int DesignWidth = 520;
    static constexpr int DesignHeight = 250;

    // Closes with OK only for a date from today up to a year ahead; otherwise the picker is reset
    // and the dialog stays open.
    void btnReservationClick();

private:
    QDateTime m_now;
};

// The reservation's end date, or today at midnight when the user cancels (which means: make none).
// The clock is sys::now().
QDateTime ShowReservationDialog(QWidget* owner);

} // namespace zuk
