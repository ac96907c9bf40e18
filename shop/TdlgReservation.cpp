/*
 * Asks until which date an order's reservation holds. The constructor builds three wrapped labels,
 * a date picker that starts at ReservationDates::defaultEndDate(now) and two buttons. "Make
 * reservation" passes the picker's value and the stored m_now to ReservationDates::confirm, which
 * either accepts the date or has the picker set back, with or without a message.
 * ShowReservationDialog reads the clock once and gives the same moment both to the dialog and to
 * ReservationDates::answer, which turns the outcome into the returned date.
 */
#include "shop/TdlgReservation.h"

#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/core/ReservationDates.h"
#include "sys/Seams.h"
#include "ui/Accessibility.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zuk {

namespace {

// Creates a word-wrapped label with the shop's label look; it is used for all three texts.
QLabel* wrappedLabel(const QString& name, const QString& text, QWidget* parent, const Look& look)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    applyLabelLook(*label, look);
    return label;
}

} // namespace

// m_now is kept so that every check compares against the same moment that set the picker's
// starting value, not a later clock reading.
TdlgReservation::TdlgReservation(QWidget* owner, const Look& look, const QDateTime& now)
    : BorderlessDialog(owner), m_now(now)
{
    setObjectName(QStringLiteral("dlgReservation"));
    setWindowTitle(QStringLiteral("Reservation"));
    applyGradient(*Panel, look);

    lblDisplay = wrappedLabel(
        QStringLiteral("lblDisplay"),
        QStringLiteral("Please select until which date you want to make this reservation."), Panel, look);
    QFont bold = shopFont(look, 15);
    bold.setBold(true);
    lblDisplay->setFont(bold);
    cxLabel1 = wrappedLabel(
        QStringLiteral("cxLabel1"),
        QStringLiteral(
            "The reservation will be automatically cancelled if this order is not shipped before this date."),
        Panel, look);

    DatePicker = new QDateTimeEdit(Panel);
    DatePicker->setObjectName(QStringLiteral("DatePicker"));
    DatePicker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DatePicker->setCalendarPopup(true);
    ui::nameCalendarPopup(DatePicker);
    // The picker cannot be moved outside this range of dates.
    DatePicker->setDateTimeRange(QDateTime(QDate(2019, 1, 1), QTime(0, 0)),
                                 QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59)));
    DatePicker->setFont(shopFont(look, 15));
    DatePicker->setMinimumWidth(170);
    DatePicker->setDateTime(shop::ReservationDates::defaultEndDate(now));

    cxLabel2 = wrappedLabel(
        QStringLiteral("cxLabel2"),
        QStringLiteral("If you did not mean to make a reservation press cancel and select Ship Order"), Panel,
        look);

    btnReservation = new ui::ThemedButton(QStringLiteral("Make reservation"), Panel);
    btnReservation->setObjectName(QStringLiteral("btnReservation"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel (returns to overview)"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (ui::ThemedButton* b : {btnReservation, btnCancel}) {
        applyButtonLook(*b, look);
        b->setMinimumHeight(30);
    }
    // Enter in the dialog presses "Make reservation", so it goes through the date checks and does
    // not close the dialog directly.
    btnReservation->setDefault(true);
    connect(btnReservation, &QPushButton::clicked, this, &TdlgReservation::btnReservationClick);
    // A cancel rejects the dialog, which ShowReservationDialog passes on to answer() as not
    // confirmed.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* picker = new QHBoxLayout;
    picker->addStretch();
    picker->addWidget(DatePicker);
    picker->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReservation);
    buttons->addStretch();
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(lblDisplay);
    layout->addWidget(cxLabel1);
    layout->addLayout(picker);
    layout->addWidget(cxLabel2);
    layout->addStretch();
    layout->addLayout(buttons);

    fitToWidth(DesignWidth, DesignHeight);
}

// Only an accepted date closes the dialog. A refused past date shows the message and then sets the
// picker back; SetBack only sets the picker back. In both of those cases the dialog stays open.
void TdlgReservation::btnReservationClick()
{
    using namespace shop::ReservationDates;
    const Check check = confirm(DatePicker->dateTime(), m_now);
    switch (check.verdict) {
    case Verdict::Accepted:
        accept();
        return;
    case Verdict::RefusedInPast:
        ShowMessageDialog(this, pastMessage());
        DatePicker->setDateTime(check.picker);
        return;
    case Verdict::SetBack:
        DatePicker->setDateTime(check.picker);
        return;
    }
}

QDateTime ShowReservationDialog(QWidget* owner)
{
    const QDateTime now = sys::now();
    TdlgReservation dialog(owner, currentLook(), now);
    const bool confirmed = ui::runModal(dialog) == QDialog::Accepted;
    // The dialog still exists on the stack at this point, so its picker can be read after the
    // modal run has ended.
    return shop::ReservationDates::answer(confirmed, dialog.DatePicker->dateTime(), now);
}

} // namespace zuk
