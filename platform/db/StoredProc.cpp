/*
 * Calls a server procedure by name in two stages. The first reads its parameter list from
 * information_schema once per name and keeps it until the name changes. The second runs a CALL in
 * which IN parameters are bound placeholders and OUT and INOUT ones go through numbered session
 * variables. One hash keyed by the lower-cased name holds both the values given by setParam and
 * those written back by execute. paramNames and execute each call describe first, so the list is
 * read on first use.
 */
#include "db/StoredProc.h"

#include "db/CellCodec.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowStore.h"
#include "db/SqlHelpers.h"
#include "db/Statement.h"

namespace db {

StoredProc::StoredProc(Connection& connection, QObject* parent) : QObject(parent), m_connection(connection) {}

void StoredProc::setProcedureName(const QString& name)
{
    // Clearing the flag makes the next describe read the list again for the new name.
    m_name = name;
    m_described = false;
    m_declared.clear();
}

void StoredProc::setParam(const QString& name, const QVariant& value)
{
    // Lower-casing here, in param and in execute makes "Qty" and "qty" the same parameter.
    m_values.insert(name.toLower(), value);
}

QVariant StoredProc::param(const QString& name) const
{
    return m_values.value(name.toLower());
}

QStringList StoredProc::paramNames()
{
    describe();
    QStringList names;
    for (const Param& p : m_declared)
        names << p.name;
    return names;
}

void StoredProc::describe()
{
    if (m_described)
        return;
    if (m_name.isEmpty())
        throw Error::usage(QStringLiteral("%1: no procedure name").arg(objectName()));
    // "shop.p" gives schema "shop" and name "p"; a plain "p" gives an empty schema, bound below as
    // NULL so that COALESCE falls back to DATABASE().
    const QString schemaPart =
        m_name.contains(QLatin1Char('.')) ? m_name.section(QLatin1Char('.'), 0, 0) : QString();
    const QString procPart = m_name.section(QLatin1Char('.'), -1);
    const QString sql =
        QStringLiteral("SELECT PARAMETER_NAME, PARAMETER_MODE FROM information_schema.PARAMETERS "
                       "WHERE SPECIFIC_SCHEMA = COALESCE(?, DATABASE()) AND SPECIFIC_NAME = ? AND "
                       "ROUTINE_TYPE = 'PROCEDURE' "
                       "AND ORDINAL_POSITION > 0 ORDER BY ORDINAL_POSITION");
    FieldList fields;
    RowStore rows;
    m_connection.run(Work::Read, sql, [&](Attempt& a) {
        Statement st(m_connection);
        st.prepare(a, sql.toUtf8(), sql);
        st.execute(a, {schemaPart.isEmpty() ? QVariant() : QVariant(schemaPart), procPart});
        st.fetchAll(fields, rows);
        st.drain();
    });
    // A name the server has no parameters for leaves the list empty, and the CALL is then built
    // with no arguments.
    m_declared.clear();
    for (qsizetype r = 0; r < rows.size(); ++r)
        m_declared.append(
            {codec::toString(fields[0], rows.cell(r, 0)), codec::toString(fields[1], rows.cell(r, 1))});
    m_described = true;
}

void StoredProc::execute()
{
    describe();
    // IN values are bound; OUT and INOUT go through session variables named after the parameters.
    QStringList args, outVars, sets;
    QVariantList callValues, setValues;
    for (int i = 0; i < m_declared.size(); ++i) {
        const Param& p = m_declared[i];
        // The variable is numbered by declaration position: for the third parameter it is
        // @zuk_sp_2, whatever the parameter is called.
        const QString var = QStringLiteral("@zuk_sp_%1").arg(i);
        if (p.mode.compare(QLatin1String("IN"), Qt::CaseInsensitive) == 0) {
            args << QStringLiteral("?");
            callValues << m_values.value(p.name.toLower());
            continue;
        }
        args << var;
        outVars << var;
        sets << var + QLatin1String(" = ?");
        // An OUT variable is set to NULL, so a value left in it by an earlier call in the same
        // session cannot come back as this call's result.
        setValues << (p.mode.compare(QLatin1String("INOUT"), Qt::CaseInsensitive) == 0
                          ? m_values.value(p.name.toLower())
                          : QVariant());
    }
    // For p(IN a, OUT b, INOUT c) the steps are "SET @zuk_sp_1 = ?, @zuk_sp_2 = ?" with {NULL, c},
    // then "CALL <quoted p>(?, @zuk_sp_1, @zuk_sp_2)" with {a}, then "SELECT @zuk_sp_1,
    // @zuk_sp_2".
    const QString call =
        QStringLiteral("CALL %1(%2)").arg(quoteQualified(m_name), args.join(QLatin1String(", ")));
    FieldList fields;
    RowStore rows;
    // One attempt holds all three steps, so that after a reconnection the variables are set again.
    m_connection.run(Work::Write, call, [&](Attempt& a) {
        // Each step uses its own Statement and drains it, so the connection has nothing unread
        // when the next step starts.
        const auto step = [&](const QString& sql, const QVariantList& values, bool read) {
            Statement st(m_connection);
            st.prepare(a, sql.toUtf8(), sql);
            st.execute(a, values);
            if (read && st.hasResult())
                st.fetchAll(fields, rows);
            st.drain();
        };
        if (!sets.isEmpty()) {
            step(QStringLiteral("SET ") + sets.join(QLatin1String(", ")), setValues, false);
            a.sent = false; // setting variables changes no data
        }
        // The CALL's own result sets are not kept: drain reads and discards them.
        step(call, callValues, false);
        if (!outVars.isEmpty())
            step(QStringLiteral("SELECT ") + outVars.join(QLatin1String(", ")), {}, true);
    });
    if (outVars.isEmpty())
        return;
    // k counts only the non-IN parameters, which matches the column order of the SELECT; a missing
    // row or a NULL cell stores an invalid QVariant.
    int k = 0;
    for (const Param& p : m_declared) {
        if (p.mode.compare(QLatin1String("IN"), Qt::CaseInsensitive) == 0)
            continue;
        QVariant v;
        if (!rows.isEmpty() && !rows.isNull(0, k))
            v = codec::toVariant(fields[k], rows.cell(0, k));
        m_values.insert(p.name.toLower(), v);
        ++k;
    }
}

} // namespace db
