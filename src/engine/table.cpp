/*
 * Presents one table of a database directory as a cursor: a current row, an edit buffer and views
 * narrowed by master, range, filters and callback. The movement methods get their rows from fetch,
 * which builds its SQL from whereSql and keysetSql and resumes after a known row's key instead of
 * counting offsets. Movement begins with checkBrowse, so a pending edit is posted first and a
 * refused post stops the move. Field reads and writes go through m_current, or through
 * m_calcTarget while a row is being calculated or filtered. The rows in m_ahead must be those that
 * directly follow m_current, so code that jumps or writes clears them.
 */
#include "table.h"

#include "datasource.h"
#include "filterexpression.h"
#include "maintenance.h"
#include "session.h"
#include "value.h"

#include <QFileInfo>

namespace kestrel::engine {

namespace {

bool isText(const FieldDef &f)
{
    return f.type == FieldType::String || f.type == FieldType::Memo;
}
// Rows that next() reads per query. first() asks for one more, because the same query also gives
// the current row: 33 rows read leave 32 ahead.
constexpr int ReadAhead = 32;

// Drops the path and the last extension: "data/CARDS.DB" gives "CARDS" and "a.b.db" gives "a.b". A
// dot in first position is kept, so a name like ".db" does not become empty.
QString baseName(const QString &fileName)
{
    QString n = QFileInfo(fileName.trimmed()).fileName();
    const int dot = n.lastIndexOf(u'.');
    if (dot > 0)
        n.truncate(dot);
    return n;
}
} // namespace

// ---- Field -------------------------------------------------------------------------------

QString Field::name() const
{
    return isValid() ? m_table->m_fields[m_index].name : QString();
}
FieldType Field::type() const
{
    return isValid() ? m_table->m_fields[m_index].type : FieldType::String;
}
bool Field::isCalculated() const
{
    return isValid() && m_table->isCalculatedField(m_index);
}

// While calculate or accept works on a row, m_calcTarget points at it and reads come from there
// instead of the current row. This lets onCalcFields and the filter callback use ordinary Field
// access on rows that are not current.
QVariant Field::value() const
{
    if (!isValid())
        return {};
    const Record &r = m_table->m_calcTarget ? *m_table->m_calcTarget : m_table->m_current;
    return r.values.value(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}
// Dates read as day, month, year: 5 March 2024 gives "05.03.2024". An empty logical value gives an
// empty text and not "False", so the two stay apart on screen.
QString Field::asString() const
{
    const QVariant v = value();
    switch (type()) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Logical:
        return v.isNull()   ? QString()
               : v.toBool() ? QStringLiteral("True")
                            : QStringLiteral("False");
    default:
        return v.toString();
    }
}
double Field::asFloat() const
{
    return value().toDouble();
}
// A double is rounded to the nearest whole number, with halves going away from zero: 2.5 gives 3
// and -2.5 gives -3.
qint64 Field::asInteger() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::Double ? qint64(std::llround(v.toDouble())) : v.toLongLong();
}
bool Field::asBool() const
{
    return value().toBool();
}
QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QTime Field::asTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}
// A plain date becomes the first moment of that day in local time, which startOfDay finds even
// where a clock change skips midnight.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// Writes into the edit buffer, or into the row under calculation; nothing reaches the store before
// post. A stored field needs the Edit or Insert state. During onCalcFields the state is
// CalcFields, so a handler can fill calculated fields but is refused on stored ones.
Status Field::setValue(const QVariant &v) const
{
    if (!isValid())
        return Status::failure(QStringLiteral("Поле не найдено"));
    Table *t = m_table;
    const FieldDef &f = t->m_fields[m_index];
    const bool calculated = t->isCalculatedField(m_index);
    if (!calculated && t->m_state != Table::State::Edit && t->m_state != Table::State::Insert)
        return Status::failure(
            QStringLiteral("Таблица %1 не в режиме редактирования").arg(t->storedName()));
    // The value goes to its stored form and back, so the buffer holds what a later read of the row
    // would give. A value that does not fit the field is refused here, with the buffer unchanged.
    auto stored = storedValue(v, f);
    if (!stored)
        return Status::failure(stored.error());
    QVariant normal = fromStored(*stored, f.type);
    Record &r = t->m_calcTarget ? *t->m_calcTarget : t->m_current;
    if (r.values.size() < t->m_fields.size())
        r.values.resize(t->m_fields.size());
    r.values[m_index] = normal;
    // A calculated field is not written by post, so setting one neither marks the row as modified
    // nor signals a change.
    if (!calculated) {
        t->m_modified = true;
        Q_EMIT t->fieldChanged(m_index);
    }
    return {};
}

// ---- Table -------------------------------------------------------------------------------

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

// Before the first open the table's definition is unknown, and the name is derived from the file
// name instead. After it, the spelling from the definition is used.
QString Table::storedName() const
{
    return m_def.name.isEmpty() ? baseName(m_tableName) : m_def.name;
}

// Checks the definition, the password and the lock in that order, with the connection and lock
// held in local variables, so a refusal up to there leaves the table's members untouched. After
// that, members are filled and a failure must go through close() to release them again. An already
// open table returns success without being read again.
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
    // One matching password among those the session knows is enough; the user is not asked here.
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
    auto lock = std::make_unique<TableLock>();
    if (Status s = lock->acquire(*conn, def->name, m_exclusive); !s)
        return s;

    m_conn = *conn;
    m_lock = std::move(lock);
    m_def = *def;
    // Calculated fields stand after the stored ones. They are cut off and put back behind the
    // freshly read definition, so they survive a reopen even when the number of stored fields has
    // changed. Their indexes may move, which is why the lookups are resolved again.
    QList<FieldDef> calculated = m_fields.mid(m_storedCount);
    m_fields = m_def.fields;
    m_storedCount = m_fields.size();
    m_fields += calculated;
    resolveLookups();

    // An order chosen before opening is applied now that the definition is known: a field list
    // comes first, then an index name, then the primary key. This must precede first(), since
    // fetch sorts and seeks by m_order.
    Status order = !m_pendingFields.isEmpty() ? setIndexFieldNames(m_pendingFields.join(u';'))
                   : m_indexName.isEmpty()    ? resolveOrder(m_def.primaryKey)
                                              : setIndexName(m_indexName);
    if (!order) {
        close();
        return order;
    }
    // A filter set before the table was known was kept as text only. It is parsed against the
    // definition here, and an expression that does not parse makes the open fail.
    if (!m_filterText.isEmpty()) {
        auto f = parseFilter(m_filterText, m_def);
        if (!f) {
            close();
            return Status::failure(f.error());
        }
        m_filterSql = f->sql;
        m_filterParams = f->params;
    }
    // The state must change before first(), because checkBrowse refuses an inactive table.
    // afterOpen runs even when that first read fails, and the read's status is what the caller
    // gets.
    setState(State::Browse);
    Status s = first();
    if (afterOpen)
        afterOpen(*this);
    Q_EMIT layoutChanged();
    return s;
}

// Also undoes a half-finished open, where the state is still Inactive but the connection is
// already set; hence the test of both. The lock is released before this table lets go of the
// connection it was taken on. The definition, fields, order and filter text stay for the next
// open.
void Table::close()
{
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

// Compares names without regard to case and returns -1 for an unknown one. Calculated fields are
// found too, unlike with m_def.fieldIndex, which knows the stored definition alone.
int Table::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field Table::fieldByName(const QString &name)
{
    return Field(this, fieldIndex(name));
}

// Masks are kept under the lower-case field name, so they can be set before the table is open and
// do not depend on field indexes. An empty mask removes the entry, and setting the same mask again
// sends no signal.
void Table::setDisplayFormat(const QString &fieldName, const QString &mask)
{
    const QString key = fieldName.toLower();
    if (m_displayFormats.value(key) == mask)
        return;
    if (mask.isEmpty())
        m_displayFormats.remove(key);
    else
        m_displayFormats.insert(key, mask);
    Q_EMIT displayFormatChanged();
}

QString Table::displayFormat(const QString &fieldName) const
{
    return m_displayFormats.value(fieldName.toLower());
}

QString Table::displayFormat(int index) const
{
    if (index < 0 || index >= m_fields.size() || m_displayFormats.isEmpty())
        return {};
    return displayFormat(m_fields[index].name);
}

// The field goes behind the stored ones, and the current row grows with it so that its index is
// valid at once. Rows already read ahead keep their old length until they are read again.
void Table::addCalculatedField(const FieldDef &def)
{
    m_fields.append(def);
    if (m_current.values.size() < m_fields.size())
        m_current.values.resize(m_fields.size());
}

// Key names are kept as well as their indexes, because the table may not be open yet and the names
// cannot be resolved until it is. The n-th key field is matched with the n-th lookup key.
void Table::addLookupField(const FieldDef &def, const QString &keyFields, Table *lookup,
                           const QString &lookupKeys, const QString &resultField)
{
    addCalculatedField(def);
    Lookup l;
    l.fieldName = def.name;
    for (const QString &k : keyFields.split(u';', Qt::SkipEmptyParts))
        l.keyFieldNames.append(k.trimmed());
    l.table = lookup;
    l.lookupKeys = lookupKeys.split(u';', Qt::SkipEmptyParts);
    l.resultField = resultField;
    m_lookups.append(l);
    resolveLookups();
}

// Must run after a change of the field list, since the indexes held here point into it. A name
// that is not found stays as -1, and calculate then leaves that lookup empty.
void Table::resolveLookups()
{
    for (Lookup &l : m_lookups) {
        l.field = fieldIndex(l.fieldName);
        l.keyFields.clear();
        for (const QString &k : std::as_const(l.keyFieldNames))
            l.keyFields.append(fieldIndex(k));
    }
}

QStringList Table::orderFields() const
{
    QStringList out;
    for (const OrderPart &p : m_order)
        out.append(m_fields[p.field].name);
    return out;
}

// Builds the order in a local list, so an unknown field leaves the earlier order in place. Parts
// start ascending and case-sensitive; the callers add those flags from an index. Calculated fields
// are refused, as the store cannot sort by them.
Status Table::resolveOrder(const QStringList &fields)
{
    QList<OrderPart> order;
    for (const QString &name : fields) {
        const int i = m_def.fieldIndex(name.trimmed());
        if (i < 0)
            return Status::failure(
                QStringLiteral("Поле %1 не найдено в таблице %2").arg(name, m_def.name));
        order.append({i, false, false});
    }
    m_order = order;
    return {};
}

// Before the definition is known the name is only remembered, and open() comes back here to
// resolve it. An empty name means the primary key. A field list set earlier is dropped, or it
// would win over this index at the next open.
Status Table::setIndexName(const QString &name)
{
    m_pendingFields.clear();
    if (!isActive() && m_def.name.isEmpty()) {
        m_indexName = name;
        return {};
    }
    if (name.isEmpty()) {
        m_indexName.clear();
        Status s = resolveOrder(m_def.primaryKey);
        if (s && isActive())
            s = first();
        return s;
    }
    for (const IndexDef &ix : std::as_const(m_def.indexes)) {
        if (ix.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        Status s = resolveOrder(ix.fields);
        if (!s)
            return s;
        for (OrderPart &p : m_order) {
            p.nocase = ix.caseInsensitive;
            p.desc = ix.descending;
        }
        m_indexName = ix.name;
        Q_EMIT layoutChanged();
        return isActive() ? first() : Status();
    }
    return Status::failure(
        QStringLiteral("Индекс %1 не найден в таблице %2").arg(name, m_def.name));
}

// The list fixes the order, and a matching index only decides about letter case. For the list
// "NAME", a case-insensitive index over NAME and CITY matches, because its leading fields are the
// same, and the sort then ignores case like that index.
Status Table::setIndexFieldNames(const QString &fields)
{
    const QStringList list = fields.split(u';', Qt::SkipEmptyParts);
    // Kept for the next open too; the field list is checked against the table then.
    m_indexName.clear();
    m_pendingFields = list;
    if (m_def.name.isEmpty())
        return {};
    Status s = resolveOrder(list);
    if (!s)
        return s;
    m_indexName.clear();
    // A secondary index over the same fields gives its collation to the order.
    for (const IndexDef &ix : std::as_const(m_def.indexes)) {
        if (ix.fields.size() >= list.size() && ix.caseInsensitive) {
            bool same = true;
            for (int i = 0; i < list.size(); ++i)
                same = same && ix.fields[i].compare(list[i].trimmed(), Qt::CaseInsensitive) == 0;
            if (same) {
                for (OrderPart &p : m_order)
                    p.nocase = true;
            }
        }
    }
    Q_EMIT layoutChanged();
    return isActive() ? first() : Status();
}

// The old master is disconnected first, so that its scrolling no longer moves this view. Clearing
// m_lastMaster makes the next master signal read again, because the list compared there has at
// least one element. The rows are not re-read here.
void Table::setMasterSource(DataSource *master)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_lastMaster.clear();
    if (master) {
        connect(master, &DataSource::rowChanged, this, &Table::masterChanged);
        connect(master, &DataSource::layoutChanged, this, &Table::masterChanged);
    }
}

void Table::setMasterFields(const QString &fields)
{
    m_masterFields = fields.split(u';', Qt::SkipEmptyParts);
    for (QString &f : m_masterFields)
        f = f.trimmed();
    m_lastMaster.clear();
}

// The result is empty when there is no master row, and also when no master fields are set. Callers
// that must tell these cases apart look at m_masterFields too.
QVariantList Table::masterValues() const
{
    QVariantList values;
    Table *mt = m_master ? m_master->table() : nullptr;
    if (!mt || !mt->isActive() || mt->isEmpty())
        return values;
    for (const QString &f : m_masterFields)
        values.append(mt->fieldByName(f).value());
    return values;
}

// Skips the read while a row is being edited, since first() would post the unfinished buffer. It
// also skips it when the key values are the same as last time, so a master scrolling between rows
// with equal keys costs no query.
void Table::masterChanged()
{
    if (!isActive() || m_state == State::Edit || m_state == State::Insert)
        return;
    QVariantList values = masterValues();
    // The flag in front keeps "no master row" distinct from "a master row without linked fields",
    // which would otherwise both be an empty list.
    values.prepend(m_master && m_master->table() && !m_master->table()->isEmpty());
    if (values == m_lastMaster)
        return;
    m_lastMaster = values;
    // A failed read leaves the view without a row, which its grid shows; a master's scroll has
    // no caller to hand the error to.
    (void)first();
}

// A bad expression is refused before anything changes, so the earlier filter stays in force. The
// rows are read again only while filtering is switched on; otherwise the filter waits for
// setFiltered.
Status Table::setFilter(const QString &expression)
{
    if (!m_def.name.isEmpty()) {
        auto f = parseFilter(expression, m_def);
        if (!f)
            return Status::failure(f.error());
        m_filterSql = f->sql;
        m_filterParams = f->params;
    }
    m_filterText = expression;
    if (isActive() && m_filtered) {
        Q_EMIT layoutChanged();
        return first();
    }
    return {};
}

// The condition is added beside the parsed filter and not in place of it, and obeys the same
// m_filtered switch. Its parameters must stand in the order of its question marks.
void Table::setSqlFilter(const QString &sqlCondition, const QVariantList &params)
{
    m_progSql = sqlCondition;
    m_progParams = params;
    if (isActive() && m_filtered) {
        (void)first(); // as for a master's scroll: a failed read leaves the view without a row
        Q_EMIT layoutChanged();
    }
}

// Only stores the function: the rows in hand are not tested again until the next read, for example
// through setFiltered(true).
void Table::setFilterCallback(std::function<bool(Table &)> accept)
{
    m_filterCallback = std::move(accept);
}

Status Table::setFiltered(bool on)
{
    m_filtered = on;
    if (!isActive())
        return {};
    Status s = first();
    Q_EMIT layoutChanged();
    return s;
}

// The values are equalities on the leading fields of the current order. With the order DOC;LINE,
// one value 17 shows the lines of document 17. More values than order fields are refused, and a
// null value gives an empty view.
Status Table::setRange(const QVariantList &values)
{
    if (values.size() > m_order.size())
        return Status::failure(
            QStringLiteral("Слишком много значений диапазона для порядка таблицы %1")
                .arg(storedName()));
    m_range = values;
    m_hasRange = true;
    if (!isActive())
        return {};
    Q_EMIT layoutChanged();
    return first();
}

Status Table::cancelRange()
{
    m_range.clear();
    m_hasRange = false;
    if (!isActive())
        return {};
    Q_EMIT layoutChanged();
    return first();
}

// The row id comes first and the stored fields follow in the order of m_fields. readRow relies on
// this, taking column 0 as the id and column i + 1 as field i.
QString Table::selectList() const
{
    QString s = QStringLiteral("rowid");
    for (int i = 0; i < m_storedCount; ++i)
        s += u',' + quoteIdentifier(m_fields[i].name);
    return s;
}

// Joins the view's conditions with AND and appends their values to params in the same order as the
// question marks. A part added here must keep both in step, or values would bind to the wrong
// condition. fetch and recordCount share this text, so the count matches the rows shown.
QString Table::whereSql(QVariantList &params) const
{
    QStringList parts;
    auto equalLeading = [&](const QVariantList &values) {
        for (int i = 0; i < values.size() && i < m_order.size(); ++i) {
            const FieldDef &f = m_fields[m_order[i].field];
            const QVariant v = toStored(values[i], f.type);
            // SQL equality is never true for NULL, so an empty key is written as a plain false
            // condition and no further key is looked at.
            if (v.isNull()) {
                parts.append(QStringLiteral("1=0"));
                return;
            }
            const QString col = quoteIdentifier(f.name);
            const bool text = isText(f);
            parts.append(m_order[i].nocase ? QString(m_conn->noCase(col, text) + u'=' +
                                                     m_conn->noCaseValue(QStringLiteral("?"), text))
                                           : QString(col + QStringLiteral("=?")));
            params.append(v);
        }
    };
    if (m_master) {
        const QVariantList mv = masterValues();
        // A detail view whose master has no row shows nothing, rather than the whole table.
        // Without linked fields the master does not restrict the view at all.
        if (mv.isEmpty() && !m_masterFields.isEmpty())
            parts.append(QStringLiteral("1=0"));
        else
            equalLeading(mv);
    }
    if (m_hasRange)
        equalLeading(m_range);
    if (m_filtered && !m_filterSql.isEmpty()) {
        parts.append(m_filterSql);
        params += m_filterParams;
    }
    if (m_filtered && !m_progSql.isEmpty()) {
        // The parentheses keep an OR inside the given condition from breaking out of the AND that
        // joins the parts.
        parts.append(u'(' + m_progSql + u')');
        params += m_progParams;
    }
    if (!m_locateSql.isEmpty()) {
        parts.append(u'(' + m_locateSql + u')');
        params += m_locateParams;
    }
    return parts.join(QStringLiteral(" AND "));
}

// Builds the condition for rows after (or before) a given row in the view's order. For an
// ascending key K at 5 and row id 7, going forward gives K>=5 AND ((K>5) OR (K=5 AND rowid>7)),
// with the parameters 5, 5, 5, 7. The row id as last key makes positions unique, so rows with
// equal keys are neither skipped nor repeated. The clause must mirror the ORDER BY in fetch.
QString Table::keysetSql(const Record &from, bool forward, bool inclusive,
                         QVariantList &params) const
{
    // (k0 > v0) OR (k0 = v0 AND k1 > v1) OR ... OR (k0 = v0 AND ... AND rowid > r),
    // with empty values sorting first, as the store orders them.
    struct Part
    {
        QString col;
        QVariant v;
        bool desc;
        QString mark = QStringLiteral("?");
    };
    // The caller's parameters come first (the view's own conditions); ours follow them.
    const qsizetype firstParam = params.size();
    QList<Part> keys;
    for (const OrderPart &p : m_order) {
        const FieldDef &f = m_fields[p.field];
        const QString col = quoteIdentifier(f.name);
        const bool text = isText(f);
        Part part{p.nocase ? m_conn->noCase(col, text) : col,
                  toStored(from.values.value(p.field), f.type), p.desc,
                  p.nocase ? m_conn->noCaseValue(QStringLiteral("?"), text) : QStringLiteral("?")};
        // Text that was not valid UTF-8 in the store (an old import) reads with replacement
        // characters, which sort elsewhere than the stored bytes: the bound must be the bytes.
        // (Only a file store can hold such text: the server refuses invalid UTF-8.)
        if (m_conn->kind() == Connection::Kind::Sqlite && part.v.typeId() == QMetaType::QString &&
            part.v.toString().contains(QChar(0xFFFD))) {
            if (auto raw = storedBytes(from.rowId, f.name); raw.isValid()) {
                part.v = raw;
                part.mark = p.nocase ? m_conn->noCaseValue(QStringLiteral("CAST(? AS TEXT)"), text)
                                     : QStringLiteral("CAST(? AS TEXT)");
            }
        }
        keys.append(part);
    }
    keys.append({QStringLiteral("rowid"), from.rowId, false});

    QStringList terms;
    QString equalPrefix;
    QVariantList prefixParams;
    for (int i = 0; i < keys.size(); ++i) {
        const Part &k = keys[i];
        // Direction and sort order cancel out: going back through a descending key looks for
        // larger values, just like going forward through an ascending one. Only the last key, the
        // row id, may use >= or <=. An earlier key that is equal is handled by the terms after it.
        const bool up = forward != k.desc; // looking for larger values of this key
        const bool lastKey = i == keys.size() - 1;
        const char *cmp =
            up ? (lastKey && inclusive ? ">=" : ">") : (lastKey && inclusive ? "<=" : "<");
        QString term;
        QVariantList termParams;
        // Empty values sort first. Above an empty key lies anything that is not NULL, and below it
        // lies nothing, so no term is added in that case. Going down from a real value, the rows
        // with NULL must be asked for explicitly, since a comparison with NULL is never true.
        if (k.v.isNull()) {
            if (up)
                term = k.col + QStringLiteral(" IS NOT NULL");
        } else if (up) {
            term = k.col + QLatin1String(cmp) + k.mark;
            termParams.append(k.v);
        } else {
            term = u'(' + k.col + QLatin1String(cmp) + k.mark + QStringLiteral(" OR ") + k.col +
                   QStringLiteral(" IS NULL)");
            termParams.append(k.v);
        }
        if (!term.isEmpty()) {
            terms.append(u'(' + equalPrefix + term + u')');
            params += prefixParams;
            params += termParams;
        }
        // The prefix carries "equal so far" into the next term. Equality with an empty value has
        // to be IS NULL, which takes no parameter.
        if (k.v.isNull()) {
            equalPrefix += k.col + QStringLiteral(" IS NULL AND ");
        } else {
            equalPrefix += k.col + u'=' + k.mark + QStringLiteral(" AND ");
            prefixParams.append(k.v);
        }
    }
    if (terms.isEmpty())
        return QStringLiteral("1=0");
    QString sql = u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    // A plain bound on the first key lets the store seek in its index instead of scanning.
    const Part &k0 = keys.first();
    // The bound is added only when looking for larger values. In the other direction rows with
    // NULL belong to the result, and a plain <= would drop them. The value is inserted at
    // firstParam because its question mark now stands before the others of this clause.
    if (!k0.v.isNull() && keys.size() > 1) {
        const bool up = forward != k0.desc;
        if (up) {
            sql = k0.col + QStringLiteral(">=") + k0.mark + QStringLiteral(" AND ") + sql;
            params.insert(firstParam, k0.v);
        }
    }
    return sql;
}

// Reads the field as a blob, so the bytes arrive without being decoded as text. An invalid result
// means there is no such row or no bytes to use, and the caller then keeps the decoded value.
QVariant Table::storedBytes(qint64 rowId, const QString &field) const
{
    if (rowId == 0 || !m_conn)
        return {};
    auto raw = m_conn->scalar(QStringLiteral("SELECT CAST(%1 AS BLOB) FROM %2 WHERE rowid=?")
                                  .arg(quoteIdentifier(field), quoteIdentifier(m_def.name)),
                              {rowId});
    return raw && raw->typeId() == QMetaType::QByteArray ? *raw : QVariant();
}

// Gives the record its full length, with calculated fields left empty for calculate() to fill.
Record Table::readRow(const QVariantList &row) const
{
    Record r;
    r.rowId = row.value(0).toLongLong();
    r.values.resize(m_fields.size());
    for (int i = 0; i < m_storedCount; ++i)
        r.values[i] = fromStored(row.value(i + 1), m_fields[i].type);
    return r;
}

// Fills the lookup fields first and then calls onCalcFields, so the handler can use their results.
// Lookups run in the order they were added, so a later one may take an earlier one's result as its
// key. Without calculated fields nothing runs, the handler included. A lookup costs one query per
// row.
void Table::calculate(Record &r)
{
    if (m_fields.size() == m_storedCount)
        return;
    Record *saved = m_calcTarget;
    const State savedState = m_state;
    // Target and state are saved and put back, as a calculation may start while another row is the
    // target. The state is set directly and not through setState, so no signal goes out for a
    // change that lasts one call.
    m_calcTarget = &r;
    for (const Lookup &l : std::as_const(m_lookups)) {
        QVariant result;
        Table *lt = l.table;
        if (lt && lt->isActive() && lt->m_conn && l.field >= 0 && !l.keyFields.contains(-1)) {
            QStringList conds;
            QVariantList params;
            bool empty = false;
            for (int i = 0; i < l.keyFields.size() && i < l.lookupKeys.size(); ++i) {
                const int li = lt->m_def.fieldIndex(l.lookupKeys[i]);
                if (li < 0) {
                    empty = true;
                    break;
                }
                const QVariant v =
                    toStored(r.values.value(l.keyFields[i]), lt->m_def.fields[li].type);
                // An empty key matches no row, so the query is not made. The result field is still
                // overwritten with an empty value below, which clears what an earlier key had
                // found.
                if (v.isNull())
                    empty = true;
                conds.append(quoteIdentifier(lt->m_def.fields[li].name) + QStringLiteral("=?"));
                params.append(v);
            }
            const int ri = lt->m_def.fieldIndex(l.resultField);
            if (!empty && ri >= 0) {
                auto v = lt->m_conn->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                                .arg(quoteIdentifier(lt->m_def.fields[ri].name),
                                                     quoteIdentifier(lt->m_def.name),
                                                     conds.join(QStringLiteral(" AND "))),
                                            params);
                if (v)
                    result = fromStored(*v, lt->m_def.fields[ri].type);
            }
        }
        if (l.field >= 0)
            r.values[l.field] = result;
    }
    if (onCalcFields) {
        m_state = State::CalcFields;
        onCalcFields(*this);
        m_state = savedState;
    }
    m_calcTarget = saved;
}

// Shows the candidate row to the callback through m_calcTarget, without making it current. The row
// must already be calculated, since the callback may read calculated fields.
bool Table::accept(Record &r)
{
    if (!m_filtered || !m_filterCallback)
        return true;
    Record *saved = m_calcTarget;
    m_calcTarget = &r;
    const bool ok = m_filterCallback(*this);
    m_calcTarget = saved;
    return ok;
}

// Reads up to count rows beside the given one, or from the start or end of the view when there is
// none. Backward reads return the nearest row first. On a failed query it sets m_lastError and
// returns what it has so far; it does not clear an older error, so callers clear it before and
// test it after.
QList<Record> Table::fetch(const Record *from, int count, bool forward, bool inclusive)
{
    QList<Record> out;
    if (!m_conn || count <= 0)
        return out;
    const bool callback = m_filtered && m_filterCallback;
    Record cursor = from ? *from : Record();
    bool haveCursor = from != nullptr;
    bool cursorInclusive = inclusive;
    QString order;
    for (const OrderPart &p : std::as_const(m_order)) {
        const QString col = quoteIdentifier(m_fields[p.field].name);
        // The direction is flipped for backward reads: orderTerm is told "descending" when forward
        // and the part's own flag are equal. Forward over an ascending key gives false, and
        // backward over it gives true.
        order += m_conn->orderTerm(p.nocase ? m_conn->noCase(col, isText(m_fields[p.field])) : col,
                                   forward == p.desc) +
                 u',';
    }
    order += m_conn->orderTerm(QStringLiteral("rowid"), !forward);
    for (;;) {
        QVariantList params;
        QString where = whereSql(params);
        if (haveCursor) {
            const QString ks = keysetSql(cursor, forward, cursorInclusive, params);
            where = where.isEmpty() ? ks : where + QStringLiteral(" AND ") + ks;
        }
        // A callback may reject rows, so at least 64 are read per query even when one is wanted.
        // Otherwise a strict callback would cost one query per rejected row.
        const int batch = callback ? qMax(count, 64) : count;
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
                .arg(selectList(), quoteIdentifier(m_def.name),
                     where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order)
                .arg(batch);
        auto rows = m_conn->select(sql, params);
        if (!rows) {
            m_lastError = rows.error();
            return out;
        }
        for (const QVariantList &row : *rows) {
            Record r = readRow(row);
            calculate(r);
            // The cursor moves on for rejected rows too, so the next batch starts after the last
            // row read and not after the last one accepted.
            cursor = r;
            if (accept(r)) {
                out.append(r);
                if (out.size() >= count)
                    return out;
            }
        }
        // A short batch means the view has ended. The inclusive flag is dropped for later batches,
        // or the row at the seam would come twice.
        if (rows->size() < batch)
            return out;
        haveCursor = true;
        cursorInclusive = false;
    }
}

void Table::setCurrent(const Record &r)
{
    m_current = r;
    m_hasRow = true;
}

void Table::setNoRow()
{
    m_current = Record();
    m_current.values.resize(m_fields.size());
    m_hasRow = false;
    m_eof = m_bof = true;
}

void Table::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
    Q_EMIT rowChanged();
}

// The gate before moves and re-reads: it posts a pending edit, and when the post is refused the
// table stays in its edit state on the same row.
Status Table::checkBrowse()
{
    if (m_state == State::Inactive)
        return Status::failure(QStringLiteral("Таблица %1 не открыта").arg(storedName()));
    if (m_state == State::Edit || m_state == State::Insert) {
        Status s = post();
        if (!s)
            return s;
    }
    return {};
}

// On a failed read the view is left without a row and its observers are still told, so no stale
// row stays on screen.
Status Table::first()
{
    if (Status s = checkBrowse(); !s)
        return s;
    m_lastError.clear();
    m_ahead.clear();
    QList<Record> rows = fetch(nullptr, ReadAhead + 1, true, false);
    if (!m_lastError.isEmpty()) {
        setNoRow();
        scrolled();
        return Status::failure(m_lastError);
    }
    if (rows.isEmpty()) {
        setNoRow();
    } else {
        setCurrent(rows.takeFirst());
        m_ahead.assign(rows.begin(), rows.end());
        // Fewer than 32 rows ahead means the view's end is already in hand, and next() need not
        // ask the store again.
        m_aheadComplete = m_ahead.size() < size_t(ReadAhead);
        m_bof = true;
        m_eof = false;
    }
    scrolled();
    return {};
}

// Reads one row backward from the end. Nothing follows it, so the empty read-ahead is marked
// complete, and m_eof is set at once rather than on the next step.
Status Table::last()
{
    if (Status s = checkBrowse(); !s)
        return s;
    m_lastError.clear();
    m_ahead.clear();
    m_aheadComplete = true;
    QList<Record> rows = fetch(nullptr, 1, false, false);
    if (!m_lastError.isEmpty())
        return Status::failure(m_lastError);
    if (rows.isEmpty()) {
        setNoRow();
    } else {
        setCurrent(rows.first());
        m_eof = true;
        m_bof = false;
    }
    scrolled();
    return {};
}

// Takes the next row from the read-ahead and queries only when that is used up. At the end the
// current row stays, m_eof is set and no scroll is signalled.
Status Table::next()
{
    if (Status s = checkBrowse(); !s)
        return s;
    if (!m_hasRow) {
        m_eof = true;
        return {};
    }
    if (m_ahead.empty() && !m_aheadComplete) {
        m_lastError.clear();
        QList<Record> rows = fetch(&m_current, ReadAhead, true, false);
        if (!m_lastError.isEmpty())
            return Status::failure(m_lastError);
        m_ahead.assign(rows.begin(), rows.end());
        m_aheadComplete = rows.size() < ReadAhead;
    }
    if (m_ahead.empty()) {
        m_eof = true;
        return {};
    }
    setCurrent(m_ahead.front());
    m_ahead.pop_front();
    m_bof = false;
    m_eof = false;
    scrolled();
    return {};
}

Status Table::prior()
{
    if (Status s = checkBrowse(); !s)
        return s;
    if (!m_hasRow) {
        m_bof = true;
        return {};
    }
    m_lastError.clear();
    QList<Record> rows = fetch(&m_current, 1, false, false);
    if (!m_lastError.isEmpty())
        return Status::failure(m_lastError);
    if (rows.isEmpty()) {
        m_bof = true;
        return {};
    }
    // The row being left now directly follows the new current one, so it goes to the front of the
    // read-ahead and a next() after this needs no query.
    m_ahead.push_front(m_current);
    // Long backward scrolling is capped at 128 rows. The far end is cut, so the list no longer
    // reaches the end of the view and must not count as complete.
    if (m_ahead.size() > size_t(ReadAhead * 4))
        m_ahead.resize(ReadAhead * 4), m_aheadComplete = false;
    setCurrent(rows.first());
    m_bof = false;
    m_eof = false;
    scrolled();
    return {};
}

// Returns the steps really taken, with their sign: moveBy(5) with two rows left gives 2. A failed
// step ends the loop, and so does one that leaves the same row id, so it cannot spin in place.
int Table::moveBy(int n)
{
    int moved = 0;
    while (n > 0 && !m_eof) {
        const qint64 before = m_current.rowId;
        if (!next() || m_eof || m_current.rowId == before)
            break;
        ++moved;
        --n;
    }
    while (n < 0) {
        const qint64 before = m_current.rowId;
        if (!prior() || m_bof || m_current.rowId == before)
            break;
        --moved;
        ++n;
    }
    return moved;
}

qint64 Table::recordCount()
{
    if (!isActive())
        return 0;
    // The store cannot run the callback, so the view is read through in blocks of 500 accepted
    // rows. This calculates and tests the rows one by one and is slow on a large table.
    if (m_filtered && m_filterCallback) {
        qint64 n = 0;
        Record cursor;
        bool have = false;
        for (;;) {
            QList<Record> rows = fetch(have ? &cursor : nullptr, 500, true, false);
            n += rows.size();
            if (rows.size() < 500)
                return n;
            cursor = rows.last();
            have = true;
        }
    }
    QVariantList params;
    const QString where = whereSql(params);
    auto r =
        m_conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                           .arg(quoteIdentifier(m_def.name),
                                where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                       params);
    return r ? r->toLongLong() : 0;
}

// Finds the row by id alone; range, master and filters are not applied to it. The read-ahead is
// dropped and marked incomplete, so the next move queries from the new place.
Status Table::gotoBookmark(const Bookmark &b)
{
    if (Status s = checkBrowse(); !s)
        return s;
    if (!b.isValid())
        return Status::failure(QStringLiteral("Неверная закладка"));
    auto rows = m_conn->select(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                   .arg(selectList(), quoteIdentifier(m_def.name)),
                               {b.rowId});
    if (!rows)
        return Status::failure(rows.error());
    if (rows->isEmpty())
        return Status::failure(QStringLiteral("Запись не найдена (удалена другим пользователем)"));
    Record r = readRow(rows->first());
    calculate(r);
    m_ahead.clear();
    m_aheadComplete = false;
    setCurrent(r);
    m_eof = m_bof = false;
    scrolled();
    return {};
}

// Tells that the row still exists, not that the current view would show it.
bool Table::bookmarkValid(const Bookmark &b)
{
    if (!isActive() || !b.isValid())
        return false;
    auto r = m_conn->scalar(
        QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_def.name)),
        {b.rowId});
    return r && r->isValid();
}

// Reads again at the current key, including the row itself. If the row is gone, the one after it
// in the order becomes current, and failing that the one before, so the place in a grid is roughly
// kept.
Status Table::refresh()
{
    if (Status s = checkBrowse(); !s)
        return s;
    m_conn->invalidateSchema();
    if (!m_hasRow)
        return first();
    m_ahead.clear();
    m_aheadComplete = false;
    m_lastError.clear();
    const Record was = m_current;
    QList<Record> rows = fetch(&was, 1, true, true);
    if (rows.isEmpty())
        rows = fetch(&was, 1, false, false);
    if (!m_lastError.isEmpty())
        return Status::failure(m_lastError);
    if (rows.isEmpty()) {
        setNoRow();
    } else {
        setCurrent(rows.first());
        m_eof = m_bof = false;
    }
    scrolled();
    return {};
}

// Searches from the start of the view, not from the current row. Stored fields become SQL
// conditions; calculated ones are compared here as text, after reading. When nothing matches, the
// cursor stays where it was, apart from a pending edit having been posted.
bool Table::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    if (!checkBrowse())
        return false;
    const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        return false;
    QStringList conds;
    QVariantList condParams;
    QList<QPair<int, QVariant>> calcConds;
    for (int i = 0; i < names.size(); ++i) {
        const int fi = fieldIndex(names[i].trimmed());
        if (fi < 0)
            return false;
        if (isCalculatedField(fi)) {
            calcConds.append({fi, values[i]});
            continue;
        }
        const FieldDef &f = m_fields[fi];
        const QString col = quoteIdentifier(f.name);
        const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
        // An empty search text looks for NULL, except with PartialKey, where it is an empty prefix
        // and goes on to the text conditions below.
        if (values[i].isNull() ||
            (text && values[i].toString().isEmpty() && !options.testFlag(PartialKey))) {
            conds.append(col + QStringLiteral(" IS NULL"));
            continue;
        }
        if (text && (options & (CaseInsensitive | PartialKey))) {
            const QString v = options.testFlag(CaseInsensitive) ? values[i].toString().toLower()
                                                                : values[i].toString();
            const QString lhs =
                options.testFlag(CaseInsensitive) ? QStringLiteral("lower(%1)").arg(col) : col;
            if (options.testFlag(PartialKey)) {
                // LIKE folds ASCII case on its own; keep case-sensitive matches exact.
                conds.append(options.testFlag(CaseInsensitive)
                                 ? lhs + QStringLiteral(" LIKE ? ESCAPE '\\'")
                                 : QStringLiteral("substr(%1,1,%2)=?")
                                       .arg(col)
                                       .arg(v.toUcs4().size())); // the store counts code points
                condParams.append(options.testFlag(CaseInsensitive) ? escapeLike(v) + u'%' : v);
            } else {
                conds.append(lhs + QStringLiteral("=?"));
                condParams.append(v);
            }
            continue;
        }
        // A value that has no stored form in this field's type cannot be equal to a stored one, so
        // the search ends without a query.
        const QVariant stored = toStored(values[i], f.type);
        if (stored.isNull())
            return false;
        conds.append(col + QStringLiteral("=?"));
        condParams.append(stored);
    }
    // A prefix search on the first free key of the order is a seek into the index: the rows
    // it can match stand together, between the prefix and the prefix followed by the last
    // character there is (U+10FFFF: names may hold characters above U+FFFF).
    const int lead =
        (m_master ? int(m_masterFields.size()) : 0) + (m_hasRange ? int(m_range.size()) : 0);
    if (names.size() == 1 && lead < m_order.size() && calcConds.isEmpty()) {
        const OrderPart &part = m_order[lead];
        const FieldDef &f = m_fields[part.field];
        const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
        if (part.field == fieldIndex(names.first().trimmed()) && text && !part.desc &&
            part.nocase == options.testFlag(CaseInsensitive) && options.testFlag(PartialKey) &&
            !values.first().toString().isEmpty()) {
            const QString plain = quoteIdentifier(f.name);
            const QString col = part.nocase ? m_conn->noCase(plain, true) : plain;
            const QString mark =
                part.nocase ? m_conn->noCaseValue(QStringLiteral("?"), true) : QStringLiteral("?");
            // For the prefix "Iv" this adds a lower bound "Iv" and an upper bound of "Iv" followed
            // by the last character. The condition built above stays and decides the match; the
            // bounds narrow what has to be looked at.
            conds.append(col + QStringLiteral(">=") + mark + QStringLiteral(" AND ") + col + u'<' +
                         mark);
            condParams.append(values.first().toString());
            static const QString Last = QString::fromUcs4(U"\U0010FFFF", 1);
            condParams.append(QString(values.first().toString() + Last));
        }
    }
    // The locate condition rides on the view's own conditions for its fetches.
    m_locateSql = conds.join(QStringLiteral(" AND "));
    m_locateParams = condParams;
    Record found;
    bool ok = false;
    Record cursor;
    bool have = false;
    m_lastError.clear();
    // Takes the view in blocks of 64 until a row also meets the calculated conditions. With stored
    // fields alone, the first row read is already the match.
    for (;;) {
        QList<Record> rows = fetch(have ? &cursor : nullptr, 64, true, false);
        for (const Record &r : rows) {
            bool match = true;
            for (const auto &c : calcConds) {
                const QString a = r.values.value(c.first).toString();
                const QString b = c.second.toString();
                const Qt::CaseSensitivity cs =
                    options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                match = match && (options.testFlag(PartialKey) ? a.startsWith(b, cs)
                                                               : a.compare(b, cs) == 0);
            }
            if (match) {
                found = r;
                ok = true;
                break;
            }
        }
        if (ok || rows.size() < 64)
            break;
        cursor = rows.last();
        have = true;
    }
    // Must be cleared on both outcomes before leaving, because whereSql would otherwise keep
    // narrowing later reads and counts.
    m_locateSql.clear();
    m_locateParams.clear();
    if (!ok)
        return false;
    m_ahead.clear();
    m_aheadComplete = false;
    setCurrent(found);
    m_eof = m_bof = false;
    scrolled();
    return true;
}

// Places the cursor on the first row at or after the given values in the current order. When there
// is none it goes to the last row and returns false.
bool Table::findNearest(const QVariantList &values)
{
    if (!checkBrowse() || values.isEmpty())
        return false;
    Record probe;
    probe.values.resize(m_fields.size());
    for (int i = 0; i < values.size() && i < m_order.size(); ++i)
        probe.values[m_order[i].field] = values[i];
    // Parts past the given values are "smallest": empty, and the row id before every row.
    probe.rowId = std::numeric_limits<qint64>::min();
    // The order is shortened to the given values during the read, so that the fields behind them
    // do not take part in the comparison. It must be restored before last() or another read uses
    // it.
    const QList<OrderPart> fullOrder = m_order;
    m_order = m_order.mid(0, values.size());
    m_lastError.clear();
    QList<Record> rows = fetch(&probe, 1, true, true);
    m_order = fullOrder;
    m_ahead.clear();
    m_aheadComplete = false;
    if (rows.isEmpty())
        return last() && false;
    // Re-read in the full order so the cursor's key is complete.
    setCurrent(rows.first());
    m_eof = m_bof = false;
    scrolled();
    return true;
}

// Reads rows for display without moving the cursor or sending a signal. With rows 1 to 10, three
// rows backward from 5 are read as 4, 3, 2 and returned as 2, 3, 4. If the bookmarked row is gone,
// reading starts at the view's beginning, or at its end when going backward.
QList<Record> Table::page(const Bookmark &from, int count, bool forward, bool inclusive)
{
    if (!isActive())
        return {};
    Record anchor;
    bool have = false;
    if (from.isValid()) {
        if (from.rowId == m_current.rowId && m_hasRow) {
            anchor = m_current;
            have = true;
        } else {
            auto rows = m_conn->select(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                           .arg(selectList(), quoteIdentifier(m_def.name)),
                                       {from.rowId});
            if (rows && !rows->isEmpty()) {
                anchor = readRow(rows->first());
                have = true;
            }
        }
    }
    QList<Record> rows = fetch(have ? &anchor : nullptr, count, forward, have && inclusive);
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// Sizes are counted in UTF-16 units, as QString does, and a size of 0 means no limit. A required
// auto-increment field may be empty, since its number comes from the insert.
Status Table::validate(const Record &r) const
{
    for (int i = 0; i < m_storedCount; ++i) {
        const FieldDef &f = m_fields[i];
        const QVariant &v = r.values.value(i);
        if (f.type == FieldType::String && f.size > 0 && v.toString().size() > f.size)
            return Status::failure(
                QStringLiteral("Значение поля %1 длиннее %2 символов").arg(f.name).arg(f.size));
        if (f.required && f.type != FieldType::AutoInc && v.isNull())
            return Status::failure(QStringLiteral("Поле %1 должно иметь значение").arg(f.name));
    }
    return {};
}

void Table::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

// Saves the row being left in m_old so that cancel can return to it. The read-ahead is kept,
// because it still fits that row.
Status Table::append()
{
    if (m_readOnly)
        return Status::failure(
            QStringLiteral("Таблица %1 открыта только для чтения").arg(storedName()));
    if (Status s = checkBrowse(); !s)
        return s;
    m_old = m_current;
    m_oldHasRow = m_hasRow;
    m_current = Record();
    m_current.values.resize(m_fields.size());
    // A new row of a detail view takes its key from the master row.
    const QVariantList mv = m_master ? masterValues() : QVariantList();
    setState(State::Insert);
    // The master's values go to the leading order fields, the same ones whereSql compares them
    // with, so the new row falls into the detail view. The conversion to stored form and back
    // gives them this table's field types. onNewRecord runs later and may change them.
    for (int i = 0; i < mv.size() && i < m_order.size(); ++i)
        m_current.values[m_order[i].field] = fromStored(
            toStored(mv[i], m_fields[m_order[i].field].type), m_fields[m_order[i].field].type);
    m_modified = false;
    if (onNewRecord)
        onNewRecord(*this);
    Q_EMIT rowChanged();
    return {};
}

// The copy in m_old serves both cancel and the check for foreign changes in post. Calling edit
// again while editing succeeds without a new copy, which would lose the original values.
// beforeEdit may refuse before anything has changed.
Status Table::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return {};
    if (m_readOnly)
        return Status::failure(
            QStringLiteral("Таблица %1 открыта только для чтения").arg(storedName()));
    if (m_state != State::Browse)
        return Status::failure(QStringLiteral("Таблица %1 не открыта").arg(storedName()));
    if (!m_hasRow)
        return Status::failure(
            QStringLiteral("Нет записи для изменения в таблице %1").arg(storedName()));
    if (beforeEdit) {
        if (Status s = beforeEdit(*this); !s)
            return s;
    }
    m_old = m_current;
    m_oldHasRow = true;
    m_modified = false;
    setState(State::Edit);
    if (afterEdit)
        afterEdit(*this);
    return {};
}

// Outside the Edit state there is no earlier version of the row, so the current value is returned,
// also for a new row.
QVariant Table::oldValue(int index) const
{
    return m_state == State::Edit ? m_old.values.value(index) : m_current.values.value(index);
}

Status Table::post()
{
    return keptInTransaction(postBuffer());
}

Status Table::remove()
{
    return keptInTransaction(removeCurrent());
}

Status Table::keptInTransaction(Status s)
{
    // A refused post inside a transaction refuses the whole of it, even when the caller goes
    // on without looking: a write-off must never commit its line without its card.
    if (!s && m_conn)
        m_conn->markFailed(s.error());
    return s;
}

// Writes the buffer and returns to Browse; without a pending edit it does nothing and succeeds. On
// a refusal the state and buffer stay, so the user can correct the row and post again. beforePost
// runs before validate and may still fill fields that are required.
Status Table::postBuffer()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return m_state == State::Inactive
                   ? Status::failure(QStringLiteral("Таблица %1 не открыта").arg(storedName()))
                   : Status();
    if (beforePost) {
        if (Status s = beforePost(*this); !s)
            return s;
    }
    if (Status s = validate(m_current); !s)
        return s;
    const QString table = quoteIdentifier(m_def.name);
    if (m_state == State::Insert) {
        QStringList cols, marks;
        QVariantList params;
        for (int i = 0; i < m_storedCount; ++i) {
            const QVariant v = toStored(m_current.values.value(i), m_fields[i].type);
            if (v.isNull())
                continue;
            cols.append(quoteIdentifier(m_fields[i].name));
            marks.append(QStringLiteral("?"));
            params.append(v);
        }
        // Empty fields are left out of the INSERT. When nothing is left to list, DEFAULT VALUES is
        // needed, because SQLite has no form of INSERT with an empty column list.
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, cols.join(u','), marks.join(u','));
        auto id = m_conn->insert(sql, params);
        if (!id)
            return Status::failure(id.error());
        m_current.rowId = *id;
    } else if (m_modified) {
        QStringList sets, guards;
        QVariantList params, guardParams;
        for (int i = 0; i < m_storedCount; ++i) {
            const QVariant now = toStored(m_current.values.value(i), m_fields[i].type);
            const QVariant was = toStored(m_old.values.value(i), m_fields[i].type);
            // Null is compared separately, so a change between an empty value and one that merely
            // compares equal to it is still written.
            if (now == was && now.isNull() == was.isNull())
                continue;
            sets.append(quoteIdentifier(m_fields[i].name) + QStringLiteral("=?"));
            params.append(now);
            // A field changed here must still hold what this workstation read, or the other
            // workstation's change would be lost without a word.
            guards.append(quoteIdentifier(m_fields[i].name) + QStringLiteral(" IS ?"));
            guardParams.append(was);
        }
        if (!sets.isEmpty()) {
            // The parameters follow the question marks of the statement: new values, row id, then
            // the old values for the guards. Changing NAME from A to B on row 7 binds B, 7, A.
            params.append(m_current.rowId);
            params += guardParams;
            auto n = m_conn->write(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid=? AND %3")
                    .arg(table, sets.join(u','), guards.join(QStringLiteral(" AND "))),
                params);
            if (!n)
                return Status::failure(n.error());
            // No row changed means a guard failed or the row is gone; the second query tells
            // which, so that the user gets the right message.
            if (*n == 0) {
                auto exists = m_conn->scalar(
                    QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(table), {m_current.rowId});
                return Status::failure(
                    exists && exists->isValid()
                        ? QStringLiteral("Запись таблицы %1 изменена другим пользователем. "
                                         "Обновите данные и повторите.")
                              .arg(storedName())
                        : QStringLiteral("Запись таблицы %1 удалена другим пользователем.")
                              .arg(storedName()));
            }
        }
    }
    // The store numbers the auto-increment field with the row id; the other values are
    // already in the buffer in their normal form.
    if (m_state == State::Insert) {
        for (int i = 0; i < m_storedCount; ++i) {
            if (m_fields[i].type == FieldType::AutoInc)
                m_current.values[i] = qlonglong(m_current.rowId);
        }
    }
    calculate(m_current);
    m_hasRow = true;
    m_eof = m_bof = false;
    m_modified = false;
    // The post may have changed the row's place in the order, so the rows read ahead need not
    // follow it any more. The posted row stays current even if the view's filter would no longer
    // show it.
    m_ahead.clear();
    m_aheadComplete = false;
    setState(State::Browse);
    if (afterPost)
        afterPost(*this);
    Q_EMIT rowChanged();
    return {};
}

// Goes back to the saved row. After append that may be "no row", which m_oldHasRow remembers; an
// edit can only have begun on an existing one.
void Table::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool wasInsert = m_state == State::Insert;
    m_current = m_old;
    m_hasRow = wasInsert ? m_oldHasRow : true;
    m_modified = false;
    setState(State::Browse);
    Q_EMIT rowChanged();
}

// Deleting an unposted new row just cancels it. A pending edit is dropped first, so beforeDelete
// sees the row as it was read and not half-typed values.
Status Table::removeCurrent()
{
    if (m_readOnly)
        return Status::failure(
            QStringLiteral("Таблица %1 открыта только для чтения").arg(storedName()));
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    if (m_state == State::Edit)
        cancel();
    if (m_state != State::Browse)
        return Status::failure(QStringLiteral("Таблица %1 не открыта").arg(storedName()));
    if (!m_hasRow)
        return Status::failure(
            QStringLiteral("Нет записи для удаления в таблице %1").arg(storedName()));
    if (beforeDelete) {
        if (Status s = beforeDelete(*this); !s)
            return s;
    }
    const Record gone = m_current;
    auto n = m_conn->write(
        QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_def.name)),
        {gone.rowId});
    if (!n)
        return Status::failure(n.error());
    m_ahead.clear();
    m_aheadComplete = false;
    // The deleted row's key is still enough to find its neighbours, since keysetSql compares
    // values and does not need the row itself. The following row becomes current; if there is
    // none, the preceding one does, with m_eof set.
    QList<Record> rows = fetch(&gone, 1, true, false);
    if (!rows.isEmpty()) {
        setCurrent(rows.first());
        m_eof = m_bof = false;
    } else {
        rows = fetch(&gone, 1, false, false);
        if (rows.isEmpty()) {
            setNoRow();
        } else {
            setCurrent(rows.first());
            m_eof = true;
            m_bof = false;
        }
    }
    if (afterDelete)
        afterDelete(*this);
    scrolled();
    return {};
}

} // namespace kestrel::engine
