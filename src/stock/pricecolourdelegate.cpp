/*
 * Colours price cells that exceed the registered price in their own row and refuses editors in
 * chosen columns. The mark is worked out from the model each time a cell's style is prepared, so
 * it follows changed prices; only column numbers are stored, and they must be set again if the
 * columns move.
 */
#include "pricecolourdelegate.h"

#include "stock/rules/goodsrules.h"

#include <QLocale>

namespace kestrel::stock {

namespace {

double cellNumber(const QModelIndex &index)
{
    const QVariant edit = index.data(Qt::EditRole);
    bool ok = false;
    double v = edit.toDouble(&ok);
    if (ok)
        return v;
    // Reached when the edit value is no number: the shown "1 250,50" becomes 1250.50. Text that
    // still does not parse counts as 0.
    QString text = index.data(Qt::DisplayRole).toString();
    text.remove(u' ').remove(QChar(0xA0));
    text.replace(u',', u'.');
    return text.toDouble();
}

} // namespace

PriceColourDelegate::PriceColourDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void PriceColourDelegate::setColumns(const QSet<int> &priceColumns, int registeredColumn)
{
    m_prices = priceColumns;
    m_registered = registeredColumn;
}

bool PriceColourDelegate::isMarked(const QModelIndex &index) const
{
    if (m_registered < 0 || !m_prices.contains(index.column()))
        return false;
    const QModelIndex reg = index.siblingAtColumn(m_registered);
    return GoodsRules::aboveRegisteredPrice(cellNumber(index), cellNumber(reg));
}

QWidget *PriceColourDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (m_readOnly.contains(index.column()))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void PriceColourDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, so red wins over a text colour from the model.
    if (!(option->state & QStyle::State_HasFocus) && isMarked(index))
        option->palette.setColor(QPalette::Text, Qt::red);
}

} // namespace kestrel::stock
