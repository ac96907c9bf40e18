// The documents of the focused order: order confirmation, delivery note and pallet note.

#include "orders/TfrmOrders.h"

namespace zuk {

void TfrmOrders::btnOrderConfirmationClick() {}

void TfrmOrders::btnDeliveryNoteClick() {}

void TfrmOrders::btnPalletNoteClick() {}

} // namespace zuk
