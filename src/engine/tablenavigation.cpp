/*
 * Moves the cursor of a table view over rows it reads in batches through fetch(). A move first
 * calls checkBrowse(), which posts a pending edit, then settles m_current, m_hasRow, m_bof and
 * m_eof, and once completed ends in scrolled(). next() is served from m_ahead, the rows directly
 * after the cursor; m_aheadComplete says that none follow them, so a jump elsewhere has to reset
 * both. first() also keeps its rows in m_startRows, from which page() can answer without a query.
 * page(), recordCount() and bookmarkValid() leave the cursor where it is.
 */
#include "table.h"

#include "filterexpression.h"
#include "value.h"

// Moving a table view's cursor: first, last, next and prior with the rows read ahead,
// bookmarks, refreshing, locating and paging.

namespace kestrel::engine {

namespace {

constexpr int ReadAhead = 32;

} // namespace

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

Status Table::first()
{
    if (Status s = checkBrowse(); !s)
        return s;
    m_lastError.clear();
    m_ahead.clear();
    m_startRows.clear();
    m_startComplete = false;
    // One row becomes current and 32 wait in m_ahead, so 33 is the least to ask for; a larger
    // m_startReadSize raises it.
    const int wanted = qMax(ReadAhead + 1, m_startReadSize);
    QList<Record> rows = fetch(nullptr, wanted, true, false);
    if (!m_lastError.isEmpty()) {
        setNoRow();
        scrolled();
        return Status::failure(m_lastError);
    }
    // Copied before takeFirst() below removes the first row, since pageFromStartRead() relies on
    // m_startRows beginning with it.
    m_startRows = rows;
    m_startComplete = rows.size() < wanted;
    if (rows.isEmpty()) {
        setNoRow();
    } else {
        setCurrent(rows.takeFirst());
        m_ahead.assign(rows.begin(), rows.end());
        // With 33 wanted, 20 rows leave 19 ahead and the read is complete. Exactly 33 leave 32 and
        // the flag stays false, though the view may end there; next() then finds out by an empty
        // read.
        m_aheadComplete = m_ahead.size() < size_t(wanted - 1);
        m_bof = true;
        m_eof = false;
    }
    scrolled();
    return {};
}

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

Status Table::next()
{
    if (Status s = checkBrowse(); !s)
        return s;
    if (!m_hasRow) {
        m_eof = true;
        return {};
    }
    // Reads only when the buffer is used up and the end has not been seen; a batch of fewer than
    // 32 rows shows the end.
    if (m_ahead.empty() && !m_aheadComplete) {
        m_lastError.clear();
        QList<Record> rows = fetch(&m_current, ReadAhead, true, false);
        if (!m_lastError.isEmpty())
            return Status::failure(m_lastError);
        m_ahead.assign(rows.begin(), rows.end());
        m_aheadComplete = rows.size() < ReadAhead;
    }
    if (m_ahead.empty()) {
        // The cursor stays on the last row and no scroll is reported. The status is still success,
        // so callers must look at m_eof.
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
    // The row being left comes directly after the new one, so a following next() needs no query.
    m_ahead.push_front(m_current);
    // Stepping back far would grow the buffer without limit, so it is cut to 128 rows. The rows
    // cut off still belong to the view, hence the complete flag must be cleared or next() would
    // stop short.
    if (m_ahead.size() > size_t(ReadAhead) * 4)
        m_ahead.resize(ReadAhead * 4), m_aheadComplete = false;
    setCurrent(rows.first());
    m_bof = false;
    m_eof = false;
    scrolled();
    return {};
}

int Table::moveBy(int n)
{
    int moved = 0;
    while (n > 0 && !m_eof) {
        const qint64 before = m_current.rowId;
        // Success with m_eof set means that no step was made. In the same way moveBy(-3) from the
        // second row returns -1: one step reaches the first row, then prior() sets m_bof.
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
    // A callback cannot be put into SQL, so rows are read and counted in batches of 500, each
    // starting after the last row of the one before. 1200 rows take reads of 500, 500 and 200, and
    // the short one ends the loop.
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

bool Table::bookmarkValid(const Bookmark &b)
{
    if (!isActive() || !b.isValid())
        return false;
    auto r = m_conn->scalar(
        QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_def.name)),
        {b.rowId});
    return r && r->isValid();
}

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
    // Inclusive, so the same row comes back with its present values if it is still there. If it
    // was deleted, the row after it takes its place, or failing that the one before.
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
        // A calculated field has no column to query; its condition is checked in memory on the
        // fetched rows.
        if (isCalculatedField(fi)) {
            calcConds.append({fi, values[i]});
            continue;
        }
        const FieldDef &f = m_fields[fi];
        const QString col = quoteIdentifier(f.name);
        const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
        // Empty text is looked for as NULL, which = would never match; with PartialKey it goes on
        // as an empty prefix that fits any text.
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
    // lead skips the order parts already fixed by master and range: with one master field and no
    // range it is 1, and m_order[1] is the first free key.
    if (names.size() == 1 && lead < m_order.size() && calcConds.isEmpty()) {
        const OrderPart &part = m_order[lead];
        const FieldDef &f = m_fields[part.field];
        const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
        // The bounds only narrow the read; the prefix condition added above still decides. They
        // fit only an ascending part with the same case rule as the search, or matching rows could
        // fall outside them.
        if (part.field == fieldIndex(names.first().trimmed()) && text && !part.desc &&
            part.nocase == options.testFlag(CaseInsensitive) && options.testFlag(PartialKey) &&
            !values.first().toString().isEmpty()) {
            const QString plain = quoteIdentifier(f.name);
            const QString col = part.nocase ? m_conn->noCase(plain, true) : plain;
            const QString mark =
                part.nocase ? m_conn->noCaseValue(QStringLiteral("?"), true) : QStringLiteral("?");
            conds.append(col + QStringLiteral(">=") + mark + QStringLiteral(" AND ") + col + u'<' +
                         mark);
            // Prefix "Ab" binds "Ab" and then "Ab" followed by U+10FFFF. Values must be appended
            // in the order their marks stand in conds.
            condParams.append(values.first().toString());
            static const QString Last = QString::fromUcs4(U"\U0010FFFF", 1);
            condParams.append(QString(values.first().toString() + Last));
        }
    }
    // The locate condition rides on the view's own conditions for its fetches.
    m_locateSql = conds.join(QStringLiteral(" AND "));
    // Both members must be cleared before any other read, or they would narrow every later move.
    // The loop below therefore has to be left by break, not by return.
    m_locateParams = condParams;
    Record found;
    bool ok = false;
    Record cursor;
    bool have = false;
    m_lastError.clear();
    // Without calculated conditions the first row fetched is already a match. With them, batches
    // of 64 are tested until a row fits or a short batch marks the end.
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
    const QList<OrderPart> fullOrder = m_order;
    // Cutting the order to the given values limits the comparison to them: with an order of three
    // fields and one value, only the first field counts. The full order must be back before any
    // other read, last() below included.
    m_order = m_order.mid(0, values.size());
    m_lastError.clear();
    QList<Record> rows = fetch(&probe, 1, true, true);
    m_order = fullOrder;
    m_ahead.clear();
    m_aheadComplete = false;
    // Nothing lies at or after the values: the cursor goes to the last row, and the result is
    // false whatever last() returns.
    if (rows.isEmpty())
        return last() && false;
    // Re-read in the full order so the cursor's key is complete.
    setCurrent(rows.first());
    m_eof = m_bof = false;
    scrolled();
    return true;
}

QList<Record> Table::page(const Bookmark &from, int count, bool forward, bool inclusive)
{
    if (!isActive())
        return {};
    if (auto served = pageFromStartRead(from, count, forward, inclusive))
        return *served;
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
    // A backward read gives the nearest row first, and reversing puts the page in view order: the
    // two rows before 40 arrive as 30, 20 and leave as 20, 30.
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::optional<QList<Record>> Table::pageFromStartRead(const Bookmark &from, int count, bool forward,
                                                      bool inclusive) const
{
    // nullopt tells page() to query, while an empty list is a real answer. post() and remove()
    // clear m_startRowsServe, since rows kept from before a write may be out of date.
    if (!m_startRowsServe)
        return std::nullopt;
    const bool fromStart = !from.isValid() && forward;
    const bool atFirst =
        from.isValid() && !m_startRows.isEmpty() && from.rowId == m_startRows.first().rowId;
    // Nothing lies before the first row of the view.
    if (atFirst && !forward && !inclusive)
        return QList<Record>();
    // 33 rows kept from a read of 33 serve a count of 20 but not of 50. If that read gave only 20
    // rows, they are the whole view and serve a count of 50 too, returning 20.
    if ((fromStart || (atFirst && forward && inclusive)) &&
        (count <= m_startRows.size() || m_startComplete))
        return m_startRows.mid(0, count);
    return std::nullopt;
}

} // namespace kestrel::engine
