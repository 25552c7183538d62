#pragma once

#include "engine/query.h"
#include "reports/querysource.h"
#include "reports/report.h"

#include <QDate>

namespace kestrel::stock {

/// The receipt or the sales lines of one goods item over a period, with their documents and
/// their suppliers or clients ("Приход" and "Расход" of the goods directory). The two differ
/// only in their form: `goodsforms::receipts()` (the established name TQRLKodP) and
/// `goodsforms::sales()` (TQRLKod).
class GoodsLinesReport
{
public:
    enum class Lines { Receipts, Sales };

    explicit GoodsLinesReport(Lines lines);

    /// Runs the query in the working database for the goods code and the period.
    Status open(const QString &stockDatabase, qint64 goodsKod, const QString &goodsName,
                const QDate &start, const QDate &end);
    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }
    int rowCount() const { return m_query.recordCount(); }

    QString sql() const;

private:
    Lines m_lines;
    engine::Query m_query;
    reports::QuerySource m_source{m_query};
    reports::Report m_report;
};

} // namespace kestrel::stock
