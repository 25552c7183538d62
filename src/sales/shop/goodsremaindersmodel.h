#pragma once

#include "sales/rules/goodsremainders.h"

#include <QAbstractTableModel>

#include <memory>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// The remainders per goods as a grid model: a window of rows read page by page from
/// sales::GoodsRemainders around the row the grid stands on, never the whole list. Scrolling
/// to the end reads the next page (`fetchMore`), to the top the page before
/// (`fetchBefore`); past 2,000 rows the far end of the window is let go.
class GoodsRemaindersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Goods, Name, Remainder, Price, Unit, Pack, Packages, ColumnCount };

    explicit GoodsRemaindersModel(QObject *parent = nullptr);

    /// The store the rows are read from (not owned); nullptr empties the model.
    void setStore(std::shared_ptr<engine::Connection> store);
    bool isOpen() const { return m_remainders != nullptr; }
    /// Only the rows whose name contains the text; empty: every row. The title of the name
    /// column says when the filter is on.
    void setNameFilter(const QString &text, bool on);
    bool nameFilterOn() const { return m_filterOn; }

    /// Reads the window again, standing on `at` (the first row when none or when it is gone);
    /// returns the row of the model it stands on, -1 when the list is empty. A read failure is
    /// returned as the text for the user.
    Result<int> reload(const std::optional<sales::GoodsRemainderRow> &at = std::nullopt);
    /// The model row of the first row of the goods code, the category or the name start,
    /// read anew around it; -1 when there is none (the window stays as it was).
    Result<int> locateGoods(double goods);
    Result<int> locateCategory(double category);
    Result<int> locateName(const QString &text);

    const sales::GoodsRemainderRow *row(int index) const;
    bool atStart() const { return m_atStart; }
    bool atEnd() const { return m_atEnd; }
    /// Reads a page above the window; returns the number of rows added at the top.
    int fetchBefore();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    /// A page could not be read.
    void readFailed(const QString &text);

private:
    Result<int> standOn(const Result<std::optional<sales::GoodsRemainderRow>> &found);

    std::shared_ptr<engine::Connection> m_store;
    std::unique_ptr<sales::GoodsRemainders> m_remainders;
    QList<sales::GoodsRemainderRow> m_rows;
    bool m_atStart = true;
    bool m_atEnd = true;
    bool m_filterOn = false;
    static constexpr int kPage = 50;
    static constexpr int kBefore = 10;
    static constexpr int kMaxRows = 2000; ///< most rows kept; fetching past it drops the far end
};

} // namespace kestrel::sales
