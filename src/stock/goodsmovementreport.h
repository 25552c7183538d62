#pragma once

#include "base/result.h"
#include "reports/memorysource.h"
#include "reports/report.h"

namespace kestrel::stock {

/// The movement card of one goods item: every distributed receipt line, then every sales line
/// (quantities negative), whatever the period ("Карта" of the goods directory).
///
/// The rows are gathered in memory for one print rather than in a shared scratch table, so
/// two workstations printing cards at once never mix their rows. The form is
/// `goodsforms::movementCard()`.
/// The established form name: TQRLKodPutOut.
class GoodsMovementReport
{
public:
    GoodsMovementReport();

    /// Reads the rows from the working database: `Artikul`, `Data`, `N_nakladnoi`, `Kol`,
    /// `KodTD`, `NAME` (supplier or client).
    static Result<QList<QVariantMap>> movementRows(const QString &stockDatabase, qint64 goodsKod);

    Status open(const QString &stockDatabase, qint64 goodsKod, const QString &goodsName);
    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }
    const QList<QVariantMap> &rows() const { return m_source.rows(); }

private:
    reports::MemorySource m_source;
    reports::Report m_report;
};

} // namespace kestrel::stock
