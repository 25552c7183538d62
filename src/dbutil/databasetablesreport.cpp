/*
 * Builds the printout of one repository database: a heading with its name and description, a
 * framed line per row of `tables`, a closing summary and a page footer. The constructor does the
 * whole build through the shared reportparts helpers, and the form's layout() then paginates what
 * was set up here. The column field names must match the keys of the row maps, because the detail
 * elements look values up by those names.
 */
#include "databasetablesreport.h"

#include "dbreportparts.h"

namespace kestrel::dbutil {

using reports::ReportElement;

DatabaseTablesReport::DatabaseTablesReport(const QVariantMap &database,
                                           const QList<QVariantMap> &tables)
    : m_source(tables)
{
    m_report.setTitle(QStringLiteral("Таблицы БД"));
    m_report.setSource(&m_source);
    const QString name = database.value(QStringLiteral("Name")).toString();
    reportparts::addHeading(
        m_report, QStringLiteral("Таблицы БД"),
        {{QStringLiteral("БД:"), name},
         {QStringLiteral("Описание:"), database.value(QStringLiteral("PS")).toString()}});
    // Widths are in millimetres and add up to 25 + 32 + 55 + 78 = 190, the same right edge the
    // summary reaches with 102 + 88.
    reportparts::addColumns(m_report, {{QStringLiteral("Тип"), QStringLiteral("TableType"), 25},
                                       {QStringLiteral("Дата"), QStringLiteral("Date"), 32},
                                       {QStringLiteral("Имя"), QStringLiteral("Name"), 55},
                                       {QStringLiteral("Описание"), QStringLiteral("PS"), 78}});
    reports::ReportBand &summary = m_report.summary();
    summary.setHeight(8);
    summary.add(ReportElement::label({0, 2, 12, 5.5}, QStringLiteral("БД")).setBold());
    summary.add(ReportElement::label({12, 2, 90, 5.5}, name));
    summary.add(ReportElement::expression({102, 2, 88, 5.5}, QStringLiteral("Таблиц: [COUNT]"))
                    .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    reportparts::addPageFooter(m_report);
}

} // namespace kestrel::dbutil
