/*
 * Serves the goods remainders to a view as a sliding window of rows read in pages. reload fills
 * the window around a position, and the locate methods find a row and stand on it, reloading only
 * when it is outside the window. fetchMore extends the window downwards and fetchBefore upwards,
 * each dropping rows from the opposite end beyond kMaxRows. Two flags, m_atStart and m_atEnd, tell
 * whether reading further in a direction is worthwhile. Setting a store or a filter loads nothing
 * by itself, so a reload has to follow.
 */
#include "goodsremaindersmodel.h"

#include "engine/connection.h"
#include "sales/rules/cardinformation.h"
#include "ui/fieldformat.h"

#include <QColor>
#include <QLocale>

namespace kestrel::sales {

using sales::GoodsRemainderRow;

GoodsRemaindersModel::GoodsRemaindersModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void GoodsRemaindersModel::setStore(std::shared_ptr<engine::Connection> store)
{
    beginResetModel();
    // Taken before m_remainders is replaced, so that the filter survives a change of store.
    const QString filter = m_remainders ? m_remainders->nameFilter() : QString();
    m_store = std::move(store);
    m_remainders = m_store ? std::make_unique<sales::GoodsRemainders>(*m_store) : nullptr;
    if (m_remainders)
        m_remainders->setNameFilter(filter);
    m_rows.clear();
    // With both ends marked as reached, neither fetch method reads anything until reload has set
    // the flags.
    m_atStart = m_atEnd = true;
    endResetModel();
}

void GoodsRemaindersModel::setNameFilter(const QString &text, bool on)
{
    m_filterOn = on;
    // Only later reads see the new filter; the rows already held stay as they are until reload.
    if (m_remainders)
        m_remainders->setNameFilter(on ? text.trimmed() : QString());
    // The heading's text and colour both depend on the filter flag, so the view has to ask for
    // them again.
    Q_EMIT headerDataChanged(Qt::Horizontal, Name, Name);
}

// Returns the index of the row to stand on, or -1 when there is no store or no row. Both pages are
// read before the model is reset, so a failed read leaves the old rows in place.
Result<int> GoodsRemaindersModel::reload(const std::optional<GoodsRemainderRow> &at)
{
    if (!m_remainders)
        return -1;
    QList<GoodsRemainderRow> before;
    QList<GoodsRemainderRow> after;
    if (at) {
        auto b = m_remainders->page(at, kBefore, false);
        if (!b)
            return Result<int>::failure(b.error());
        before = *b;
    }
    // The last argument asks for the row at the position itself too; fetchMore omits it because
    // its anchor row is already in the window.
    auto a = m_remainders->page(at, kPage, true, true);
    if (!a)
        return Result<int>::failure(a.error());
    after = *a;
    beginResetModel();
    m_rows.clear();
    // A backward page arrives nearest row first, so it is added in reverse. With C, B before the
    // position and D, E from it on, the window becomes B, C, D, E and the result is 2, the index
    // of D.
    for (auto it = before.crbegin(); it != before.crend(); ++it)
        m_rows.append(*it);
    m_rows += after;
    // A short page means that end was reached. A page that is exactly full leaves the flag false,
    // and a later fetch finds out with an empty read.
    m_atStart = before.size() < kBefore;
    m_atEnd = after.size() < kPage;
    endResetModel();
    if (m_rows.isEmpty())
        return -1;
    // Nothing at or after the row stood on (it was the last and is gone): the one before it.
    return after.isEmpty() ? int(m_rows.size()) - 1 : int(before.size());
}

Result<int> GoodsRemaindersModel::standOn(const Result<std::optional<GoodsRemainderRow>> &found)
{
    if (!found)
        return Result<int>::failure(found.error());
    // A successful search without a match gives -1, which keeps "not found" apart from a failed
    // read.
    if (!*found)
        return -1;
    // A row already in the window is used where it is, which avoids a reset and the loss of the
    // view's scroll position.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).samePosition(**found))
            return i;
    }
    return reload(*found);
}

Result<int> GoodsRemaindersModel::locateGoods(double goods)
{
    if (!m_remainders)
        return -1;
    return standOn(m_remainders->firstOfGoods(goods));
}

Result<int> GoodsRemaindersModel::locateCategory(double category)
{
    if (!m_remainders)
        return -1;
    return standOn(m_remainders->firstOfCategory(category));
}

Result<int> GoodsRemaindersModel::locateName(const QString &text)
{
    if (!m_remainders)
        return -1;
    return standOn(m_remainders->firstNamed(text));
}

const GoodsRemainderRow *GoodsRemaindersModel::row(int index) const
{
    // The pointer leads into m_rows, so it must not be kept across a reload or a fetch; an index
    // out of range gives null.
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

int GoodsRemaindersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GoodsRemaindersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GoodsRemaindersModel::data(const QModelIndex &index, int role) const
{
    const GoodsRemainderRow *r = row(index.row());
    if (!r)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(
            (index.column() == Name || index.column() == Unit ? Qt::AlignLeft : Qt::AlignRight) |
            Qt::AlignVCenter);
    if (role == Qt::ToolTipRole)
        return index.column() == Name ? QVariant(r->name) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QLocale l = ui::displayLocale();
    const auto number = [](double v) { return sales::CardInformation::numberText(v); };
    switch (index.column()) {
    case Goods:
        return number(r->goods);
    case Name:
        return r->name;
    case Remainder:
        return number(r->remainder);
    case Price:
        return l.toString(r->price, 'f', 2);
    case Unit:
        return r->unit;
    case Pack:
        return number(r->pack);
    case Packages: {
        const std::optional<double> p = r->packages();
        // The count of packages may have no value, and the cell is then blank rather than zero.
        return p ? l.toString(*p, 'f', 2) : QString();
    }
    default:
        return {};
    }
}

QVariant GoodsRemaindersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::ForegroundRole && section == Name && m_filterOn)
        return QColor(Qt::red);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Goods:
        return QStringLiteral("Код");
    case Name:
        return m_filterOn ? QStringLiteral("фильтр [наименование товара]")
                          : QStringLiteral("Наименование товара");
    case Remainder:
        return QStringLiteral("Остаток");
    case Price:
        return QStringLiteral("Цена");
    case Unit:
        return QStringLiteral("ЕИ");
    case Pack:
        return QStringLiteral("в уп");
    case Packages:
        return QStringLiteral("Кол-во уп.");
    default:
        return {};
    }
}

bool GoodsRemaindersModel::canFetchMore(const QModelIndex &parent) const
{
    // An empty window has no last row to continue from, so the view cannot start the first load
    // through here; that is the work of reload.
    return !parent.isValid() && m_remainders && !m_atEnd && !m_rows.isEmpty();
}

void GoodsRemaindersModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    auto more = m_remainders->page(m_rows.last(), kPage, true);
    if (!more) {
        // Marking the end stops the view from repeating the failing read at each scroll; the next
        // successful reload sets the flag anew.
        m_atEnd = true;
        Q_EMIT readFailed(more.error());
        return;
    }
    m_atEnd = more->size() < kPage;
    if (more->isEmpty())
        return;
    // Both bounds are inclusive: 50 rows added to 100 are announced as 100 to 149.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more->size()) - 1);
    m_rows += *more;
    endInsertRows();
    // The rows far above leave the window; scrolling back reads them again.
    if (const int over = int(m_rows.size()) - kMaxRows; over > 0) {
        beginRemoveRows({}, 0, over - 1);
        m_rows.remove(0, over);
        // Clearing the flag is what allows fetchBefore to read the dropped rows again.
        m_atStart = false;
        endRemoveRows();
    }
}

int GoodsRemaindersModel::fetchBefore()
{
    if (!m_remainders || m_atStart || m_rows.isEmpty())
        return 0;
    auto more = m_remainders->page(m_rows.first(), kPage, false);
    if (!more) {
        m_atStart = true;
        Q_EMIT readFailed(more.error());
        return 0;
    }
    m_atStart = more->size() < kPage;
    if (more->isEmpty())
        return 0;
    beginInsertRows({}, 0, int(more->size()) - 1);
    // The page comes nearest row first, so prepending one by one restores the order: C, then B, in
    // front of D gives B, C, D.
    for (const GoodsRemainderRow &r : std::as_const(*more))
        m_rows.prepend(r);
    endInsertRows();
    if (const int over = int(m_rows.size()) - kMaxRows; over > 0) {
        // The surplus leaves from the bottom, away from the rows just added, and m_atEnd is
        // cleared so that fetchMore can read it back.
        beginRemoveRows({}, int(m_rows.size()) - over, int(m_rows.size()) - 1);
        m_rows.remove(m_rows.size() - over, over);
        m_atEnd = false;
        endRemoveRows();
    }
    // Tells the caller how far the earlier rows have moved down, so it can shift its current row
    // by the same count; the trimming below does not alter that shift.
    return int(more->size());
}

} // namespace kestrel::sales
