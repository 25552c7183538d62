#include "unpaidcelldelegate.h"

#include <cmath>

namespace kestrel::ui {

namespace {

// The grid's edit text of a money cell, read back as a number whatever the decimal separator.
double cellNumber(const QModelIndex &index)
{
    QString text = index.data(Qt::EditRole).toString();
    text.remove(u' ').remove(QChar(0xA0));
    text.replace(u',', u'.');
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
    // Money keeps four decimals: the difference is first taken to them (which drops the binary
    // noise of the subtraction), then rounded half up to the kopeck.
    const qint64 tenThousandths = std::llround((sum - paid) * 10000.0);
    if (tenThousandths <= 0)
        return false;
    return (tenThousandths + 50) / 100 > 1;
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
    if (!(option->state & QStyle::State_HasFocus))
        option->palette.setColor(QPalette::Text, Qt::red);
}

} // namespace kestrel::ui
