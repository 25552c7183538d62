/*
 * Computes what a client's balance was on a given day with one query over four tables, and formats
 * it for display.
 */
#include "clientbalance.h"

#include "engine/connection.h"
#include "engine/value.h"
#include "reports/moneytext.h"

namespace kestrel::sales {

ClientBalance::ClientBalance(engine::Connection &working)
    : m_conn(working)
{}

// Certificates minus History payments minus invoices plus HistoryP payments, with the cut-off day
// included. Sums of 100, 30, 50 and 20 give 100 - 30 - 50 + 20 = 40. TOTAL yields 0.0 where SUM
// would yield null, so a client without rows gets 0.
Result<double> ClientBalance::balance(qint64 client, const QDate &cutoff)
{
    // Each sum goes through its table's index on the client; dates are ISO texts, so the
    // cut-off compares as text.
    static const QString sql = QStringLiteral(
        "SELECT (SELECT TOTAL(\"SUM_Sertifikat\") FROM \"Dok\" WHERE \"Kod_Klienta\" = ?1 AND "
        "\"Data\" <= ?2) - (SELECT TOTAL(\"SUM\") FROM \"History\" WHERE \"KOD_PLAT\" = ?1 AND "
        "\"DATA\" <= ?2) - (SELECT TOTAL(\"SumSkid\") FROM \"Naklad\" WHERE \"Kod_Klienta\" = ?1 "
        "AND \"Data\" <= ?2) + (SELECT TOTAL(\"SUM\") FROM \"HistoryP\" WHERE \"KOD_PLAT\" = ?1 "
        "AND \"DATA\" <= ?2)");
    // Two values are enough: ?1 and ?2 are numbered parameters, reused in all four subqueries.
    auto v =
        m_conn.scalar(sql, {double(client), engine::toStored(cutoff, engine::FieldType::Date)});
    if (!v)
        return Result<double>::failure(v.error());
    return v->toDouble();
}

QString ClientBalance::text(double balance)
{
    return QStringLiteral("[ ") + reports::roundMoneyText(balance) + QStringLiteral(" ]");
}

QString ClientBalance::idleText()
{
    return QStringLiteral("[баланс клиента]");
}

} // namespace kestrel::sales
