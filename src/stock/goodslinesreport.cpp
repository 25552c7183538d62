/*
 * Builds one printable report from either of two forms, picked by the constructor's argument. The
 * constructor builds the chosen form into m_report and points the report at the query's source.
 * open() then takes its SQL from the same form, so layout and query come from one definition.
 */
#include "goodslinesreport.h"

#include "goodsreportforms.h"
#include "goodsreportparts.h"

namespace kestrel::stock {

namespace {

reports::FormDefinition form(GoodsLinesReport::Lines lines)
{
    return lines == GoodsLinesReport::Lines::Receipts ? goodsforms::receipts()
                                                      : goodsforms::sales();
}

} // namespace

GoodsLinesReport::GoodsLinesReport(Lines lines)
    : m_lines(lines)
{
    form(m_lines).build(m_report);
    m_report.setSource(&m_source);
}

QString GoodsLinesReport::sql() const
{
    return form(m_lines).source.sql;
}

Status GoodsLinesReport::open(const QString &stockDatabase, qint64 goodsKod,
                              const QString &goodsName, const QDate &start, const QDate &end)
{
    m_query.setDatabaseName(stockDatabase);
    m_query.setSql(sql());
    // Passed as a double, which holds whole numbers exactly up to 2^53.
    m_query.setParam(QStringLiteral("Kod"), double(goodsKod));
    m_query.setParam(QStringLiteral("DateBegin"), start);
    m_query.setParam(QStringLiteral("DateEnd"), end);
    // On failure the heading keeps its earlier text.
    if (Status s = m_query.open(); !s)
        return s;
    goodsreport::setHeading(m_report, QString::number(goodsKod) + QStringLiteral("  ") + goodsName,
                            goodsreport::periodText(start, end));
    return {};
}

} // namespace kestrel::stock
