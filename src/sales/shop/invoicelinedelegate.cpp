/*
 * Decides by column number how a line cell is painted and where its edited text goes. The price,
 * cost, read-only and rate columns are set from outside, and until the price columns are set
 * nothing is marked. Painting compares two cells of one row through cellNumber; closing a rate
 * editor sends a signal and bypasses the model.
 */
#include "invoicelinedelegate.h"

#include <QLineEdit>
#include <QMetaProperty>

namespace kestrel::sales {

namespace {

double cellNumber(const QModelIndex &index)
{
    bool ok = false;
    const double v = index.data(Qt::EditRole).toDouble(&ok);
    if (ok)
        return v;
    QString text = index.data(Qt::DisplayRole).toString();
    // Plain and no-break spaces are digit grouping here, so "1 234,50" reads as 1234.5; text that
    // is no number gives 0.
    text.remove(u' ').remove(QChar(0xA0));
    text.replace(u',', u'.');
    return text.toDouble();
}

} // namespace

InvoiceLineDelegate::InvoiceLineDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void InvoiceLineDelegate::setPriceColumns(int priceColumn, int costColumn)
{
    m_price = priceColumn;
    m_cost = costColumn;
}

bool InvoiceLineDelegate::isMarked(const QModelIndex &index) const
{
    if (m_price < 0 || m_cost < 0 || index.column() != m_price)
        return false;
    // An empty row (nothing written off yet) has no price to warn about.
    if (index.data(Qt::EditRole).isNull())
        return false;
    // Equality counts: a price of 100 against a cost of 100 is marked, 100.01 is not.
    return cellNumber(index) <= cellNumber(index.siblingAtColumn(m_cost));
}

QWidget *InvoiceLineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (m_readOnly.contains(index.column()))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void InvoiceLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    if (!m_rates.contains(index.column())) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else
        text = editor->property(editor->metaObject()->userProperty().name()).toString();
    // The model keeps its old value here; whoever receives the signal has to store the rate.
    Q_EMIT rateEdited(index.column(), text);
}

void InvoiceLineDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_HasFocus) && isMarked(index)) {
        // Both palette roles are set so that the red also shows on a selected row.
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

} // namespace kestrel::sales
