/*
 * Builds the printout of one table's indexes: a heading with the table name, a framed line per
 * index row and a page footer, all set up in the constructor through reportparts.
 */
#include "indexlistreport.h"

#include "dbreportparts.h"

namespace kestrel::dbutil {

IndexListReport::IndexListReport(const QVariantMap &table, const QList<QVariantMap> &indexes)
    : m_source(indexes)
{
    m_report.setTitle(QStringLiteral("Индексы таблицы"));
    m_report.setSource(&m_source);
    reportparts::addHeading(
        m_report, QStringLiteral("Индексы таблицы"),
        {{QStringLiteral("Таблица:"), table.value(QStringLiteral("Name")).toString()}});
    // The widths total 38 + 55 + 35 + 62 = 190 mm; widening one column means narrowing another to
    // keep that edge.
    reportparts::addColumns(m_report,
                            {{QStringLiteral("Имя"), QStringLiteral("Name"), 38},
                             {QStringLiteral("Поля"), QStringLiteral("Fields"), 55},
                             {QStringLiteral("Формула"), QStringLiteral("Expression"), 35},
                             {QStringLiteral("Тип"), QStringLiteral("Options"), 62}});
    reportparts::addPageFooter(m_report);
}

} // namespace kestrel::dbutil
