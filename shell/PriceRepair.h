#pragma once

// The repair that gives every product without a price row a price of 0.

namespace db {
class Connection;
class Query;
} // namespace db

namespace zuk {

// Gives each product the priceless query lists a price row of 0, all of them or none, and returns
// how many. Two repairs at once do not give one product two rows. Throws db::WorkFailed when it
// was not done or it is not known whether.
int addMissingPrices(db::Connection& connection, db::Query& priceless);

} // namespace zuk
