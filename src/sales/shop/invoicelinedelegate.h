#pragma once

#include <QSet>
#include <QStyledItemDelegate>

namespace kestrel::sales {

/// Cell drawing and editing of the invoice lines grid: the sale price not above the purchase
/// price is drawn right-aligned in red unless the cell has the focus; read-only columns open
/// no editor; an edit of a rate column is handed to the panel (it changes the line's sums and
/// the invoice totals, so it goes through the re-pricing command instead of the grid's post).
class InvoiceLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit InvoiceLineDelegate(QObject *parent = nullptr);

    /// The grid columns of the sale price and of the purchase price.
    void setPriceColumns(int priceColumn, int costColumn);
    void setReadOnlyColumns(const QSet<int> &columns) { m_readOnly = columns; }
    /// Columns whose typed text is given to `rateEdited` instead of the model.
    void setRateColumns(const QSet<int> &columns) { m_rates = columns; }

    /// True when the cell is the sale price and not above the purchase price.
    bool isMarked(const QModelIndex &index) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

Q_SIGNALS:
    void rateEdited(int column, const QString &text) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QSet<int> m_readOnly;
    QSet<int> m_rates;
    int m_price = -1;
    int m_cost = -1;
};

} // namespace kestrel::sales
