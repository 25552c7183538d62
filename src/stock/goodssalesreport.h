#pragma once

#include "engine/query.h"
#include "reports/querysource.h"
#include "reports/report.h"

#include <QDate>

namespace kestrel::stock {

/// Sales of one goods item over a period: its sales lines with their invoices and clients
/// ("Расход" of the goods directory). The form is `goodsforms::sales()`.
/// The established form name: TQRLKod.
class GoodsSalesReport
{
public:
    GoodsSalesReport();

    /// Runs the query in the working database for the goods code and the period.
    Status open(const QString &stockDatabase, qint64 goodsKod, const QString &goodsName,
                const QDate &start, const QDate &end);
    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }
    int rowCount() const { return m_query.recordCount(); }

    static QString sql();

private:
    engine::Query m_query;
    reports::QuerySource m_source{m_query};
    reports::Report m_report;
};

} // namespace kestrel::stock
