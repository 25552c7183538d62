#pragma once

#include "engine/datasource.h"
#include "engine/table.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace kestrel::ui {

/// A grid model over a table view that never reads the whole table.
///
/// It holds a window of rows read with `Table::page()`: at first the rows around the cursor,
/// then more rows below when the view asks (`fetchMore`) or above (`fetchBefore`). When the
/// table's cursor leaves the window (after `last()`, a locate, a new row posted) the window is
/// read again around the cursor. The cursor itself is never moved by reading; only editing a
/// cell moves it to that cell's row. While the table inserts a record, the new record is shown
/// as an extra row after the row the cursor was on.
class TableGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// Holds the record's id for each row (`Qt::UserRole` on any cell).
    static constexpr int RowIdRole = Qt::UserRole + 1;

    explicit TableGridModel(QObject *parent = nullptr);

    void setDataSource(engine::DataSource *source);
    engine::DataSource *dataSource() const { return m_source; }
    engine::Table *table() const;

    /// Shows `fieldName` as the next column; without any added column every field is shown.
    /// A width of 0 takes one from the field's type and size.
    void addColumn(const QString &fieldName, const QString &caption = {}, int widthChars = 0);
    void clearColumns();
    QString columnField(int column) const;
    int columnWidthChars(int column) const;
    /// The table's field index a column shows (-1 when the field is missing).
    int columnFieldIndex(int column) const;

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    /// Rows read when the window is built around the cursor, and per fetch (defaults 200, 50).
    void setWindowSize(int rows);
    int windowSize() const { return m_windowSize; }
    void setFetchSize(int rows) { m_fetchSize = qMax(1, rows); }
    int fetchSize() const { return m_fetchSize; }
    /// Most rows kept; fetching past it drops rows from the other end (default 2000).
    void setMaxRows(int rows) { m_maxRows = qMax(m_windowSize, rows); }

    engine::Bookmark bookmarkAt(int row) const;
    int rowOf(const engine::Bookmark &b) const;
    /// The row of the table's cursor, -1 when it is outside the window or there is no row.
    int cursorRow() const { return m_cursorRow; }
    /// The row showing the record being inserted, -1 outside insert state.
    int insertRow() const { return m_insertRow; }
    /// True when the window begins at the table's first row / ends at its last row.
    bool atStart() const { return m_atStart; }
    bool atEnd() const { return m_atEnd; }

    /// True while rows are being taken out of the window.
    bool isRemovingRows() const { return m_removing; }

    bool canFetchBefore() const;
    /// Reads a page above the window; returns the number of rows added at the top.
    int fetchBefore();
    /// Reads the window again around the cursor (after a refresh of the table).
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    /// An edit was refused; the text is the engine's or the input check's message.
    void errorOccurred(const QString &text);
    /// The cursor's row in the window is now `row` (-1 when outside or no row).
    void cursorRowChanged(int row);
    /// Rows were added at (positive) or dropped from (negative) the top of the window, so a
    /// view can keep what it shows in place.
    void topShifted(int rows);

private:
    struct Column
    {
        QString fieldName;
        QString caption;
        int widthChars = 0;
        int field = -1;
    };

    void resolveColumns();
    int defaultWidth(const engine::FieldDef &def) const;
    void onLayoutChanged();
    void sync();
    void loadAround(int before);
    QVariant cellValue(int row, int field) const;
    void setCursorRow(int row);
    void trimTop();
    void trimBottom();
    bool moveToRow(int row);
    void dropRows(int first, int count);

    QPointer<engine::DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QList<Column> m_columns;
    bool m_autoColumns = true;
    bool m_readOnly = false;

    int m_windowSize = 200;
    int m_fetchSize = 50;
    int m_maxRows = 2000;

    QList<engine::Record> m_rows;
    bool m_atStart = true;
    bool m_atEnd = true;
    int m_cursorRow = -1;
    int m_insertRow = -1;
    engine::Bookmark m_lastBookmark;
    engine::Table::State m_lastState = engine::Table::State::Inactive;
    bool m_syncing = false;
    bool m_removing = false;
    bool m_justLoaded = false; ///< the window was read again by the last state change
};

} // namespace kestrel::ui
