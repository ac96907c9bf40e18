#include "db/PrepareAhead.h"

#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Statement.h"

namespace db {

int prepareAhead(Connection& connection, const QStringList& statements)
{
    int prepared = 0;
    for (const QString& statement : statements) {
        const QByteArray text = sql::toPositional(statement).text.toUtf8();
        // Preparing changes nothing on the server, so it may run again after a reconnection.
        connection.run(Work::Read, statement, [&](Attempt& a) {
            Statement st(connection);
            if (st.prepareOnly(a, text, statement))
                ++prepared;
        });
    }
    return prepared;
}

} // namespace db
