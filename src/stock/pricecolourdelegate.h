#pragma once

#include <QSet>
#include <QStyledItemDelegate>

namespace kestrel::stock {

/// Cell drawing of the goods grid: a level price above the registered price is drawn in red
/// unless it has the focus; the read-only columns open no editor.
class PriceColourDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PriceColourDelegate(QObject *parent = nullptr);

    /// The grid columns of the three level prices and of the registered price.
    void setColumns(const QSet<int> &priceColumns, int registeredColumn);
    void setReadOnlyColumns(const QSet<int> &columns) { m_readOnly = columns; }

    /// True when the cell is drawn as above the registered price.
    bool isMarked(const QModelIndex &index) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QSet<int> m_prices;
    QSet<int> m_readOnly;
    int m_registered = -1;
};

} // namespace kestrel::stock
