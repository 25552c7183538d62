#pragma once

#include "base/result.h"
#include "connection.h"
#include "schema.h"

#include <QDate>
#include <QMap>
#include <QVariant>

#include <memory>

namespace kestrel::engine {

/// Local SQL over the tables of one database, with ":Name" parameters.
///
/// A table of another database is written ":Vado:Klient_.DB" and a table of the query's own
/// database "Klient_.DB" (or "Klient_"); both are translated before the statement reaches the
/// store. Parameter values are always bound, never pasted into the text. The result is read
/// like a table: first, next, eof, fields by name.
class Query
{
public:
    enum class ParamType { Date, Integer, Float, String, Boolean, DateTime, Time };

    Query() = default;
    explicit Query(const QString &database)
        : m_database(database)
    {}

    void setDatabaseName(const QString &database) { m_database = database; }
    QString databaseName() const { return m_database; }
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    /// Parameter names in order of first appearance.
    QStringList paramNames() const { return m_paramNames; }
    void setParam(const QString &name, const QVariant &value, ParamType type);
    void setParam(const QString &name, const QDate &d) { setParam(name, d, ParamType::Date); }
    void setParam(const QString &name, double v) { setParam(name, v, ParamType::Float); }
    void setParam(const QString &name, int v) { setParam(name, v, ParamType::Integer); }
    void setParam(const QString &name, const QString &v) { setParam(name, v, ParamType::String); }
    void setParam(const QString &name, bool v) { setParam(name, v, ParamType::Boolean); }

    /// Runs a statement that returns rows and keeps them.
    Status open();
    /// Runs a statement that changes rows; durable on return.
    Result<int> exec();
    void close();
    bool isActive() const { return m_active; }

    /// The statement as it goes to the store, with its bound values in order.
    Result<QString> translated(QVariantList *params = nullptr) const;

    // ---- reading the result ---------------------------------------------------------------
    void first() { m_pos = 0; }
    void next()
    {
        if (m_pos < m_rows.size())
            ++m_pos;
    }
    void prior()
    {
        if (m_pos > 0)
            --m_pos;
    }
    void last() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    bool eof() const { return m_pos >= m_rows.size(); }
    int recordCount() const { return m_rows.size(); }
    int fieldCount() const { return m_columns.size(); }
    QString fieldName(int i) const { return m_columns[i]; }
    FieldDef fieldDef(int i) const;
    int fieldIndex(const QString &name) const;
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    double asFloat(const QString &field) const { return value(field).toDouble(); }
    QString asString(const QString &field) const { return value(field).toString(); }
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    Result<std::shared_ptr<Connection>> prepareConnection() const;

    QString m_database;
    QString m_sql;
    QStringList m_paramNames;
    QMap<QString, QVariant> m_params; ///< keys upper-cased, values already in stored form
    QList<QVariantList> m_rows;
    QStringList m_columns;
    QList<FieldType> m_types;
    int m_pos = 0;
    bool m_active = false;
};

} // namespace kestrel::engine
