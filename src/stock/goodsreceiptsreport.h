#pragma once

#include "engine/query.h"
#include "reports/querysource.h"
#include "reports/report.h"

#include <QDate>

namespace kestrel::stock {

/// Receipts of one goods item over a period: its receipt lines with their documents and
/// suppliers ("Приход" of the goods directory). The form is `goodsforms::receipts()`.
/// The established form name: TQRLKodP.
class GoodsReceiptsReport
{
public:
    GoodsReceiptsReport();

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
