#pragma once

namespace zuk {

// Asks for the statements the shop's first opening runs (its cards, their pictures, the cart, the
// selected total, the category tree and its counts) to be prepared on the connection's idle time,
// so that the session's first opening reads its first cards in as many round trips as a later one.
// Called once the user is logged in.
void prepareShopWhenIdle();

} // namespace zuk
