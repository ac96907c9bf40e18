#pragma once

// The texts of checkout that need no widgets: the order text limits, the delivery lines as stored,
// the contact line and the messages the screen shows after (or instead of) creating an order.

#include <QString>
#include <QVariant>

namespace zuk::shop::CheckoutTexts {

// Widths of the order header's text columns; the screen's editors stop there, since the server
// refuses a longer value rather than cutting it.
inline constexpr int DeliveryLineWidth = 30;
inline constexpr int CustomerRefWidth = 250;
inline constexpr int CustomerNoteWidth = 250;
inline constexpr int PersonalMsgWidth = 250;
inline constexpr int SenderCommentWidth = 250;
inline constexpr int DeliveryInstrWidth = 250;

// At most width characters (UTF-16 code units are not split in the middle of a pair).
QString capped(const QString& text, int width);

// deliveryinstr: line 1, CR, line 2, CR, line 3 (a carriage return alone), each line capped at 30.
QString joinDeliveryLines(const QString& line1, const QString& line2, const QString& line3);

// The contact line of the delivery address: the title (empty when NULL), then each name that is not
// NULL after a blank, trimmed. Null QVariants stand for NULL.
QString contactLine(const QVariant& title, const QVariant& firstName, const QVariant& middleName,
                    const QVariant& lastName);

QString referenceNotUnique();
// The order id right-aligned in seven characters, padded with blanks on the left.
QString orderNumberText(qint64 orderId);
QString orderProcessed(qint64 orderId);
QString reservationMade(qint64 orderId);
QString stockChangedImmediately(const QString& company);
// When no order was written: the reason in plain words, and that the cart is as it was (or emptied).
QString noOrderPlaced(const QString& reason);

} // namespace zuk::shop::CheckoutTexts
