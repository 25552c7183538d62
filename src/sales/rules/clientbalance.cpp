/*
 * Computes a client's balance in one SQL statement over four tables and formats it for display.
 * The object keeps just a reference to the connection, which must outlive it; the text helpers are
 * static and need no store.
 */
#include "clientbalance.h"

#include "base/moneytext.h"
#include "engine/connection.h"
#include "engine/value.h"

namespace kestrel::sales {

ClientBalance::ClientBalance(engine::Connection &working)
    : m_conn(working)
{}

// Received goods of 500, payments made of 200, sales of 400 and payments received of 50 give 500 -
// 200 - 400 + 50 = -50, so the client owes 50. A table without matching rows counts as 0 and does
// not turn the whole result into NULL.
Result<double> ClientBalance::balance(qint64 client, const QDate &cutoff)
{
    // Each sum goes through its table's index on the client; dates are ISO texts, so the
    // cut-off compares as text.
    static const QString sql =
        QStringLiteral("SELECT (SELECT COALESCE(SUM(\"SUM_Sertifikat\"), 0) FROM \"Dok\""
                       "        WHERE \"Kod_Klienta\" = ?1 AND \"Data\" <= ?2)"
                       "     - (SELECT COALESCE(SUM(\"SUM\"), 0) FROM \"History\""
                       "        WHERE \"KOD_PLAT\" = ?1 AND \"DATA\" <= ?2)"
                       "     - (SELECT COALESCE(SUM(\"SumSkid\"), 0) FROM \"Naklad\""
                       "        WHERE \"Kod_Klienta\" = ?1 AND \"Data\" <= ?2)"
                       "     + (SELECT COALESCE(SUM(\"SUM\"), 0) FROM \"HistoryP\""
                       "        WHERE \"KOD_PLAT\" = ?1 AND \"DATA\" <= ?2)");
    // The numbered placeholders are reused, so two values serve all four sums.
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
