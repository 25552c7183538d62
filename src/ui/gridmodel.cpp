/*
 * Keeps a list of records in step with a table by comparing the table's state and bookmark at each
 * source signal with those remembered from the signal before. `sync` makes that comparison and
 * picks the smallest change that fits: one row's values, one row in or out, or a new window built
 * by `loadAround`. Edits go the other way: `setData` writes to the table, and the signals that
 * follow bring the value back into the rows. `loadAround` and `resolveColumns` change the lists
 * without telling views, so their callers wrap them in a model reset. `m_syncing` drops signals
 * that arrive while the rows are being rebuilt.
 */
#include "gridmodel.h"

#include "fieldcaptions.h"

#include "fieldformat.h"
#include "fieldlink.h"

namespace kestrel::ui {

using engine::Bookmark;
using engine::FieldType;
using engine::Record;
using engine::Table;

TableGridModel::TableGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

Table *TableGridModel::table() const
{
    return m_source ? m_source->table() : nullptr;
}

// Cuts every connection to the previous source before the new one is stored, so late signals from
// the old source cannot change the new rows. A null source goes through the same path and leaves
// the model without rows.
void TableGridModel::setDataSource(engine::DataSource *source)
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &engine::DataSource::rowChanged, this, &TableGridModel::sync);
        m_links << connect(source, &engine::DataSource::stateChanged, this, &TableGridModel::sync);
        m_links << connect(source, &engine::DataSource::layoutChanged, this,
                           &TableGridModel::onLayoutChanged);
        // Copies the whole current record and announces the whole row, not just the field named by
        // the signal, so other values that changed along with it show too. A cursor outside the
        // window has no row to refresh.
        m_links << connect(source, &engine::DataSource::fieldChanged, this, [this](int) {
            Table *t = table();
            const int row = m_insertRow >= 0 ? m_insertRow : m_cursorRow;
            if (!t || row < 0 || row >= m_rows.size())
                return;
            m_rows[row].values = t->current().values;
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        if (Table *t = source->table()) {
            t->setStartReadSize(m_windowSize);
            // This connection belongs to the table the source has at this moment. Only the display
            // role is announced because the mask has no part in the edit text or the column width.
            m_links << connect(t, &Table::displayFormatChanged, this, [this] {
                if (!m_rows.isEmpty())
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                                       {Qt::DisplayRole});
            });
        }
        // The rows are copies, so they would stay on screen after the source is gone. The handler
        // touches the model's own members alone, as the source can no longer be asked for a table.
        m_links << connect(source, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_rows.clear();
            m_insertRow = m_cursorRow = -1;
            endResetModel();
        });
    }
    onLayoutChanged();
}

// Does not read anything itself: the new size counts from the next load on. The minimum of 2
// leaves room for the cursor's row and one neighbour.
void TableGridModel::setWindowSize(int rows)
{
    m_windowSize = qMax(2, rows);
    // The view's first read then fills the window: a change of filter reads once.
    if (Table *t = table())
        t->setStartReadSize(m_windowSize);
}

// The first added column throws away the automatic ones; later calls append. A null caption falls
// back to the field name, while an empty but non-null caption stays empty.
void TableGridModel::addColumn(const QString &fieldName, const QString &caption, int widthChars)
{
    beginResetModel();
    if (m_autoColumns)
        m_columns.clear();
    m_autoColumns = false;
    m_columns.append({fieldName, caption.isNull() ? fieldName : caption, widthChars, -1});
    resolveColumns();
    endResetModel();
}

void TableGridModel::clearColumns()
{
    beginResetModel();
    m_columns.clear();
    m_autoColumns = true;
    resolveColumns();
    endResetModel();
}

QString TableGridModel::columnField(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].fieldName : QString();
}

int TableGridModel::columnWidthChars(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].widthChars : 0;
}

int TableGridModel::columnFieldIndex(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].field : -1;
}

// The flags of the cells depend on this setting, and announcing all cells makes views ask for them
// again.
void TableGridModel::setReadOnly(bool on)
{
    m_readOnly = on;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows.size() - 1, columnCount() - 1));
}

// Widths are in characters. A string field's size is held between 4 and 40: size 2 gives 4, size
// 25 gives 25, size 200 gives 40.
int TableGridModel::defaultWidth(const engine::FieldDef &def) const
{
    switch (def.type) {
    case FieldType::String:
        return qBound(4, def.size, 40);
    case FieldType::Memo:
        return 30;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        return 19;
    case FieldType::Money:
    case FieldType::Bcd:
        return 12;
    case FieldType::Float:
        return 10;
    case FieldType::Logical:
        return 4;
    default:
        return 8;
    }
}

// Ties columns to field positions, which may differ each time the table opens. While the table is
// closed, automatic columns vanish, but added ones stay with field -1 and show empty cells until
// the field is found again.
void TableGridModel::resolveColumns()
{
    Table *t = table();
    const bool active = t && t->isActive();
    if (m_autoColumns) {
        m_columns.clear();
        if (active) {
            for (int i = 0; i < t->fieldCount(); ++i) {
                const QString &name = t->fieldDef(i).name;
                m_columns.append({name, fieldCaption(t->tableName(), name), 0, i});
            }
        }
    }
    for (Column &c : m_columns) {
        c.field = active ? t->fieldIndex(c.fieldName) : -1;
        // An automatic column is at least as wide as its caption: a string field of size 10 under
        // a caption of 14 characters gets 14.
        if (c.field >= 0 && c.widthChars <= 0 && m_autoColumns)
            c.widthChars = qMax(defaultWidth(t->fieldDef(c.field)), int(c.caption.size()));
    }
}

// Starts afresh after an open, a close or a change of source, forgetting all that `sync`
// remembered. The state and bookmark are stored here so that the next signal is compared with this
// load and not with the previous table.
void TableGridModel::onLayoutChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    beginResetModel();
    resolveColumns();
    m_rows.clear();
    m_insertRow = -1;
    m_cursorRow = -1;
    m_justLoaded = false;
    Table *t = table();
    if (t && t->isActive()) {
        t->setStartReadSize(m_windowSize);
        loadAround(0);
        m_lastState = t->state();
        m_lastBookmark = t->bookmark();
    } else {
        m_atStart = m_atEnd = true;
        m_lastState = Table::State::Inactive;
        m_lastBookmark = {};
    }
    endResetModel();
    m_syncing = false;
    // Comes after the reset has ended and `m_syncing` is off, because listeners may react by
    // moving the table, and `sync` must then be able to run.
    setCursorRow(t && t->isActive() ? rowOf(t->bookmark()) : -1);
}

void TableGridModel::reload()
{
    Table *t = table();
    if (!t || !t->isActive()) {
        onLayoutChanged();
        return;
    }
    // Keeps the cursor's record at the same window row where possible; if it was outside the
    // window, half a window is asked for above it, 100 rows of 200.
    const int before = m_cursorRow >= 0 ? m_cursorRow : m_windowSize / 2;
    beginResetModel();
    loadAround(before);
    endResetModel();
    setCursorRow(rowOf(t->bookmark()));
}

// Fills the window with up to `before` rows above the table's cursor and the rest from the
// cursor's row down. Needs a non-null table and a caller that has begun a model reset. A page
// shorter than asked for marks an end of the table. A page that is exactly full leaves `m_atEnd`
// false even if it held the last row; the next `fetchMore` then reads nothing and settles it.
void TableGridModel::loadAround(int before)
{
    Table *t = table();
    m_rows.clear();
    m_insertRow = -1;
    const Bookmark b = t->bookmark();
    // Without a current record there is nothing to centre on, so the window starts at the first
    // row. An empty table ends up with both end flags true.
    if (!b.isValid()) {
        m_rows = t->page({}, m_windowSize, true);
        m_atStart = true;
        m_atEnd = m_rows.size() < m_windowSize;
        return;
    }
    // At most the window size less one, so at least one row is read downwards: the cursor's own.
    before = qBound(0, before, m_windowSize - 1);
    const int afterWanted = m_windowSize - before;
    QList<Record> after = t->page(b, afterWanted, true, true);
    m_atEnd = after.size() < afterWanted;
    // At the end the rows not found below are read above, so that after last() the window is
    // the last page.
    const int beforeWanted = before + (m_atEnd ? afterWanted - int(after.size()) : 0);
    QList<Record> prev;
    if (beforeWanted > 0) {
        prev = t->page(b, beforeWanted, false, false);
        m_atStart = prev.size() < beforeWanted;
    } else {
        // No rows are wanted above, so a single one is read just to learn whether any exist.
        m_atStart = t->page(b, 1, false, false).isEmpty();
    }
    // The opposite case: too few rows above. With 150 wanted and 10 found, 140 more are read after
    // the last row below, so the window still holds 200 if the table has them.
    if (m_atStart && !m_atEnd && prev.size() < beforeWanted && !after.isEmpty()) {
        const int extraWanted = beforeWanted - int(prev.size());
        const QList<Record> extra = t->page({after.last().rowId}, extraWanted, true, false);
        m_atEnd = extra.size() < extraWanted;
        after += extra;
    }
    m_rows = prev + after;
}

// Runs even when the row number stays the same, since the marker in the row header also depends on
// the table's state. The old row is checked against the list because rows may have been dropped
// since it was set.
void TableGridModel::setCursorRow(int row)
{
    const int old = m_cursorRow;
    m_cursorRow = row;
    if (old >= 0 && old < m_rows.size() && old != row)
        Q_EMIT headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    Q_EMIT cursorRowChanged(row);
}

// Works out what happened from the last and the present state and bookmark, as the signals
// themselves do not say. The order of the tests matters: closing and opening first, then insert,
// the end of an edit, a lost cursor, a cursor outside the window, a refresh, and last a plain move
// or delete.
void TableGridModel::sync()
{
    Table *t = table();
    if (m_syncing)
        return;
    if (!t || !t->isActive()) {
        // A closed table may signal repeatedly; the model is reset only if something is left to
        // clear.
        if (m_lastState != Table::State::Inactive || !m_rows.isEmpty())
            onLayoutChanged();
        return;
    }
    if (m_lastState == Table::State::Inactive) {
        onLayoutChanged();
        return;
    }
    m_syncing = true;
    const Table::State st = t->state();
    const bool wasEditing =
        m_lastState == Table::State::Edit || m_lastState == Table::State::Insert;
    int row = -1;

    if (st == Table::State::Insert) {
        m_justLoaded = false;
        if (m_insertRow < 0) {
            // With the cursor on row 4 the extra row becomes row 5; without a cursor row it goes
            // to the end. Later signals during the same insert find `m_insertRow` set and just
            // refresh its values.
            const int pos = m_cursorRow >= 0 ? m_cursorRow + 1 : int(m_rows.size());
            beginInsertRows({}, pos, pos);
            m_rows.insert(pos, Record{0, t->current().values});
            m_insertRow = pos;
            endInsertRows();
        } else {
            m_rows[m_insertRow].values = t->current().values;
            Q_EMIT dataChanged(index(m_insertRow, 0), index(m_insertRow, columnCount() - 1));
        }
        row = m_insertRow;
    } else {
        const Bookmark b = t->bookmark();
        if (m_insertRow >= 0) {
            const int at = m_insertRow;
            // Cleared before the removal, because views query the model while the row goes and
            // `dropRows` does not adjust it.
            m_insertRow = -1;
            dropRows(at, 1);
            // A posted record takes the place of the extra row, a cancelled one gives the
            // cursor back to the row it was on.
            m_cursorRow = rowOf(b) >= 0 ? rowOf(b) : at;
        }
        row = rowOf(b);
        const bool reloaded = m_justLoaded;
        m_justLoaded = false;
        if (wasEditing && st == Table::State::Browse) {
            // Posted or cancelled: the row may have moved in the order or be new, so the rows
            // around it are read again, keeping it where it was on the screen.
            const int before = m_cursorRow >= 0 ? m_cursorRow : m_windowSize / 2;
            beginResetModel();
            loadAround(before);
            endResetModel();
            row = rowOf(b);
            m_justLoaded = true; // the post's own row change that follows brings nothing new
        } else if (!b.isValid()) {
            if (!m_rows.isEmpty()) {
                beginResetModel();
                loadAround(0);
                endResetModel();
            }
        } else if (row < 0) {
            beginResetModel();
            // The cursor jumped out of the window, so its record is placed in the middle, unless
            // an end of the table is near and `loadAround` shifts it.
            loadAround(m_windowSize / 2);
            endResetModel();
            row = rowOf(b);
        } else if (st == Table::State::Browse && m_lastState == Table::State::Browse &&
                   m_lastBookmark == b && !reloaded) {
            // The row was read again without moving (a refresh): other workstations may have
            // changed the rows around it too.
            beginResetModel();
            loadAround(row);
            endResetModel();
            row = rowOf(b);
        } else {
            // A delete leaves the cursor on a neighbour of the row it removed.
            if (st == Table::State::Browse && m_lastState == Table::State::Browse &&
                m_lastBookmark.isValid() && !(m_lastBookmark == b)) {
                // The record left behind must be a direct neighbour and its bookmark no longer
                // valid. Then one row is removed without a reset, so a view keeps its place. Going
                // from row 7 to 8 by a delete drops row 7, and the new record is looked up again
                // because it is now on row 7.
                const int old = rowOf(m_lastBookmark);
                if (old >= 0 && qAbs(old - row) == 1 && !t->bookmarkValid(m_lastBookmark)) {
                    dropRows(old, 1);
                    row = rowOf(b);
                }
            }
            m_rows[row].values = t->current().values;
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    }
    m_lastState = st;
    m_lastBookmark = t->bookmark();
    // Released before the cursor is announced, or a table move made by a listener would be
    // ignored.
    m_syncing = false;
    setCursorRow(row);
}

Bookmark TableGridModel::bookmarkAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return {m_rows[row].rowId};
}

int TableGridModel::rowOf(const Bookmark &b) const
{
    if (!b.isValid())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].rowId == b.rowId)
            return i;
    }
    return -1;
}

int TableGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Gives an invalid value for a position outside the window or a record that has fewer values than
// the table has fields.
QVariant TableGridModel::cellValue(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].values.size())
        return {};
    return m_rows[row].values[field];
}

QVariant TableGridModel::data(const QModelIndex &index, int role) const
{
    Table *t = table();
    if (!t || !index.isValid() || index.row() >= m_rows.size() ||
        index.column() >= m_columns.size())
        return {};
    // Answered before the field is looked up, so a column whose field is missing still gives the
    // record's id.
    if (role == RowIdRole)
        return m_rows[index.row()].rowId;
    const int field = m_columns[index.column()].field;
    if (field < 0 || field >= t->fieldCount())
        return {};
    const engine::FieldDef &def = t->fieldDef(field);
    const QVariant v = cellValue(index.row(), field);
    switch (role) {
    // A logical field has no text, just a tick box, and a null value shows as unticked.
    case Qt::DisplayRole:
        return def.type == FieldType::Logical
                   ? QVariant()
                   : QVariant(displayText(v, def, t->displayFormat(field)));
    case Qt::EditRole:
        return editText(v, def);
    case Qt::CheckStateRole:
        if (def.type != FieldType::Logical)
            return {};
        return (!v.isNull() && v.toBool()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (isNumericType(def.type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (def.type == FieldType::Memo || def.type == FieldType::String)
            return v.toString();
        return {};
    default:
        return {};
    }
}

// Row headers carry markers in place of numbers. The insert row is tested first because during an
// insert it is the cursor row as well.
QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal) {
        Table *t = table();
        const int field = columnFieldIndex(section);
        const bool numeric =
            t && field >= 0 && field < t->fieldCount() && isNumericType(t->fieldDef(field).type);
        return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].caption : QString();
    Table *t = table();
    if (section == m_insertRow)
        return QStringLiteral("*");
    if (section == m_cursorRow && t)
        return t->state() == Table::State::Edit ? QStringLiteral("I") : QStringLiteral("►");
    return QString();
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    Table *t = table();
    if (!index.isValid() || !t || m_readOnly || !t->isActive())
        return f;
    const int field = columnFieldIndex(index.column());
    if (field < 0 || t->isCalculatedField(field) || !isEditableType(t->fieldDef(field).type))
        return f;
    // A logical field is ticked in place, so it gets no text editor.
    if (t->fieldDef(field).type == FieldType::Logical)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

// Makes the given row the table's current one, posting unsaved changes on the old row first. If
// the post fails, the cursor stays where it was. Already being on the row, or on the insert row,
// posts nothing.
bool TableGridModel::moveToRow(int row)
{
    Table *t = table();
    if (row == m_insertRow)
        return true;
    // Taken before the post, which can rebuild the window and leave the row number pointing at
    // another record.
    const Bookmark b = bookmarkAt(row);
    if (t->bookmark() == b)
        return true;
    Status s = FieldLink::postPending(t);
    if (s)
        s = t->gotoBookmark(b);
    if (!s) {
        Q_EMIT errorOccurred(s.error());
        return false;
    }
    return true;
}

// Parses first, so refused text changes neither the cursor nor the table's state. The record is
// not posted here, and the cell is repainted by the field signal and not by this method.
bool TableGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Table *t = table();
    if (!t || !index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int field = columnFieldIndex(index.column());
    // A copy, and like the field number it is taken before `moveToRow`, after which the index may
    // be out of date.
    const engine::FieldDef def = t->fieldDef(field);

    QVariant v;
    if (role == Qt::CheckStateRole && def.type == FieldType::Logical) {
        v = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole) {
        const Result<QVariant> parsed = parseFieldText(value.toString(), def);
        if (!parsed) {
            Q_EMIT errorOccurred(parsed.error());
            return false;
        }
        v = *parsed;
    } else {
        return false;
    }

    const bool inserting = index.row() == m_insertRow;
    const QVariant old = cellValue(index.row(), field);
    // Nulls are compared apart from values, so clearing a cell that holds 0 counts as a change.
    // Leaving an unchanged cell while browsing then neither moves the cursor nor starts an edit.
    const bool same = (old.isNull() && v.isNull()) || (!old.isNull() && !v.isNull() && old == v);
    if (same && !inserting && t->state() == Table::State::Browse)
        return true;
    if (!moveToRow(index.row()))
        return false;
    if (t->state() == Table::State::Browse) {
        const Status s = t->edit();
        if (!s) {
            Q_EMIT errorOccurred(s.error());
            return false;
        }
    }
    const Status s = t->field(field).setValue(v);
    if (!s) {
        Q_EMIT errorOccurred(s.error());
        return false;
    }
    return true;
}

// Limited to browsing, because during an insert the last row may be the extra one, whose id 0 is
// no stored record to read on from.
bool TableGridModel::canFetchMore(const QModelIndex &parent) const
{
    Table *t = table();
    return !parent.isValid() && t && t->state() == Table::State::Browse && !m_atEnd &&
           !m_rows.isEmpty();
}

void TableGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    Table *t = table();
    const QList<Record> more = t->page(bookmarkAt(int(m_rows.size()) - 1), m_fetchSize, true);
    if (more.size() < m_fetchSize)
        m_atEnd = true;
    if (more.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(more.size()) - 1);
    m_rows += more;
    endInsertRows();
    trimTop();
    // Also reached when `trimTop` has just dropped the cursor's row; listeners are then told -1.
    // If the cursor's record was in the new page, its row is found here.
    if (m_cursorRow < 0)
        setCursorRow(rowOf(t->bookmark()));
}

bool TableGridModel::canFetchBefore() const
{
    Table *t = table();
    return t && t->state() == Table::State::Browse && !m_atStart && !m_rows.isEmpty();
}

int TableGridModel::fetchBefore()
{
    if (!canFetchBefore())
        return 0;
    Table *t = table();
    const QList<Record> more = t->page(bookmarkAt(0), m_fetchSize, false);
    if (more.size() < m_fetchSize)
        m_atStart = true;
    if (more.isEmpty())
        return 0;
    const int n = int(more.size());
    beginInsertRows({}, 0, n - 1);
    // The cursor number moves along before the insertion is announced as finished, so views that
    // redraw then find the marker on the right record.
    m_rows = more + m_rows;
    if (m_cursorRow >= 0)
        m_cursorRow += n;
    endInsertRows();
    Q_EMIT topShifted(n);
    trimBottom();
    // A cursor row already in the window moves with the inserted rows by itself; announcing it
    // would make views scroll back to it.
    if (m_cursorRow < 0)
        setCursorRow(rowOf(t->bookmark()));
    return n;
}

// Past the limit the top gives way: 2050 rows with a limit of 2000 lose the first 50. `m_atStart`
// turns false so that `fetchBefore` can read them again.
void TableGridModel::trimTop()
{
    const int n = int(m_rows.size()) - m_maxRows;
    if (n <= 0)
        return;
    m_atStart = false;
    dropRows(0, n);
    Q_EMIT topShifted(-n);
}

// The top does not move here, so no `topShifted` is sent.
void TableGridModel::trimBottom()
{
    const int n = int(m_rows.size()) - m_maxRows;
    if (n <= 0)
        return;
    m_atEnd = false;
    dropRows(int(m_rows.size()) - n, n);
}

// Needs a count of at least 1. A cursor below the removed rows moves up: dropping 50 from the top
// takes row 120 to 70, while a cursor on row 30 becomes -1. `cursorRowChanged` is left to the
// callers.
void TableGridModel::dropRows(int first, int count)
{
    m_removing = true;
    beginRemoveRows({}, first, first + count - 1);
    m_rows.remove(first, count);
    if (m_cursorRow >= first + count)
        m_cursorRow -= count;
    else if (m_cursorRow >= first)
        m_cursorRow = -1;
    endRemoveRows();
    m_removing = false;
}

} // namespace kestrel::ui
