/*
 * Fills a read-only grid from a list of text rows once, in the constructor, and sizes the dialog
 * to fit it. The rows may differ in length: the longest sets the column count, and cells missing
 * from shorter rows stay without an item, which text() reports as an empty string.
 */
#include "informationwindow.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrel::sales {

InformationWindow::InformationWindow(const QString &caption, const QList<QStringList> &rows,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormInfo"));
    setWindowTitle(caption);
    int columns = 0;
    for (const QStringList &r : rows)
        columns = qMax(columns, int(r.size()));
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(int(rows.size()), columns, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            auto *item = new QTableWidgetItem(rows.at(r).at(c));
            // The first row is the fixed titles row.
            if (r == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(palette().button());
            }
            m_grid->setItem(r, c, item);
        }
    }
    // Must come before the widths are summed below, which would otherwise count default column
    // widths.
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);
    int width = 40;
    for (int c = 0; c < columns; ++c)
        width += m_grid->columnWidth(c);
    // Height is 40 plus 30 per row, held between 160 and 600: 3 rows give 130, raised to 160, and
    // 10 rows give 340.
    resize(qBound(360, width, 900), qBound(160, 40 + int(rows.size()) * 30, 600));
}

QString InformationWindow::text(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace kestrel::sales
