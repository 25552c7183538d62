/*
 * Runs the SQL declared in the receipts form for one goods item and a period, and prints it
 * through that same form, so selected and printed columns are kept in one definition.
 */
#include "goodsreceiptsreport.h"

#include "goodsreportforms.h"
#include "goodsreportparts.h"

namespace kestrel::stock {

GoodsReceiptsReport::GoodsReceiptsReport()
{
    goodsforms::receipts().build(m_report);
    m_report.setSource(&m_source);
}

QString GoodsReceiptsReport::sql()
{
    return goodsforms::receipts().source.sql;
}

// Both dates are included in the period. If the query fails, the heading keeps its earlier text.
Status GoodsReceiptsReport::open(const QString &stockDatabase, qint64 goodsKod,
                                 const QString &goodsName, const QDate &start, const QDate &end)
{
    m_query.setDatabaseName(stockDatabase);
    m_query.setSql(sql());
    m_query.setParam(QStringLiteral("Kod"), double(goodsKod));
    m_query.setParam(QStringLiteral("DateBegin"), start);
    m_query.setParam(QStringLiteral("DateEnd"), end);
    if (Status s = m_query.open(); !s)
        return s;
    goodsreport::setHeading(m_report, QString::number(goodsKod) + QStringLiteral("  ") + goodsName,
                            goodsreport::periodText(start, end));
    return {};
}

} // namespace kestrel::stock
