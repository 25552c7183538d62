/*
 * Lists the sales lines or the stock cards of one lot and gives chosen ones a new price. Both
 * queries put the row's code and its goods first; the rest of the columns become display values,
 * matched to the captions by position alone. The writing is left to `ReceiptRules` on the same
 * connection, inside one transaction.
 */
#include "pricecontrol.h"

#include "receiptrules.h"

#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

PriceControl::PriceControl(engine::Connection &vespera)
    : m_conn(vespera)
{}

QStringList PriceControl::captions(Rows which)
{
    if (which == Rows::Sales)
        return {QStringLiteral("Продажа"),     QStringLiteral("Кол-во"),
                QStringLiteral("Закупка"),     QStringLiteral("Сумма"),
                QStringLiteral("Имя"),         QStringLiteral("Реализован"),
                QStringLiteral("Код клиента"), QStringLiteral("Код накладной"),
                QStringLiteral("Код товара"),  QStringLiteral("Код прихода")};
    return {QStringLiteral("Цена продажи"), QStringLiteral("Количество"),
            QStringLiteral("Закупка"),      QStringLiteral("Наименование"),
            QStringLiteral("Дата"),         QStringLiteral("Поставщик")};
}

Result<QList<ControlledRow>> PriceControl::rows(Rows which, qint64 lot)
{
    using R = Result<QList<ControlledRow>>;
    const QString sql =
        which == Rows::Sales
            ? QStringLiteral("SELECT Kod, Kod_Tovar1, CenaSkid, Kol, Cena, Sum, Name, Data, "
                             "Kod_klienta, Kod_Nakladnoi, Kod_Tovar1, KodPrihoda FROM Rashod "
                             "WHERE KodPrihoda = ? ORDER BY Kod")
            : QStringLiteral("SELECT Kod, Kod_Tovar, Cena_Prodag, Kol_All, Cena, NAME, Data, "
                             "Kod_Postavshika FROM Karta WHERE KodPrihoda = ? ORDER BY Kod");
    auto found = m_conn.select(sql, {double(lot)});
    if (!found)
        return R::failure(found.error());
    QList<ControlledRow> out;
    for (const QVariantList &r : *found) {
        ControlledRow row;
        row.kod = r.value(0).toLongLong();
        row.goods = r.value(1).toLongLong();
        // Drops the code and the goods, leaving 10 values for a sales line and 6 for a card, one
        // for each caption. A column added to a query needs a caption at the same position.
        row.values = r.mid(2);
        out.append(row);
    }
    return out;
}

Status PriceControl::setPrice(Rows which, const QList<qint64> &kods, double price)
{
    // The first row that fails ends the body with its error, so the prices written before it do
    // not stay. An empty list succeeds with nothing written.
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        ReceiptRules rules(m_conn, {});
        for (qint64 kod : kods) {
            const Status s = which == Rows::Sales ? rules.setSalesLinePrice(kod, price)
                                                  : rules.setCardPrice(kod, price);
            if (!s)
                return s;
        }
        return {};
    });
}

} // namespace kestrel::stock
