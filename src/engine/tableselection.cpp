#include "table.h"

#include "datasource.h"
#include "filterexpression.h"
#include "value.h"

// Which rows a table view shows and in what order: its index or field order, master link,
// filters and range, and the keyset SELECT that reads them from the store.

namespace kestrel::engine {

namespace {

bool isText(const FieldDef &f)
{
    return f.type == FieldType::String || f.type == FieldType::Memo;
}

} // namespace

QStringList Table::orderFields() const
{
    QStringList out;
    for (const OrderPart &p : m_order)
        out.append(m_fields[p.field].name);
    return out;
}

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

void Table::masterChanged()
{
    if (!isActive() || m_state == State::Edit || m_state == State::Insert)
        return;
    QVariantList values = masterValues();
    values.prepend(m_master && m_master->table() && !m_master->table()->isEmpty());
    if (values == m_lastMaster)
        return;
    m_lastMaster = values;
    // A failed read leaves the view without a row, which its grid shows; a master's scroll has
    // no caller to hand the error to.
    (void)first();
}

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
    if (isActive() && m_filtered)
        return rereadForFilter();
    return {};
}

void Table::setSqlFilter(const QString &sqlCondition, const QVariantList &params)
{
    m_progSql = sqlCondition;
    m_progParams = params;
    if (isActive() && m_filtered)
        (void)rereadForFilter(); // as for a master's scroll: a failed read leaves no row
}

void Table::setFilterCallback(std::function<bool(Table &)> accept)
{
    m_filterCallback = std::move(accept);
}

Status Table::setFiltered(bool on)
{
    const bool was = m_filtered;
    m_filtered = on;
    if (!isActive())
        return {};
    // Turning on a filter just set (setSqlFilter then setFiltered) finds the view already read
    // with it, and its grids loaded: a second read would show the same rows.
    if (on == was && filterReadIsFresh())
        return {};
    return rereadForFilter();
}

Status Table::rereadForFilter()
{
    Status s = first();
    m_filterReadFresh = false;
    if (s) {
        m_filterReadFresh = true;
        m_filterReadAt = m_rowReads;
        m_filterReadParams.clear();
        m_filterReadWhere = whereSql(m_filterReadParams);
    }
    // The grids that reload on this signal page the view's start from the read just made.
    const bool served = m_startRowsServe;
    m_startRowsServe = bool(s);
    Q_EMIT layoutChanged();
    m_startRowsServe = served;
    return s;
}

bool Table::filterReadIsFresh() const
{
    if (!m_filterReadFresh || m_rowReads != m_filterReadAt || m_state != State::Browse)
        return false;
    if (m_hasRow != !m_startRows.isEmpty() ||
        (m_hasRow && m_current.rowId != m_startRows.first().rowId))
        return false;
    QVariantList params;
    const QString where = whereSql(params);
    return where == m_filterReadWhere && params == m_filterReadParams;
}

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

QString Table::selectList() const
{
    QString s = QStringLiteral("rowid");
    for (int i = 0; i < m_storedCount; ++i)
        s += u',' + quoteIdentifier(m_fields[i].name);
    return s;
}

QString Table::whereSql(QVariantList &params) const
{
    QStringList parts;
    auto equalLeading = [&](const QVariantList &values) {
        for (int i = 0; i < values.size() && i < m_order.size(); ++i) {
            const FieldDef &f = m_fields[m_order[i].field];
            const QVariant v = toStored(values[i], f.type);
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
        parts.append(u'(' + m_progSql + u')');
        params += m_progParams;
    }
    if (!m_locateSql.isEmpty()) {
        parts.append(u'(' + m_locateSql + u')');
        params += m_locateParams;
    }
    return parts.join(QStringLiteral(" AND "));
}

QString Table::keysetSql(const Record &from, bool forward, bool inclusive, QVariantList &params,
                         bool *emptyFirstKeyLeft) const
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
        const bool up = forward != k.desc; // looking for larger values of this key
        const bool lastKey = i == keys.size() - 1;
        const char *cmp =
            up ? (lastKey && inclusive ? ">=" : ">") : (lastKey && inclusive ? "<=" : "<");
        QString term;
        QVariantList termParams;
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
    // A plain bound on the first key lets the store seek in its index instead of scanning:
    // the chain's OR cannot be sought on. Towards larger values the bound keeps every row of
    // the chain. Towards smaller ones the chain also holds the rows whose first key is empty
    // (they sort before all values), which "k0 <= v" leaves out: the caller reads them after
    // these, by themselves, when told so.
    const Part &k0 = keys.first();
    if (keys.size() > 1) {
        const bool up = forward != k0.desc;
        if (!k0.v.isNull()) {
            sql =
                k0.col + QLatin1String(up ? ">=" : "<=") + k0.mark + QStringLiteral(" AND ") + sql;
            params.insert(firstParam, k0.v);
            if (!up && emptyFirstKeyLeft)
                *emptyFirstKeyLeft = true;
        } else if (!up) {
            // Every row left lies among the empty first keys; saying so lets the store seek.
            sql = k0.col + QStringLiteral(" IS NULL AND ") + sql;
        }
    }
    return sql;
}

QVariant Table::storedBytes(qint64 rowId, const QString &field) const
{
    if (rowId == 0 || !m_conn)
        return {};
    auto raw = m_conn->scalar(QStringLiteral("SELECT CAST(%1 AS BLOB) FROM %2 WHERE rowid=?")
                                  .arg(quoteIdentifier(field), quoteIdentifier(m_def.name)),
                              {rowId});
    return raw && raw->typeId() == QMetaType::QByteArray ? *raw : QVariant();
}

Record Table::readRow(const QVariantList &row) const
{
    Record r;
    r.rowId = row.value(0).toLongLong();
    r.values.resize(m_fields.size());
    for (int i = 0; i < m_storedCount; ++i)
        r.values[i] = fromStored(row.value(i + 1), m_fields[i].type);
    return r;
}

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
        order += m_conn->orderTerm(p.nocase ? m_conn->noCase(col, isText(m_fields[p.field])) : col,
                                   forward == p.desc) +
                 u',';
    }
    order += m_conn->orderTerm(QStringLiteral("rowid"), !forward);
    // Set when the last read left out the rows whose first key is empty: they come next.
    bool emptyFirstKeyNext = false;
    for (;;) {
        QVariantList params;
        QString where = whereSql(params);
        bool emptyFirstKeyLeft = false;
        QString ks;
        if (emptyFirstKeyNext) {
            const OrderPart &p = m_order.first();
            const QString col = quoteIdentifier(m_fields[p.field].name);
            ks = (p.nocase ? m_conn->noCase(col, isText(m_fields[p.field])) : col) +
                 QStringLiteral(" IS NULL");
        } else if (haveCursor) {
            ks = keysetSql(cursor, forward, cursorInclusive, params, &emptyFirstKeyLeft);
        }
        if (!ks.isEmpty())
            where = where.isEmpty() ? ks : where + QStringLiteral(" AND ") + ks;
        const int batch = callback ? qMax(count, 64) : count - int(out.size());
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
                .arg(selectList(), quoteIdentifier(m_def.name),
                     where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order)
                .arg(batch);
        ++m_rowReads;
        auto rows = m_conn->select(sql, params);
        if (!rows) {
            m_lastError = rows.error();
            return out;
        }
        for (const QVariantList &row : *rows) {
            Record r = readRow(row);
            calculate(r);
            cursor = r;
            if (accept(r)) {
                out.append(r);
                if (out.size() >= count)
                    return out;
            }
        }
        if (rows->size() < batch) {
            if (!emptyFirstKeyLeft)
                return out;
            emptyFirstKeyNext = true;
            continue;
        }
        emptyFirstKeyNext = false;
        haveCursor = true;
        cursorInclusive = false;
    }
}

} // namespace kestrel::engine
