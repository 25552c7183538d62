/*
 * Decides from a row's sum and paid cells whether an invoice is still unpaid, and restyles the
 * paid cell just before it is drawn.
 */
#include "unpaidcelldelegate.h"

#include "reports/moneytext.h"

namespace kestrel::sales {

namespace {

// The grid's edit text of a money cell, read back as a number whatever the decimal separator.
double cellNumber(const QModelIndex &index)
{
    QString text = index.data(Qt::EditRole).toString();
    text.remove(u' ').remove(QChar(0xA0));
    text.replace(u',', u'.');
    // Text that is not a number, an empty cell included, reads as 0, so a blank payment counts as
    // nothing paid.
    return text.toDouble();
}

} // namespace

UnpaidCellDelegate::UnpaidCellDelegate(int sumColumn, int paidColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_sum(sumColumn)
    , m_paid(paidColumn)
{}

bool UnpaidCellDelegate::isUnpaid(double sum, double paid)
{
    return reports::roundMoney(sum - paid) > 0.01;
}

bool UnpaidCellDelegate::isMarked(const QModelIndex &index) const
{
    if (index.column() != m_paid)
        return false;
    return isUnpaid(cellNumber(index.siblingAtColumn(m_sum)), cellNumber(index));
}

void UnpaidCellDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!isMarked(index))
        return;
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // A focused cell keeps its own text colour, yet the right alignment above still applies to it.
    if (!(option->state & QStyle::State_HasFocus))
        option->palette.setColor(QPalette::Text, Qt::red);
}

} // namespace kestrel::sales
