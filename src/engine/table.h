#pragma once

#include "base/result.h"
#include "connection.h"
#include "datasource.h"
#include "schema.h"
#include "tablelock.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kestrel::engine {

class DataSource;
class Table;

/// A position in a table that survives refreshes: the row's identity in the store.
struct Bookmark
{
    qint64 rowId = 0;
    bool isValid() const { return rowId != 0; }
    bool operator==(const Bookmark &o) const { return rowId == o.rowId; }
};

/// A field of a table's current record, by position. Cheap to copy; valid while the table's
/// structure stays as it is.
class Field
{
public:
    Field() = default;
    Field(Table *t, int index)
        : m_table(t)
        , m_index(index)
    {}

    bool isValid() const { return m_table && m_index >= 0; }
    QString name() const;
    FieldType type() const;
    bool isCalculated() const;

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    bool asBool() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;

    /// Sets the value in the record buffer (the table must be in edit or insert state, or
    /// filling calculated fields).
    Status setValue(const QVariant &v) const;
    Status clear() const { return setValue(QVariant()); }

private:
    Table *m_table = nullptr;
    int m_index = -1;
};

/// One record: values by field position (stored fields first, then calculated ones).
struct Record
{
    qint64 rowId = 0;
    QVariantList values;
};

/// A table view: a cursor over one table of a database with its own order, master link,
/// filter, current record and state.
///
/// It moves by keyset along its order (`WHERE key > current ORDER BY key LIMIT n`), so opening
/// it, moving to the last row or paging from the middle never reads the whole table. Every post
/// and delete is durable when it returns, unless it runs inside a `Transaction` of the table's
/// connection, which then commits or rolls back all of it.
///
/// Events are plain callbacks set by the owner (the data module); bound controls listen to the
/// signals, usually through a `DataSource`.
class Table : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };
    Q_ENUM(State)
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    // ---- what the view is over ----------------------------------------------------------
    void setDatabaseName(const QString &databaseOrDirectory);
    QString databaseName() const { return m_database; }
    /// The table's file name ("Klient_.DB"); the extension is not part of the stored name.
    void setTableName(const QString &fileName);
    QString tableName() const { return m_tableName; }
    QString storedName() const; ///< the name without extension
    void setExclusive(bool on) { m_exclusive = on; }
    bool exclusive() const { return m_exclusive; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

    /// Opens the view and moves to its first row. Fails with a text when the database or the
    /// table is missing, the table is held exclusively elsewhere, or it is protected by a
    /// password not given in this run.
    Status open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    const TableDef &definition() const { return m_def; }
    std::shared_ptr<Connection> connection() const { return m_conn; }

    // ---- order ----------------------------------------------------------------------------
    /// Orders by a named secondary index; an empty name is the primary key.
    Status setIndexName(const QString &name);
    /// Orders by a ";"-separated list of fields.
    Status setIndexFieldNames(const QString &fields);
    QString indexName() const { return m_indexName; }
    QStringList orderFields() const;

    // ---- master link ----------------------------------------------------------------------
    /// Follows the current row of `master`: the values of `masterFields` (";"-separated) of
    /// the master's current row must equal the leading fields of this view's order.
    void setMasterSource(DataSource *master);
    void setMasterFields(const QString &fields);
    DataSource *masterSource() const { return m_master; }
    QString masterFields() const { return m_masterFields.join(u';'); }

    // ---- filters --------------------------------------------------------------------------
    /// A filter expression such as "Kol>0" or "data<='31.12.02'". It is parsed into SQL with
    /// bound values; a text that cannot be parsed is refused with a message.
    Status setFilter(const QString &expression);
    QString filter() const { return m_filterText; }
    /// A condition in SQL over the table's own columns with bound values, for filters the
    /// program builds itself (never from user text).
    void setSqlFilter(const QString &sqlCondition, const QVariantList &params);
    /// A per-record callback; a record is shown only when it returns true.
    void setFilterCallback(std::function<bool(Table &)> accept);
    Status setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    /// Limits the view to rows whose leading order fields equal `values` (like a master link
    /// set by hand).
    Status setRange(const QVariantList &values);
    Status cancelRange();

    // ---- navigation -----------------------------------------------------------------------
    Status first();
    Status last();
    Status next();
    Status prior();
    /// Moves by up to `n` rows (negative backwards); returns how many rows it moved.
    int moveBy(int n);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return !m_hasRow; }
    /// Number of rows the view shows (with its master link and filters).
    qint64 recordCount();
    Bookmark bookmark() const { return {m_hasRow ? m_current.rowId : 0}; }
    Status gotoBookmark(const Bookmark &b);
    bool bookmarkValid(const Bookmark &b);
    /// Re-reads the current row and everything after it from the store.
    Status refresh();
    /// Moves to the first row in view order whose fields equal the values.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {})
    {
        return locate(field, QVariantList{value}, options);
    }
    /// Moves to the row whose leading order fields are nearest at or after `values`.
    bool findNearest(const QVariantList &values);

    /// Up to `count` rows in view order starting after (or at, when `inclusive`) `from`;
    /// `from` invalid starts at the first row. Backwards reads rows before `from`, returned
    /// in view order. Calculated fields are filled. The cursor does not move.
    QList<Record> page(const Bookmark &from, int count, bool forward = true,
                       bool inclusive = false);
    /// Rows the view's first read takes at least. A grid sets its window here, so that after a
    /// change of filter it pages the view's start from that read rather than reading it again.
    void setStartReadSize(int rows) { m_startReadSize = qMax(m_startReadSize, rows); }
    /// How many SELECTs the view has sent to read its rows: tests count reads with it.
    qint64 rowReads() const { return m_rowReads; }
    /// The current record.
    const Record &current() const { return m_current; }

    // ---- fields ---------------------------------------------------------------------------
    int fieldCount() const { return m_fields.size(); }
    const FieldDef &fieldDef(int index) const { return m_fields[index]; }
    int fieldIndex(const QString &name) const;
    Field field(int index) { return Field(this, index); }
    Field fieldByName(const QString &name);
    Field operator[](const QString &name) { return fieldByName(name); }
    bool isCalculatedField(int index) const { return index >= m_storedCount; }
    /// How controls show a field's values: a mask as "#.000" (three decimals) or "0.00"; an
    /// empty mask shows the value by its type. Kept by field name, so it outlives reopening;
    /// it changes nothing stored.
    void setDisplayFormat(const QString &fieldName, const QString &mask);
    QString displayFormat(const QString &fieldName) const;
    QString displayFormat(int index) const;
    /// Adds a field that is not stored and is filled by the calculate-fields event.
    void addCalculatedField(const FieldDef &def);
    /// Adds a field shown through another view: the row of `lookup` whose `lookupKeys`
    /// equal this row's `keyFields` gives `resultField`. Nothing when no such row exists.
    void addLookupField(const FieldDef &def, const QString &keyFields, Table *lookup,
                        const QString &lookupKeys, const QString &resultField);

    // ---- editing --------------------------------------------------------------------------
    Status append();
    Status insert() { return append(); }
    Status edit();
    /// Inside a transaction, a post or delete that fails marks the transaction failed.
    Status post();
    void cancel();
    Status remove();
    bool isModified() const { return m_modified; }
    QVariant oldValue(int index) const;

    // ---- events ---------------------------------------------------------------------------
    std::function<void(Table &)> onNewRecord;
    std::function<Status(Table &)> beforeEdit;
    std::function<void(Table &)> afterEdit;
    std::function<Status(Table &)> beforePost;
    std::function<void(Table &)> afterPost;
    std::function<Status(Table &)> beforeDelete;
    std::function<void(Table &)> afterDelete;
    std::function<void(Table &)> onCalcFields;
    std::function<void(Table &)> afterScroll;
    std::function<void(Table &)> afterOpen;

Q_SIGNALS:
    void rowChanged(); ///< the current row or its contents changed
    void stateChanged(Table::State s);
    void fieldChanged(int index); ///< a field of the edit buffer was set
    void layoutChanged();         ///< opened, closed, reordered or re-filtered
    void displayFormatChanged();  ///< a field's display format was set; values are unchanged

private:
    friend class Field;
    struct Lookup
    {
        QString fieldName;
        QStringList keyFieldNames;
        int field = -1;
        QList<int> keyFields;
        QPointer<Table> table;
        QStringList lookupKeys;
        QString resultField;
    };

    Status postBuffer();
    Status removeCurrent();
    Status keptInTransaction(Status s);
    Status resolveOrder(const QStringList &fields);
    QString whereSql(QVariantList &params) const;
    QString keysetSql(const Record &from, bool forward, bool inclusive, QVariantList &params,
                      bool *emptyFirstKeyLeft = nullptr) const;
    Status rereadForFilter();
    bool filterReadIsFresh() const;
    std::optional<QList<Record>> pageFromStartRead(const Bookmark &from, int count, bool forward,
                                                   bool inclusive) const;
    QVariant storedBytes(qint64 rowId, const QString &field) const;
    QList<Record> fetch(const Record *from, int count, bool forward, bool inclusive);
    bool accept(Record &r);
    void calculate(Record &r);
    void setCurrent(const Record &r);
    void setNoRow();
    void setState(State s);
    void masterChanged();
    QVariantList masterValues() const;
    Status checkBrowse();
    Status validate(const Record &r) const;
    void scrolled();
    void resolveLookups();
    QString selectList() const;
    Record readRow(const QVariantList &row) const;

    QString m_database;
    QString m_tableName;
    bool m_exclusive = false;
    bool m_readOnly = false;
    std::shared_ptr<Connection> m_conn;
    std::unique_ptr<TableLock> m_lock;
    TableDef m_def;
    QList<FieldDef> m_fields; ///< stored fields then calculated ones
    int m_storedCount = 0;
    QHash<QString, QString> m_displayFormats; ///< by lower-case field name
    QList<Lookup> m_lookups;

    QString m_indexName;
    struct OrderPart
    {
        int field;
        bool nocase;
        bool desc;
    };
    QList<OrderPart> m_order;

    QPointer<DataSource> m_master;
    QStringList m_masterFields;
    QVariantList m_range;
    bool m_hasRange = false;

    QString m_filterText;
    QString m_filterSql;
    QVariantList m_filterParams;
    QString m_progSql;
    QVariantList m_progParams;
    std::function<bool(Table &)> m_filterCallback;
    bool m_filtered = false;

    State m_state = State::Inactive;
    Record m_current;
    Record m_old;
    Record *m_calcTarget = nullptr;
    bool m_hasRow = false;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_oldHasRow = false;
    QString m_locateSql; ///< the condition of a locate in progress
    QVariantList m_locateParams;
    QStringList m_pendingFields;
    QVariantList m_lastMaster;
    QString m_lastError;
    std::deque<Record> m_ahead; ///< rows after the current one, read in advance
    bool m_aheadComplete = false;
    int m_startReadSize = 0;
    QList<Record> m_startRows;      ///< what the last first() read, the current row first
    bool m_startComplete = false;   ///< m_startRows holds the whole view
    bool m_startRowsServe = false;  ///< page() answers from m_startRows (while telling of a filter)
    bool m_filterReadFresh = false; ///< nothing moved, read or wrote since the filter's read
    qint64 m_filterReadAt = 0;      ///< m_rowReads after the filter's read
    QString m_filterReadWhere;      ///< the conditions that read was made with
    QVariantList m_filterReadParams;
    qint64 m_rowReads = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Table::LocateOptions)

} // namespace kestrel::engine
