/*
 * Lays out the printout of one table's structure: a heading with the table's own data, a row per
 * field and a page footer. The constructor does all the work, first adding a size text to the
 * field rows and then binding the report to them.
 */
#include "tablestructurereport.h"

#include "dbreportparts.h"
#include "structuretext.h"

namespace kestrel::dbutil {

namespace {
// Takes the list by value, so the caller's rows stay unchanged. A row without "Size" counts as 0,
// and one without "Type" gets an empty text.
QList<QVariantMap> withSizeText(QList<QVariantMap> fields)
{
    for (QVariantMap &f : fields) {
        f.insert(QStringLiteral("SizeText"),
                 structureSizeText(f.value(QStringLiteral("Type")).toString(),
                                   f.value(QStringLiteral("Size")).toDouble()));
    }
    return fields;
}
} // namespace

TableStructureReport::TableStructureReport(const QVariantMap &table,
                                           const QList<QVariantMap> &fields)
    : m_source(withSizeText(fields))
{
    m_report.setTitle(QStringLiteral("Структура таблицы"));
    // The report is given the address of the member, not of the constructor's argument, so the
    // rows last as long as this object.
    m_report.setSource(&m_source);
    reportparts::addHeading(
        m_report, QStringLiteral("Структура таблицы"),
        {{QStringLiteral("Таблица:"), table.value(QStringLiteral("Name")).toString()},
         {QStringLiteral("Тип:"), table.value(QStringLiteral("TableType")).toString()},
         {QStringLiteral("Дата:"), reportparts::valueText(table.value(QStringLiteral("Date")))},
         {QStringLiteral("Конфигурация:"), table.value(QStringLiteral("Config")).toString()},
         {QStringLiteral("Описание:"), table.value(QStringLiteral("PS")).toString()}});
    // The second item of each column is a key of the row maps; "SizeText" exists only because
    // `withSizeText` added it.
    reportparts::addColumns(m_report, {{QStringLiteral("№"), QStringLiteral("FieldNo"), 12},
                                       {QStringLiteral("Тип"), QStringLiteral("Type"), 32},
                                       {QStringLiteral("Размер"), QStringLiteral("SizeText"), 20},
                                       {QStringLiteral("Имя"), QStringLiteral("Name"), 50},
                                       {QStringLiteral("Описание"), QStringLiteral("PS"), 76}});
    reportparts::addPageFooter(m_report);
}

} // namespace kestrel::dbutil
