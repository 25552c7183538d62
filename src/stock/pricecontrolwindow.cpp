// The purchase price control window of the receipt window's "Сервис" menu, named
// PriceControlWindow (the old program gave it no name of its own).
#include "pricecontrolwindow.h"

#include "ui/messages.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace {

// Turns a database value into grid text by trying null, number and date in that order, with plain
// text as the last resort. Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as
// 0.3, and the text 2024-03-05 shows as 05.03.2024.
QString cellText(const QVariant &v)
{
    // Must come before the number test: a null of type double would otherwise be shown as 0.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    // Dates are kept as ISO text; the operator reads them day first.
    const QDate date = QDate::fromString(v.toString(), Qt::ISODate);
    if (date.isValid())
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

} // namespace

PriceControlWindow::PriceControlWindow(engine::Connection &vespera, qint64 lot, qint64 goods,
                                       double price, const QString &name, QWidget *parent)
    : QDialog(parent)
    , m_control(vespera)
    , m_lot(lot)
    , m_goods(goods)
    , m_price(price)
    , m_sales(new QTableWidget(this))
    , m_cards(new QTableWidget(this))
{
    setObjectName(QStringLiteral("PriceControlWindow"));
    setWindowTitle(QStringLiteral("Просмотр изменяемых записей (для контроля смешанных данных "
                                  "одно-многоскладских версий)"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *heading =
        new QLabel(QStringLiteral("Товар в приходе (КОНТРОЛЬ ИЗМЕНЕНИЯ РАСХОДА)"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(heading);
    auto *line =
        new QLabel(QStringLiteral("%1    %2").arg(QString::number(price, 'g', 15), name), this);
    line->setObjectName(QStringLiteral("LabelTovar"));
    layout->addWidget(line);
    m_sales->setObjectName(QStringLiteral("DBGridRashod"));
    m_cards->setObjectName(QStringLiteral("DBGridKarta"));
    // Pairs each list with its grid and the object names of its two buttons, so that one loop
    // builds both halves of the window alike.
    const struct
    {
        PriceControl::Rows which;
        QTableWidget *grid;
        const char *current;
        const char *rest;
    } lists[] = {{PriceControl::Rows::Sales, m_sales, "ButtonRashodCurrent", "ButtonRashodAll"},
                 {PriceControl::Rows::Cards, m_cards, "ButtonKartaCurrent", "ButtonKartaAll"}};
    for (const auto &l : lists) {
        l.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        l.grid->setSelectionMode(QAbstractItemView::SingleSelection);
        l.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l.grid->setColumnCount(int(PriceControl::captions(l.which).size()));
        l.grid->setHorizontalHeaderLabels(PriceControl::captions(l.which));
        l.grid->verticalHeader()->hide();
        layout->addWidget(l.grid, 1);
        auto *row = new QHBoxLayout;
        auto *current = new QPushButton(QStringLiteral("Текущую"), this);
        current->setObjectName(QLatin1String(l.current));
        auto *rest =
            new QPushButton(QStringLiteral("Изменить цену покупки для нижних записей"), this);
        rest->setObjectName(QLatin1String(l.rest));
        // The lambdas outlive the constructor while `lists` does not, so they capture this copy of
        // the enum value instead of the loop reference.
        const PriceControl::Rows which = l.which;
        connect(current, &QPushButton::clicked, this, [this, which] { applyPrice(which, false); });
        connect(rest, &QPushButton::clicked, this, [this, which] { applyPrice(which, true); });
        row->addWidget(current);
        row->addWidget(rest);
        row->addStretch(1);
        layout->addLayout(row);
    }
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("BitBtn1"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(exit, 0, Qt::AlignRight);
    // Comes last because the cells can only be placed once the loop above has given the grids
    // their columns.
    reload();
}

QTableWidget *PriceControlWindow::list(PriceControl::Rows which) const
{
    return which == PriceControl::Rows::Sales ? m_sales : m_cards;
}

// Reads both lists again, each on its own: if one query fails, that grid keeps its former rows and
// the other is still refreshed.
void PriceControlWindow::reload()
{
    for (PriceControl::Rows which : {PriceControl::Rows::Sales, PriceControl::Rows::Cards}) {
        QTableWidget *grid = list(which);
        // Remembered before the row count changes, to put the operator back on the same row below.
        // With row 7 current and five rows left, qBound gives 4; on the first load the value is -1
        // and becomes 0.
        const int current = grid->currentRow();
        auto rows = m_control.rows(which, m_lot);
        if (!ui::succeeded(this, Status::from(rows)))
            continue;
        grid->setRowCount(int(rows->size()));
        for (int r = 0; r < rows->size(); ++r) {
            const ControlledRow &row = rows->at(r);
            for (int c = 0; c < row.values.size(); ++c) {
                auto *item = new QTableWidgetItem(cellText(row.values.at(c)));
                // The row's code and goods travel with the cells, so applyPrice() needs no second
                // list kept parallel to the grid. It reads them from column 0.
                item->setData(Qt::UserRole, row.kod);
                item->setData(Qt::UserRole + 1, row.goods);
                grid->setItem(r, c, item);
            }
        }
        grid->resizeColumnsToContents();
        if (grid->rowCount() > 0)
            grid->setCurrentCell(qBound(0, current, grid->rowCount() - 1), 0);
    }
}

// Collects the codes of the agreed rows from the grid, then writes m_price into them with one
// setPrice() call. With no current row, as in an empty list, it does nothing.
void PriceControlWindow::applyPrice(PriceControl::Rows which, bool toEnd)
{
    QTableWidget *grid = list(which);
    const int from = grid->currentRow();
    if (from < 0)
        return;
    // The questions come first; the rows agreed to are changed in one transaction.
    QList<qint64> kods;
    // With six rows and row 2 current, `toEnd` covers rows 2 to 5; without it the range is row 2
    // alone.
    const int to = toEnd ? grid->rowCount() - 1 : from;
    for (int r = from; r <= to; ++r) {
        const QTableWidgetItem *item = grid->item(r, 0);
        if (!item)
            continue;
        // The question appears just for a row whose goods differ from m_goods, since && stops at
        // equal codes. A refusal skips that one row and the loop goes on to the next.
        if (item->data(Qt::UserRole + 1).toLongLong() != m_goods &&
            !ui::confirm(this, QStringLiteral("Коды товара разные - изменить цену?")))
            continue;
        kods.append(item->data(Qt::UserRole).toLongLong());
    }
    // When the operator has refused each row there is nothing to write, so neither a transaction
    // nor a reload follows.
    if (kods.isEmpty())
        return;
    (void)ui::succeeded(this, m_control.setPrice(which, kods, m_price)); // a failure is shown
    // Runs after a failure too, so the grids show what the database holds and not what was asked
    // for.
    reload();
}

} // namespace kestrel::stock
