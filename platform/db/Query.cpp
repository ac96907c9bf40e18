/*
 * Query is a Dataset filled by running a SQL statement on a Connection. It can add a filter,
 * follow a master dataset, read in pages by key, fetch rows on demand, and write edits back to one
 * update table. plan() splices the filter, master and extra conditions into m_sql, and
 * boundValues() turns its ':name' parameters into positional values. runInto() executes the result
 * and fills a FieldList and RowStore that setContents hands to the Dataset. Later rows come
 * through readMoreRows, either from the cursor still open on m_stmt or by pagePlan's next-page
 * statement. Edits go out as UPDATE, INSERT and DELETE statements keyed by m_keyFields.
 */
#include "db/Query.h"

#include "db/CellCodec.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/SqlHelpers.h"
#include "db/SqlText.h"
#include "db/Statement.h"

namespace db {

namespace {
// Prefixes for generated parameter names. Each is numbered by position, so master links, key
// conditions and page bounds never share a name.
const QString kMasterPrefix = QStringLiteral("zuk_master_");
const QString kKeyPrefix = QStringLiteral("zuk_key_");
const QString kPagePrefix = QStringLiteral("zuk_page_");

// Several conditions are each parenthesised, so an OR inside one stays inside it. Example: "a=1 OR
// b=2" and "c=3" become "(a=1 OR b=2) AND (c=3)".
QString joinConditions(const QStringList& parts)
{
    if (parts.size() == 1)
        return parts.front();
    QStringList wrapped;
    for (const QString& p : parts)
        wrapped << QLatin1Char('(') + p + QLatin1Char(')');
    return wrapped.join(QLatin1String(" AND "));
}
} // namespace

Query::Query(Connection& connection, QObject* parent) : Dataset(parent), m_connection(connection) {}

Query::~Query() = default;

void Query::setSQL(const QString& sql)
{
    // Closing first ends any open cursor and drops rows read by the old text.
    close();
    m_sql = sql;
}

void Query::addSQL(const QString& line)
{
    setSQL(m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line);
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // Names are kept lowercase so that parameters match case-insensitively. boundValues lowercases
    // its names too.
    m_params.insert(name.toLower(), value);
}

QVariant Query::param(const QString& name) const
{
    return m_params.value(name.toLower());
}

QStringList Query::paramNames() const
{
    return sql::parameterNames(m_sql);
}

void Query::setFilterSQL(const QString& condition, const QVariantMap& values)
{
    const QString c = condition.trimmed();
    // The same condition with the same values does not rerun the statement.
    if (c == m_filter && values == m_filterValues)
        return;
    const QString oldFilter = m_filter;
    const QVariantMap oldValues = m_filterValues;
    m_filter = c;
    m_filterValues = values;
    if (!isOpen())
        return;
    // On failure the previous filter and values come back. The held rows are untouched, because
    // setContents was not reached.
    try {
        FieldList fields;
        RowStore rows;
        runInto(plan(), fields, rows);
        setContents(std::move(fields), std::move(rows), 0);
    } catch (...) {
        m_filter = oldFilter;
        m_filterValues = oldValues;
        throw;
    }
}

void Query::setMaster(Dataset* master, const QList<MasterLink>& links)
{
    // The old connection is dropped, so that only one master drives followMaster.
    if (m_masterLink)
        disconnect(m_masterLink);
    m_master = master;
    m_links = links;
    m_lastMasterValues.clear();
    if (master)
        m_masterLink = connect(master, &Dataset::recordMoved, this, &Query::followMaster);
}

void Query::setPagedByKey(const QList<PageKey>& keys, int rows)
{
    m_pageKeys = keys;
    m_pageRows = std::max(0, rows);
}

void Query::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    m_updateTable = table;
    m_keyFields = keyFields;
}

QVariantList Query::masterValues() const
{
    QVariantList values;
    for (const MasterLink& link : m_links) {
        // A closed or missing master, or one lacking the field, gives a null value. In a generated
        // "= :name" condition, that matches no rows.
        if (!m_master || !m_master->isOpen() || !m_master->hasField(link.master))
            values << QVariant();
        else
            values << m_master->value(link.master);
    }
    return values;
}

Query::Plan Query::plan(const QString& extraCondition, const QVariantMap& extraValues) const
{
    Plan p;
    QStringList conditions;
    if (!m_filter.isEmpty())
        conditions << m_filter;
    if (m_master) {
        // A link whose detail name is a parameter of the statement feeds that parameter. Any other
        // link adds a condition on the detail column, bound to a generated name.
        const QStringList params = sql::parameterNames(m_sql);
        const QVariantList values = masterValues();
        for (int i = 0; i < m_links.size(); ++i) {
            bool isParam = false;
            for (const QString& n : params)
                isParam = isParam || n.compare(m_links[i].detail, Qt::CaseInsensitive) == 0;
            if (isParam) {
                p.extra.insert(m_links[i].detail.toLower(), values.value(i));
            } else {
                const QString name = kMasterPrefix + QString::number(i);
                conditions << quoteQualified(m_links[i].detail) + QLatin1String(" = :") + name;
                p.extra.insert(name, values.value(i));
            }
        }
    }
    if (!extraCondition.isEmpty())
        conditions << extraCondition;
    // Extra keys are lowercased to match the lookup in boundValues.
    for (auto it = extraValues.begin(); it != extraValues.end(); ++it)
        p.extra.insert(it.key().toLower(), it.value());
    p.text = conditions.isEmpty() ? m_sql : sql::spliceCondition(m_sql, joinConditions(conditions));
    return p;
}

QString Query::effectiveSQL() const
{
    return plan().text;
}

QVariantList Query::boundValues(const Plan& p, QByteArray& text) const
{
    const sql::Positional pos = sql::toPositional(p.text);
    QVariantList values;
    // The extra values (master, key) win over the filter's, which win over the query's parameters.
    QHash<QString, QVariant> filterValues;
    for (auto it = m_filterValues.begin(); it != m_filterValues.end(); ++it)
        filterValues.insert(it.key().toLower(), it.value());
    // A name found in none of the three binds as a null QVariant.
    for (const QString& name : pos.names) {
        const QString key = name.toLower();
        if (p.extra.contains(key))
            values << p.extra.value(key);
        else if (filterValues.contains(key))
            values << filterValues.value(key);
        else
            values << m_params.value(key);
    }
    text = pos.text.toUtf8();
    return values;
}

void Query::runInto(const Plan& p, FieldList& fields, RowStore& rows, Statement* statement, int fetchSize)
{
    // An empty statement is a usage error before anything reaches the server.
    if (m_sql.trimmed().isEmpty())
        throw Error::usage(QStringLiteral("%1: no statement to open").arg(objectName()));
    const bool own = statement == nullptr;
    // Only the query's own statement is paged. Calls that pass a statement, such as pages and
    // record refreshes, run their plan as given.
    const bool paged = own && isPaged();
    if (paged) {
        Plan first = p;
        // The first page is capped by LIMIT, and more may follow only when the page came back
        // full. Example: with m_pageRows 100, 100 rows read set m_moreRows, and 37 do not.
        first.text += QStringLiteral("\nLIMIT ") + QString::number(m_pageRows);
        m_moreRows = false;
        if (!m_stmt)
            m_stmt = std::make_unique<Statement>(m_connection);
        runInto(first, fields, rows, m_stmt.get(), 0);
        m_moreRows = rows.size() == m_pageRows;
        return;
    }
    QByteArray text;
    const QVariantList values = boundValues(p, text);
    if (own) {
        if (!m_stmt)
            m_stmt = std::make_unique<Statement>(m_connection);
        statement = m_stmt.get();
        if (fetchSize < 0)
            fetchSize = m_fetchSize;
        m_moreRows = false; // running again ends the result being read
    }
    // A block of 0 reads every row at once. A positive block reads that many and may leave the
    // cursor open.
    const int block = std::max(0, fetchSize);
    statement->setPrefetchRows(static_cast<unsigned long>(block));
    // Read work may be run again after a reconnection, so only statements judged reads get that
    // treatment.
    const Work work = sql::isReadStatement(p.text) ? Work::Read : Work::Write;
    bool more = false;
    m_connection.run(work, p.text, [&](Attempt& a) {
        // The session may already keep this text prepared, and then the prepare is skipped.
        if (!statement->isPrepared(a, text))
            statement->prepare(a, text, p.text);
        statement->execute(a, values);
        if (!statement->hasResult()) {
            // The statement is drained before the error so that the connection can take the next
            // statement.
            statement->drain();
            throw Error::usage(QStringLiteral("%1: the statement returns no rows").arg(objectName()), p.text);
        }
        if (block > 0) {
            statement->beginFetch(fields, rows);
            more = statement->fetchRows(rows, block);
        } else {
            statement->fetchAll(fields, rows);
        }
        // With rows still unread the cursor stays open for readMoreRows.
        if (!more)
            statement->drain();
    });
    // The text and values are kept so that readMoreRows can execute the statement again if the
    // cursor is lost.
    if (own && more) {
        m_moreRows = true;
        m_readText = p.text;
        m_readValues = values;
    }
}

Query::Plan Query::pagePlan(const QVariantList& after, bool rest) const
{
    // k1 >= v1 AND (k1 > v1 OR (k2 >= v2 AND (k2 > v2 OR ...))): the rows after the last one, in a
    // form the server reads as a range on the first key.
    QString condition;
    QVariantMap values;
    // Built from the last key back to the first, each step wrapping what came before. Example with
    // keys a, b: i=1 gives "b > :zuk_page_1", then i=0 gives "a >= :zuk_page_0 AND (a >
    // :zuk_page_0 OR (b > :zuk_page_1))".
    for (qsizetype i = m_pageKeys.size() - 1; i >= 0; --i) {
        const QString name = kPagePrefix + QString::number(i);
        const QString& column = m_pageKeys[i].column;
        values.insert(name, after.value(i));
        condition = condition.isEmpty() ? column + QStringLiteral(" > :") + name
                                        : column + QStringLiteral(" >= :") + name + QStringLiteral(" AND (") +
                                              column + QStringLiteral(" > :") + name +
                                              QStringLiteral(" OR (") + condition + QStringLiteral("))");
    }
    Plan p = plan(condition, values);
    // With rest, no LIMIT applies and one statement brings every remaining row.
    if (!rest)
        p.text += QStringLiteral("\nLIMIT ") + QString::number(m_pageRows);
    return p;
}

QStringList Query::statementsToPrepare() const
{
    const Plan p = plan();
    if (!isPaged())
        return {p.text};
    // The first-page text and the next-page text. The values do not change the text, so null
    // bounds are enough to prepare it.
    return {p.text + QStringLiteral("\nLIMIT ") + QString::number(m_pageRows),
            pagePlan(QVariantList(m_pageKeys.size()), false).text};
}

void Query::readPages(RowStore& store, int maxRows)
{
    qsizetype left = maxRows;
    while (m_moreRows && (maxRows < 0 || left > 0)) {
        // With no row held there is no last key to continue after.
        if (store.isEmpty()) {
            m_moreRows = false;
            return;
        }
        QVariantList after;
        const qsizetype last = store.size() - 1;
        for (const PageKey& k : m_pageKeys) {
            const int c = fieldIndex(k.field);
            if (c < 0)
                throw Error::usage(
                    QStringLiteral("%1: no key field '%2' to read on by").arg(objectName(), k.field), m_sql);
            // The last held row's key values become the lower bound of the next page.
            after << (store.isNull(last, c) ? QVariant()
                                            : codec::toVariant(fields()[c], store.cell(last, c)));
        }
        // Each page on a statement of its own: the session keeps it prepared for the next page.
        Statement statement(m_connection);
        FieldList pageFields;
        RowStore page;
        // Every row left (fetchAll, a locate that does not find) comes with one statement.
        const bool rest = maxRows < 0;
        runInto(pagePlan(after, rest), pageFields, page, &statement, 0);
        if (pageFields.size() != fieldCount())
            throw Error::usage(QStringLiteral("%1: the statement's columns changed").arg(objectName()),
                               m_sql);
        std::vector<RowStore::Cell> cells(static_cast<size_t>(fieldCount()));
        // Each page row is rebuilt in the store's own storage. The cells point into page, which
        // lives through the loop body.
        for (qsizetype r = 0; r < page.size(); ++r) {
            for (int c = 0; c < fieldCount(); ++c) {
                const QByteArrayView v = page.cell(r, c);
                cells[static_cast<size_t>(c)] = {v.data(), v.size(), page.isNull(r, c)};
            }
            store.append(store.build(cells.data()));
        }
        // A rest read takes everything, so nothing is left after it.
        m_moreRows = !rest && page.size() == m_pageRows;
        // left may drop below zero after a full page, and the loop then ends.
        left -= page.size();
    }
}

void Query::readMoreRows(RowStore& store, int maxRows)
{
    if (isPaged()) {
        readPages(store, maxRows);
        return;
    }
    // Without paging, reading on needs the cursor left open by runInto.
    if (!m_moreRows || !m_stmt)
        return;
    const QByteArray text = sql::toPositional(m_readText).text.toUtf8();
    bool more = false;
    bool restarted = false;
    FieldList fields;
    RowStore fresh;
    m_connection.run(Work::Read, m_readText, [&](Attempt& a) {
        if (!m_stmt->isFetching() || !m_stmt->isPrepared(a, text)) {
            // The cursor went with its session, and rows may have come or gone meanwhile: the result is
            // read again from its first row and replaces what was held (skipping as many would list some
            // rows twice and lose others).
            if (!m_stmt->isPrepared(a, text))
                m_stmt->prepare(a, text, m_readText);
            m_stmt->execute(a, m_readValues);
            fields = {};
            fresh = RowStore();
            m_stmt->beginFetch(fields, fresh);
            if (fields.size() != fieldCount())
                throw Error::usage(QStringLiteral("%1: the statement's columns changed").arg(objectName()),
                                   m_readText);
            restarted = true;
            // fresh replaces the whole store, so it is filled to the old total plus the request.
            // Example: 200 held and 100 asked fetch up to 300. A negative maxRows reads to the
            // end.
            more = m_stmt->fetchRows(fresh, maxRows < 0 ? maxRows : store.size() + maxRows);
            return;
        }
        // In the usual case, up to maxRows more rows are appended from the open cursor.
        more = m_stmt->fetchRows(store, maxRows);
    });
    m_moreRows = more;
    // The dataset is replaced only after the read succeeded, and only once.
    if (restarted)
        replaceKeepingCurrent(std::move(fields), std::move(fresh));
}

void Query::replaceKeepingCurrent(FieldList fields, RowStore rows)
{
    // The current row by its key, where one is declared and present.
    QStringList keys;
    QVariantList keyValues;
    for (const QString& k : m_keyFields)
        if (hasField(k)) {
            keys << k;
            // The key values are read before setContents replaces the rows they come from.
            keyValues << storedValue(currentRow(), fieldIndex(k));
        }
    const int oldRow = currentRow();
    setContents(std::move(fields), std::move(rows), oldRow);
    // locate brings the current record back by its key. Without key fields, only the row number is
    // kept.
    if (!keys.isEmpty() && oldRow >= 0 && !isEmpty())
        locate(keys, keyValues);
}

void Query::stopReading()
{
    // The cancel is sent only while a cursor is still open.
    if (m_moreRows && m_stmt)
        m_stmt->cancelFetch();
    m_moreRows = false;
}

void Query::open()
{
    if (isOpen())
        return;
    FieldList fields;
    RowStore rows;
    runInto(plan(), fields, rows);
    if (m_master) {
        // These are kept so that followMaster can skip a rerun while the master has not moved.
        m_lastMasterValues = masterValues();
        m_lastMasterGeneration = m_master->contentsGeneration();
    }
    setContents(std::move(fields), std::move(rows), 0);
}

void Query::close()
{
    stopReading();
    Dataset::close();
}

void Query::refresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    // Pending edits are posted first, since rereading replaces the rows they belong to.
    post();
    // The count held before rereading sets how many rows to read again in pages.
    const int held = recordCount();
    FieldList fields;
    RowStore rows;
    runInto(plan(), fields, rows);
    // Read in pages: as many rows again as were held, so that a view keeps its place.
    if (isPaged() && m_moreRows && rows.size() < held && fields.size() == fieldCount())
        readPages(rows, held - static_cast<int>(rows.size()));
    replaceKeepingCurrent(std::move(fields), std::move(rows));
}

void Query::followMaster()
{
    if (!isOpen() || !m_master)
        return;
    const QVariantList values = masterValues();
    // A rerun happens only when the master's key values or its contents generation changed.
    if (values == m_lastMasterValues && m_master->contentsGeneration() == m_lastMasterGeneration)
        return;
    post();
    FieldList fields;
    RowStore rows;
    runInto(plan(), fields, rows);
    m_lastMasterValues = values;
    m_lastMasterGeneration = m_master->contentsGeneration();
    // The detail starts again at its first row.
    setContents(std::move(fields), std::move(rows), 0);
}

void Query::initNewRow(QVariantList& values)
{
    // A new detail row belongs to the master's current row.
    if (!m_master)
        return;
    const QVariantList master = masterValues();
    for (int i = 0; i < m_links.size(); ++i) {
        QString name = m_links[i].detail;
        // The qualifier is stripped: "o.customer_id" gives "customer_id". Without a dot,
        // lastIndexOf gives -1 and mid(0) keeps the whole name.
        name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
        const int c = fieldIndex(name);
        if (c >= 0)
            values[c] = master.value(i);
    }
}

QString Query::writableColumn(int c) const
{
    const FieldInfo& f = fields()[c];
    // "shop.orders" gives "orders", which is compared case-insensitively with the field's source
    // table.
    const QString table = m_updateTable.mid(m_updateTable.lastIndexOf(QLatin1Char('.')) + 1);
    // Computed columns and columns of other tables of the statement cannot be written.
    if (f.column.isEmpty() || f.table.compare(table, Qt::CaseInsensitive) != 0)
        return {};
    return f.column;
}

QString Query::keyCondition(int row, QVariantList& values) const
{
    return keyConditionOf([&](int c) { return storedValue(row, c); }, values);
}

QString Query::keyConditionOf(const std::function<QVariant(int field)>& valueOf, QVariantList& values) const
{
    if (m_keyFields.isEmpty())
        throw Error::usage(
            QStringLiteral("%1: no key fields declared for %2").arg(objectName(), m_updateTable));
    QStringList parts;
    for (const QString& k : m_keyFields) {
        const int c = fieldIndex(k);
        if (c < 0)
            throw Error::usage(QStringLiteral("%1: key field '%2' not found").arg(objectName(), k));
        // A key field that is not a column of the update table is used by its own name.
        const QString column = writableColumn(c).isEmpty() ? k : writableColumn(c);
        // <=> is MySQL's null-safe equality, so a key holding NULL still matches its row.
        parts << quoteIdentifier(column) + QLatin1String(" <=> ?");
        values << valueOf(c);
    }
    return parts.join(QLatin1String(" AND "));
}

qint64 Query::write(const QString& statement, const QVariantList& values, qint64* insertId)
{
    const QByteArray text = statement.toUtf8();
    qint64 affected = 0;
    m_connection.run(Work::Write, statement, [&](Attempt& a) {
        Statement st(m_connection);
        // Each write prepares its own statement, since the text varies with the changed columns.
        st.prepare(a, text, statement);
        st.execute(a, values);
        affected = st.affectedRows();
        if (insertId)
            *insertId = st.insertId();
        st.drain();
    });
    return affected;
}

void Query::writeRowNow(State state, int row, QVariantList& values, const QList<bool>& changed)
{
    if (m_updateTable.isEmpty())
        throw Error::usage(QStringLiteral("%1: no update table declared").arg(objectName()));
    const QString table = quoteQualified(m_updateTable);
    QStringList columns;
    QVariantList bound;
    for (int c = 0; c < fieldCount(); ++c) {
        if (!changed.value(c))
            continue;
        const QString column = writableColumn(c);
        if (column.isEmpty())
            throw Error::usage(QStringLiteral("%1: field '%2' is not a column of %3")
                                   .arg(objectName(), fields()[c].name, m_updateTable));
        columns << quoteIdentifier(column);
        bound << values[c];
    }
    if (state == State::Edit) {
        // An edit with no changed columns sends nothing.
        if (columns.isEmpty())
            return;
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QLatin1String(" = ?");
        QVariantList keyValues;
        const QString where = keyCondition(row, keyValues);
        const qint64 affected = write(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1String(", ")), where),
            bound + keyValues);
        if (affected == 0) {
            // Nothing changed: either the values were equal already, or the row is gone.
            Statement st(m_connection);
            // The same key condition as the UPDATE, run on its own to tell an unchanged row from a
            // missing one.
            const QString check = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where);
            bool exists = false;
            m_connection.run(Work::Read, check, [&](Attempt& a) {
                st.prepare(a, check.toUtf8(), check);
                st.execute(a, keyValues);
                FieldList f;
                RowStore r;
                st.fetchAll(f, r);
                st.drain();
                exists = !r.isEmpty();
            });
            if (!exists)
                throw Error::usage(
                    QStringLiteral("%1: the row was deleted by another user").arg(objectName()));
        }
        return;
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    qint64 insertId = 0;
    write(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
          bound, &insertId);
    // The server's new auto-increment key goes into the row.
    if (insertId != 0 && m_keyFields.size() == 1) {
        const int c = fieldIndex(m_keyFields.front());
        // Filled only with a single key field still null, so a value the user set is kept.
        if (c >= 0 && values[c].isNull())
            values[c] = QVariant::fromValue(insertId);
    }
}

void Query::deleteRow(int row)
{
    if (m_updateTable.isEmpty())
        throw Error::usage(QStringLiteral("%1: no update table declared").arg(objectName()));
    QVariantList keyValues;
    const QString where = keyCondition(row, keyValues);
    write(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteQualified(m_updateTable), where), keyValues);
}

void Query::refreshRecord()
{
    if (!isOpen() || currentRow() < 0)
        return;
    post();
    if (m_keyFields.isEmpty())
        throw Error::usage(QStringLiteral("%1: no key fields declared").arg(objectName()));
    // The statement itself, narrowed to the row's key, so that joined and computed columns come too.
    QStringList parts;
    QVariantMap values;
    for (int i = 0; i < m_keyFields.size(); ++i) {
        const int c = fieldIndex(m_keyFields[i]);
        if (c < 0)
            throw Error::usage(
                QStringLiteral("%1: key field '%2' not found").arg(objectName(), m_keyFields[i]));
        const FieldInfo& f = fields()[c];
        // A key column is qualified by the alias the statement gives its table, so the condition
        // also holds in joins. A computed key field is quoted by its own name.
        const QString column =
            f.column.isEmpty()
                ? quoteQualified(m_keyFields[i])
                : (f.tableAlias.isEmpty() ? QString() : quoteIdentifier(f.tableAlias) + QLatin1Char('.')) +
                      quoteIdentifier(f.column);
        const QString name = kKeyPrefix + QString::number(i);
        parts << column + QLatin1String(" <=> :") + name;
        // The stored values come from the row as held, not from any pending edit, since post() ran
        // first.
        values.insert(name, storedValue(currentRow(), c));
    }
    FieldList fieldsRead;
    RowStore rowsRead;
    // A statement of its own while the list is read on demand, so that its cursor stays open.
    std::unique_ptr<Statement> own;
    if (m_moreRows)
        own = std::make_unique<Statement>(m_connection);
    // With own null, runInto uses m_stmt, whose result is fully read when m_moreRows is false.
    runInto(plan(parts.join(QLatin1String(" AND ")), values), fieldsRead, rowsRead, own.get(), 0);
    const int row = currentRow();
    if (rowsRead.isEmpty()) {
        discardRow(row); // gone on the server: drop it here too, without writing
        return;
    }
    // A row read with a different column count cannot replace the held row.
    if (static_cast<int>(fieldsRead.size()) != fieldCount())
        throw Error::usage(QStringLiteral("%1: the statement's columns changed").arg(objectName()));
    QVariantList newValues;
    // Cells are converted through the codec by each field's info, with NULL kept as a null
    // QVariant.
    for (int c = 0; c < fieldCount(); ++c)
        newValues << (rowsRead.isNull(0, c) ? QVariant()
                                            : codec::toVariant(fieldsRead[c], rowsRead.cell(0, c)));
    replaceRow(row, newValues);
}

} // namespace db
