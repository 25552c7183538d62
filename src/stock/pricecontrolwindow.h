#pragma once

#include "stock/rules/pricecontrol.h"

#include <QDialog>

class QTableWidget;

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// The control window of the purchase price edit, "Просмотр изменяемых записей (для контроля
/// смешанных данных одно-многоскладских версий)": the sales lines and the stock cards of the
/// current lot, the receipt line's new price and name, and for each list "Текущую" (the new
/// price into the current row) and "Изменить цену покупки для нижних записей" (from the current
/// row to the end). A row of other goods than the line's is changed only after "Коды товара
/// разные - изменить цену?".
class PriceControlWindow : public QDialog
{
    Q_OBJECT
public:
    PriceControlWindow(engine::Connection &vespera, qint64 lot, qint64 goods, double price,
                       const QString &name, QWidget *parent = nullptr);

    /// "Текущую" (`toEnd` false) or "Изменить цену покупки для нижних записей" (true).
    void applyPrice(PriceControl::Rows which, bool toEnd);
    QTableWidget *list(PriceControl::Rows which) const;

private:
    void reload();

    PriceControl m_control;
    qint64 m_lot;
    qint64 m_goods;
    double m_price;
    QTableWidget *m_sales;
    QTableWidget *m_cards;
};

} // namespace kestrel::stock
