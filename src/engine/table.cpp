/*
 * Turns a database name and a table file name into a live cursor, and takes it down again. The
 * setters only record names; open() resolves them to a shared connection, checks passwords, takes
 * the table lock, then settles fields, order and filter before reading the first row. close()
 * undoes a half-finished open as well as a complete one.
 */
#include "table.h"

#include "filterexpression.h"
#include "maintenance.h"
#include "session.h"

#include <QFileInfo>

// What a table view is over: its database and table, opening and closing.

namespace kestrel::engine {

namespace {

// Drops any directory and the last extension, so "Klient_.DB" gives "Klient_"; a dot in first
// position is kept as part of the name.
QString baseName(const QString &fileName)
{
    QString n = QFileInfo(fileName.trimmed()).fileName();
    const int dot = n.lastIndexOf(u'.');
    if (dot > 0)
        n.truncate(dot);
    return n;
}

} // namespace

Table::Table(QObject *parent)
    : QObject(parent)
{}

Table::~Table()
{
    close();
}

void Table::setDatabaseName(const QString &databaseOrDirectory)
{
    m_database = databaseOrDirectory;
}

void Table::setTableName(const QString &fileName)
{
    m_tableName = fileName;
}

QString Table::storedName() const
{
    return m_def.name.isEmpty() ? baseName(m_tableName) : m_def.name;
}

Status Table::open()
{
    if (isActive())
        return {};
    auto conn = Session::instance().connection(m_database);
    if (!conn)
        return Status::failure(conn.error());
    const QString name = baseName(m_tableName);
    auto def = (*conn)->tableDef(name);
    if (!def)
        return Status::failure(QStringLiteral("Таблица %1 не найдена в каталоге %2")
                                   .arg(m_tableName, (*conn)->directory()));
    if (isTableProtected(**conn, def->name)) {
        bool known = false;
        for (const QString &p : Session::instance().passwords()) {
            if (checkTablePassword(**conn, def->name, p)) {
                known = true;
                break;
            }
        }
        if (!known)
            return Status::failure(
                QStringLiteral("Нет доступа к таблице %1: неверный пароль").arg(m_tableName));
    }
    // Held locally until acquired, so a refusal up to here leaves the view's members unchanged.
    auto lock = std::make_unique<TableLock>();
    if (Status s = lock->acquire(*conn, def->name, m_exclusive); !s)
        return s;

    m_conn = *conn;
    m_lock = std::move(lock);
    m_def = *def;
    // Calculated fields sit after the stored ones and survive reopening: with 5 stored and 2
    // calculated, mid(5) saves those 2 for appending to the fresh definition.
    QList<FieldDef> calculated = m_fields.mid(m_storedCount);
    m_fields = m_def.fields;
    m_storedCount = m_fields.size();
    m_fields += calculated;
    resolveLookups();

    // Pending order fields win over a named index, which wins over the primary key.
    Status order = !m_pendingFields.isEmpty() ? setIndexFieldNames(m_pendingFields.join(u';'))
                   : m_indexName.isEmpty()    ? resolveOrder(m_def.primaryKey)
                                              : setIndexName(m_indexName);
    if (!order) {
        close();
        return order;
    }
    if (!m_filterText.isEmpty()) {
        auto f = parseFilter(m_filterText, m_def);
        if (!f) {
            close();
            return Status::failure(f.error());
        }
        m_filterSql = f->sql;
        m_filterParams = f->params;
    }
    setState(State::Browse);
    Status s = first();
    if (afterOpen)
        afterOpen(*this);
    Q_EMIT layoutChanged();
    return s;
}

void Table::close()
{
    // A failed open() is still Inactive but already holds a connection, so both are tested.
    if (m_state == State::Inactive && !m_conn)
        return;
    m_ahead.clear();
    m_hasRow = false;
    m_eof = m_bof = true;
    m_current = {};
    m_lock.reset();
    m_conn.reset();
    setState(State::Inactive);
    Q_EMIT layoutChanged();
}

} // namespace kestrel::engine
