/*
 * Couples a table view's selection with a table's cursor in both directions. A cursor change
 * reported by the model arrives in selectCursorRow, which moves the selection; a row chosen by the
 * user arrives in currentChanged, which posts a pending edit and then moves the cursor. The
 * m_following flag breaks the loop between the two. Widths run through applyWidths and then
 * fitColumn, with m_fitting keeping their own resizes from starting another fit.
 */
#include "dbgrid.h"

#include "fieldlink.h"
#include "messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace kestrel::ui {

using engine::Table;

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new TableGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scroll bar values are then row numbers, which the arithmetic in selectCursorRow and shiftTop
    // relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(false);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(u'M') + 8);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(m_model, &TableGridModel::errorOccurred, this, &DBGrid::error);
    connect(m_model, &TableGridModel::cursorRowChanged, this, &DBGrid::selectCursorRow);
    connect(m_model, &TableGridModel::topShifted, this, &DBGrid::shiftTop);
    // A reset loses the scroll position, so the cursor's distance from the top visible row is
    // kept: cursor row 12 with row 5 on top saves 7. Without a cursor or a visible row it stores
    // -1, meaning nothing to restore.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const int top = rowAt(0);
        m_savedOffset = (m_model->cursorRow() >= 0 && top >= 0) ? m_model->cursorRow() - top : -1;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyWidths);
    // A column set to another width by its owner leaves the fitted one more or less room.
    // The fitted column itself keeps the width an operator drags it to.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column != m_fitColumn)
            fitColumn();
    });

    // Reading above is queued so that the view has finished scrolling to the top before the
    // new rows push what it shows down.
    connect(
        verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) {
            if (value == verticalScrollBar()->minimum() && m_model->canFetchBefore())
                m_model->fetchBefore();
        },
        Qt::QueuedConnection);
}

void DBGrid::setDataSource(engine::DataSource *source)
{
    m_model->setDataSource(source);
    applyWidths();
    selectCursorRow(m_model->cursorRow());
}

void DBGrid::addColumn(const QString &fieldName, const QString &caption, int widthChars)
{
    m_model->addColumn(fieldName, caption, widthChars);
}

void DBGrid::clearColumns()
{
    m_model->clearColumns();
}

void DBGrid::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);
}

// The zero is measured as well because a font's digits can be wider than its average character,
// and a width counted in characters must hold digits.
int DBGrid::charWidth() const
{
    return qMax(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(u'0'));
}

void DBGrid::applyWidths()
{
    const int charWidth = this->charWidth();
    // Each width change fires sectionResized; the flag holds fitColumn back until all the widths
    // are in place, and it then runs once.
    m_fitting = true;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int chars = m_model->columnWidthChars(c);
        // Never narrower than the column's title: a clipped title reads as another word.
        const int width = chars > 0 ? chars * charWidth + 10 : columnWidth(c);
        setColumnWidth(c, qMax(width, horizontalHeader()->sectionSizeHint(c)));
    }
    QHeaderView *header = horizontalHeader();
    // Places are filled from the left, so moving a section in from further right leaves those
    // already set untouched. Numbers outside the header's columns are skipped, so the order may be
    // set before the columns exist.
    for (int v = 0; v < m_shownOrder.size(); ++v) {
        const int c = m_shownOrder[v];
        if (c >= 0 && c < header->count() && header->visualIndex(c) != v)
            header->moveSection(header->visualIndex(c), v);
    }
    m_fitting = false;
    fitColumn();
}

void DBGrid::setShownOrder(const QList<int> &columns)
{
    m_shownOrder = columns;
    applyWidths();
}

void DBGrid::setFittedColumn(int column, int through, int minChars)
{
    m_fitColumn = column;
    m_fitThrough = through;
    m_fitMinChars = minChars;
    fitColumn();
}

void DBGrid::fitColumn()
{
    if (m_fitting || m_fitColumn < 0 || m_fitColumn >= m_model->columnCount())
        return;
    const int chars = m_model->columnWidthChars(m_fitColumn);
    const int title = horizontalHeader()->sectionSizeHint(m_fitColumn);
    // With 7-pixel characters, 30 designed characters, a minimum of 10 and a 60-pixel title,
    // designed is 220 and least is 80. A room of 150 is then used as it is, 40 gives 80 and 500
    // gives 220. The outer qMin keeps least from passing designed, as qBound needs.
    const int designed = qMax(chars > 0 ? chars * charWidth() + 10 : title, title);
    const int least = qMin(designed, qMax(m_fitMinChars * charWidth() + 10, title));
    // The columns shown before `through` (in the order they stand) besides the fitted one.
    const QHeaderView *header = horizontalHeader();
    int others = 0;
    for (int v = 0; v <= header->visualIndex(m_fitThrough) && v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (c != m_fitColumn && !isColumnHidden(c))
            others += columnWidth(c);
    }
    const int room = viewport()->width() - others;
    m_fitting = true;
    setColumnWidth(m_fitColumn, qBound(least, room, designed));
    m_fitting = false;
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumn();
}

void DBGrid::selectCursorRow(int row)
{
    // Setting the current index below calls currentChanged, which must not take that for the
    // user's choice; the flag also stops nested calls to this method.
    if (m_following)
        return;
    m_following = true;
    if (row < 0) {
        selectionModel()->clearSelection();
        m_savedOffset = -1;
    } else {
        const int column = qMax(0, currentIndex().column());
        const QModelIndex idx = m_model->index(row, column);
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        else
            selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
        // Puts the cursor back at its saved distance from the top: row 40 with an offset of 7
        // scrolls to 33. The offset serves once, so later cursor moves scroll only as far as
        // needed to show the row.
        if (m_savedOffset >= 0) {
            verticalScrollBar()->setValue(qMax(0, row - m_savedOffset));
            m_savedOffset = -1;
        }
        scrollTo(idx, QAbstractItemView::EnsureVisible);
    }
    m_following = false;
}

void DBGrid::shiftTop(int rows)
{
    // Keeps the same records on screen when rows were added or dropped above them.
    QScrollBar *bar = verticalScrollBar();
    updateGeometries(); // the scroll range must know the new row count first
    // With signals blocked, a value that lands on the minimum does not start another fetchBefore.
    // Fifty rows added above turn value 0 into 50; a negative count moves it back, but not below
    // 0.
    const bool blocked = bar->blockSignals(true);
    bar->setValue(qMax(0, bar->value() + rows));
    bar->blockSignals(blocked);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    Table *t = m_model->table();
    // Rows leaving the window (dropped from its far end, a deleted row) move the view's current
    // index to a neighbour; that is no choice of the user and must not move the cursor.
    if (m_following || m_model->isRemovingRows() || !t || !t->isActive() || !current.isValid())
        return;
    if (current.row() == previous.row() && previous.isValid())
        return;
    if (current.row() == m_model->insertRow())
        return;
    const engine::Bookmark b = m_model->bookmarkAt(current.row());
    // Already being on the record ends it here, so no edit is posted for a move that goes nowhere.
    if (!b.isValid() || t->bookmark() == b)
        return;
    // The move runs only if the post succeeds. When either is refused, the selection returns to
    // the insert row if there is one, else to the cursor's row, so view and table agree again.
    Status s = FieldLink::postPending(t);
    if (s)
        s = t->gotoBookmark(b);
    if (!s) {
        error(s.error());
        selectCursorRow(m_model->insertRow() >= 0 ? m_model->insertRow() : m_model->cursorRow());
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    Table *t = m_model->table();
    const bool editing = state() == QAbstractItemView::EditingState;
    if (t && t->isActive() && !editing) {
        const int row = currentIndex().row();
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT rowActivated();
            return;
        case Qt::Key_Escape:
            if (t->state() == Table::State::Edit || t->state() == Table::State::Insert) {
                t->cancel();
                return;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            // Row -1, no current cell, counts as the top too.
            if (row <= 0 && m_model->canFetchBefore())
                m_model->fetchBefore();
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Ctrl+Home and Ctrl+End move the table's own cursor, since the model may hold only
            // part of the rows; the view follows through cursorRowChanged.
            if (event->modifiers() & Qt::ControlModifier) {
                Status s = FieldLink::postPending(t);
                if (s)
                    s = event->key() == Qt::Key_Home ? t->first() : t->last();
                if (!s)
                    error(s.error());
                return;
            }
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click on the empty area below the rows activates nothing.
    if (indexAt(event->position().toPoint()).isValid())
        Q_EMIT rowActivated();
}

void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The base class can pick a current cell itself on focus, so the cursor's row is checked
    // afterwards.
    if (m_model->cursorRow() >= 0 && currentIndex().row() != m_model->cursorRow())
        selectCursorRow(m_model->cursorRow());
}

void DBGrid::error(const QString &text)
{
    showError(this, text);
}

} // namespace kestrel::ui
