#pragma once

#include <QStyledItemDelegate>

namespace kestrel::sales {

/// Draws the "Оплата" cell of an invoice grid right-aligned in red while the invoice is unpaid
/// by more than a kopeck (`SumSkid` − `Payment` > 0.01), in the normal colour when focused.
class UnpaidCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    UnpaidCellDelegate(int sumColumn, int paidColumn, QObject *parent = nullptr);

    /// Whether an invoice of `sum` with `paid` counts as unpaid.
    /// The difference is taken to the kopeck first, so a kopeck short is not "more than a kopeck".
    static bool isUnpaid(double sum, double paid);
    bool isMarked(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_sum;
    int m_paid;
};

} // namespace kestrel::sales
