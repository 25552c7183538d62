#pragma once

#include <QStyledItemDelegate>

namespace kestrel::ui {

/// Draws the "Оплата" cell of a document grid right-aligned in red while the document is unpaid
/// by more than a kopeck (its sum − `Payment` > 0.01: `SumSkid` of an invoice, `SUM_Sertifikat`
/// of a receipt), in the normal colour when focused.
class UnpaidCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    UnpaidCellDelegate(int sumColumn, int paidColumn, QObject *parent = nullptr);

    /// Whether a document of `sum` with `paid` counts as unpaid.
    /// The difference is taken to the kopeck first, so a kopeck short is not "more than a kopeck".
    static bool isUnpaid(double sum, double paid);
    bool isMarked(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_sum;
    int m_paid;
};

} // namespace kestrel::ui
