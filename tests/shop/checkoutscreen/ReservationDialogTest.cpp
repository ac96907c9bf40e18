// The reservation dialog's dates, answered through the runner with a pinned clock.

#include "DialogResponder.h"
#include "shell/SharedDialogs.h"
#include "shop/TdlgReservation.h"
#include "shop/core/ReservationDates.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <gtest/gtest.h>

using namespace zuk;
using zuk::test::DialogResponder;

namespace {

// The pinned clock's time; every expected date in the table is counted from it, so the cases hold
// on any day the test runs.
const QDateTime Now(QDate(2026, 3, 10), QTime(14, 25, 0));

// One row of the table: what is picked, and what the dialog and the caller make of it.
struct DateCase
{
    const char* name;
    QDateTime picked;     // invalid: leave the default
    bool refused;         // the past message shows and the picker goes to today
    QDateTime afterFirst; // the picker after the first "Make reservation"
    bool confirmAgain;    // confirm once more after a reset
    QDateTime answer;     // what ShowReservationDialog returns
    bool reserves;        // the caller makes a reservation
};

} // namespace

TEST(ReservationDialog, DateTable)
{
    const QDateTime today(Now.date(), QTime(0, 0));
    // In "400 days", Now plus 400 lies past a year, so the first click sets the picker to Now's
    // date plus 365 at midnight and keeps the dialog open; the second click returns that. "past"
    // ends on today at midnight, which reserves nothing, while Now itself does.
    const DateCase cases[] = {
        {"default", {}, false, Now.addDays(90), false, Now.addDays(90), true},
        {"today with its time", Now, false, Now, false, Now, true},
        {"a year ahead", Now.addDays(365), false, Now.addDays(365), false, Now.addDays(365), true},
        {"past", Now.addDays(-1), true, today, true, today, false},
        {"400 days", Now.addDays(400), false, QDateTime(Now.date().addDays(365), QTime(0, 0)), true,
         QDateTime(Now.date().addDays(365), QTime(0, 0)), true},
    };
    // Installed before the loop, so ShowReservationDialog and makesReservation both read the same
    // Now.
    sys::Seams::setClock([] { return Now; });
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogResponder answers;
        QDateTime afterFirst;
        // Runs while the dialog is open; afterFirst is captured by reference so the checks after
        // ShowReservationDialog returns see the picker as the first click left it.
        answers.expect("dlgReservation", [&](QDialog& d) {
            auto& dlg = static_cast<TdlgReservation&>(d);
            EXPECT_EQ(dlg.windowTitle(), "Reservation");
            EXPECT_EQ(dlg.DatePicker->displayFormat(), "dd/MM/yyyy");
            // Every case opens on the default, 90 days ahead.
            EXPECT_EQ(dlg.DatePicker->dateTime(), Now.addDays(90));
            if (c.picked.isValid())
                dlg.DatePicker->setDateTime(c.picked);
            DialogResponder::clickButton(dlg, "Make reservation");
            afterFirst = dlg.DatePicker->dateTime();
            // After a reset the result is still 0, so a second click, found here by object name,
            // closes the dialog.
            if (c.confirmAgain) {
                EXPECT_EQ(dlg.result(), 0); // still open
                DialogResponder::clickButton(dlg, "btnReservation");
            }
            return dlg.result();
        });
        // The refused case also meets the past message, answered with OK; pending() below proves
        // it showed.
        if (c.refused)
            answers.expect("dlgMessage", mrOk);
        const QDateTime answer = ShowReservationDialog(nullptr);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(afterFirst, c.afterFirst);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(shop::ReservationDates::makesReservation(answer, Now), c.reserves);
        if (c.refused) {
            EXPECT_EQ(answers.texts().last(), "Reservations can not be made in the past..");
        }
    }

    // "Cancel (returns to overview)" answers today: no reservation.
    DialogResponder answers;
    answers.expect("dlgReservation", [](QDialog& d) {
        return DialogResponder::clickButton(d, "Cancel (returns to overview)");
    });
    const QDateTime answer = ShowReservationDialog(nullptr);
    EXPECT_EQ(answer, today);
    EXPECT_FALSE(shop::ReservationDates::makesReservation(answer, Now));
    // Removes the pinned clock so later tests see the real one.
    sys::Seams::reset();
}
