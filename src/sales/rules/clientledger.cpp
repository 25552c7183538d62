/*
 * Selects invoices by a date range, either as a list of their codes or as a filter on an open
 * table. Both ways share one condition text and one date conversion, so they agree on which days
 * belong to the period.
 */
#include "clientledger.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "engine/value.h"

namespace kestrel::sales {

namespace field = data::names::field;

namespace {

QVariant storedDate(const QDate &d)
{
    return engine::toStored(d, engine::FieldType::Date);
}

/// Dates are stored as ISO texts, so the bounds compare as texts.
QString periodCondition()
{
    // Both places marked %1 take the same column. The two placeholders expect the start date
    // first, then the end date.
    return QStringLiteral("\"%1\" >= ? AND \"%1\" <= ?").arg(field::Naklad::Data);
}

} // namespace

ClientLedger::ClientLedger(engine::Connection &working)
    : m_conn(working)
{}

Result<QList<qint64>> ClientLedger::invoicesOfPeriod(const QDate &from, const QDate &to,
                                                     std::optional<qint64> client)
{
    QString sql = QStringLiteral("SELECT \"%1\" FROM \"Naklad\" WHERE ").arg(field::Naklad::Kod) +
                  periodCondition();
    QVariantList params{storedDate(from), storedDate(to)};
    // The client condition is appended after the dates, and its value must follow theirs in
    // `params` because placeholders are bound by position.
    if (client) {
        sql += QStringLiteral(" AND \"%1\" = ?").arg(field::Naklad::Kod_Klienta);
        params << double(*client);
    }
    auto rows = m_conn.select(sql, params);
    if (!rows)
        return Result<QList<qint64>>::failure(rows.error());
    QList<qint64> kods;
    kods.reserve(rows->size());
    for (const QVariantList &r : *rows)
        kods << r.value(0).toLongLong();
    return kods;
}

Status ClientLedger::filterByPeriod(engine::Table &invoices, bool on, const QDate &from,
                                    const QDate &to)
{
    // The condition is set before filtering is switched on. Switching off leaves the stored
    // condition alone, and the dates are then ignored.
    if (on)
        invoices.setSqlFilter(periodCondition(), {storedDate(from), storedDate(to)});
    return invoices.setFiltered(on);
}

} // namespace kestrel::sales
