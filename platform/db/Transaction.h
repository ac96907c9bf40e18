#pragma once

namespace db {

class Connection;

// Scope guard: the transaction is rolled back unless commit() was called.
//   db::Transaction t(conn); ...statements...; t.commit();
// A scope inside another joins it; a transaction cut by a lost connection cannot commit (commit throws).
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace db
