/*
 * Carries changes to the current record from the buffer to the store. append() and edit() save the
 * current row in m_old and open m_current for changes; post() checks the buffer, writes an INSERT
 * or a guarded UPDATE and returns the view to Browse, while cancel() puts m_old back. remove()
 * deletes the row and settles the cursor on a neighbour. post() and remove() both pass their
 * result through keptInTransaction(), so a refusal also marks the connection's transaction as
 * failed.
 */
#include "table.h"

#include "filterexpression.h"
#include "value.h"
#include "valuecheck.h"

// Editing through a table view: appending, editing, posting and deleting the current record,
// each change checked against the row as read and kept in a running transaction.

namespace kestrel::engine {

// Covers only the stored fields, which come first in m_fields; calculated ones start at
// m_storedCount. A size of 0 means no length limit; with size 10 a string of 10 characters passes
// and one of 11 is refused.
Status Table::validate(const Record &r) const
{
    for (int i = 0; i < m_storedCount; ++i) {
        const FieldDef &f = m_fields[i];
        const QVariant &v = r.values.value(i);
        if (f.type == FieldType::String && f.size > 0 && v.toString().size() > f.size)
            return Status::failure(
                valueRefusal(v, f.name, QStringLiteral("длиннее %1 символов").arg(f.size)));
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

Status Table::append()
{
    if (m_readOnly)
        return Status::failure(
            QStringLiteral("Таблица %1 открыта только для чтения").arg(storedName()));
    // Posts a pending edit first; if that is refused, the edit stays open and no new row is begun.
    // m_current is saved only afterwards, because posting can change it.
    if (Status s = checkBrowse(); !s)
        return s;
    m_old = m_current;
    m_oldHasRow = m_hasRow;
    m_current = Record();
    m_current.values.resize(m_fields.size());
    // A new row of a detail view takes its key from the master row.
    const QVariantList mv = m_master ? masterValues() : QVariantList();
    // Insert must be set before onNewRecord runs, since Field::setValue() refuses stored fields
    // outside Edit and Insert.
    setState(State::Insert);
    // Master values go to the leading order parts by position: two values with an order of three
    // fields fill the first two and leave the third null.
    for (int i = 0; i < mv.size() && i < m_order.size(); ++i)
        m_current.values[m_order[i].field] = fromStored(
            toStored(mv[i], m_fields[m_order[i].field].type), m_fields[m_order[i].field].type);
    m_modified = false;
    if (onNewRecord)
        onNewRecord(*this);
    Q_EMIT rowChanged();
    return {};
}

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

// m_old holds the former values of the same row only in Edit. During Insert it holds the row the
// cursor stood on before append(), so the buffer itself is read instead.
QVariant Table::oldValue(int index) const
{
    return m_state == State::Edit ? m_old.values.value(index) : m_current.values.value(index);
}

Status Table::post()
{
    // A write makes the rows of the last read stale for paging and for a repeated filter.
    m_filterReadFresh = m_startRowsServe = false;
    return keptInTransaction(postBuffer());
}

Status Table::remove()
{
    m_filterReadFresh = m_startRowsServe = false;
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
            // Nulls are left out of the column list, so the store applies its column defaults; a
            // row with nothing but nulls needs the DEFAULT VALUES form below.
            if (v.isNull())
                continue;
            cols.append(quoteIdentifier(m_fields[i].name));
            marks.append(QStringLiteral("?"));
            params.append(v);
        }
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
            // The null test separates an empty value from a null one where QVariant may compare
            // them as equal.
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
            // Parameters must follow the placeholders in the text: with two changed fields they
            // are new1, new2, row id, old1, old2. IS in the guards lets an old null match NULL,
            // which = would not.
            params.append(m_current.rowId);
            params += guardParams;
            auto n = m_conn->write(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid=? AND %3")
                    .arg(table, sets.join(u','), guards.join(QStringLiteral(" AND "))),
                params);
            if (!n)
                return Status::failure(n.error());
            // No row matched: either a guard failed or the row is gone, and the lookup by row id
            // picks the message.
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
    // New key values may move the row within the order, so next() must read again from here; a
    // leftover complete flag would make it report the end instead.
    m_ahead.clear();
    m_aheadComplete = false;
    setState(State::Browse);
    if (afterPost)
        afterPost(*this);
    Q_EMIT rowChanged();
    return {};
}

void Table::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool wasInsert = m_state == State::Insert;
    m_current = m_old;
    // edit() demands a row, so there is one to return to; append() may have started from an empty
    // view, which m_oldHasRow brings back.
    m_hasRow = wasInsert ? m_oldHasRow : true;
    m_modified = false;
    setState(State::Browse);
    Q_EMIT rowChanged();
}

Status Table::removeCurrent()
{
    if (m_readOnly)
        return Status::failure(
            QStringLiteral("Таблица %1 открыта только для чтения").arg(storedName()));
    // An unposted row is not in the store, so dropping the buffer is the whole deletion and
    // beforeDelete is not called.
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    // Brings back the values as read, so that the neighbours are looked for from the row's stored
    // key and not from an edited one.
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
    // The deleted record still marks a position in the order: with rows 10, 20, 30, deleting 20
    // lands on 30, and deleting 30 falls back to 20 with m_eof set. Deleting the only row ends in
    // setNoRow().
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
