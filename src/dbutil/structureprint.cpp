/*
 * Turns repository rows into laid-out documents. The single-form functions read the rows, build a
 * temporary form and return its layout; printStructureAndIndexes() chains two forms per table into
 * one composite. Missing rows aren't reported as errors here: the repository returns empty maps or
 * lists, and the form is laid out from those.
 */
#include "structureprint.h"

#include "databasetablesreport.h"
#include "indexlistreport.h"
#include "structurerepository.h"
#include "tablestructurereport.h"

#include "reports/compositereport.h"

namespace kestrel::dbutil {

reports::Document printTables(const StructureRepository &repository, qint64 kodBd)
{
    DatabaseTablesReport form(repository.database(kodBd), repository.tables(kodBd));
    return form.layout();
}

reports::Document printStructure(const StructureRepository &repository, qint64 tableKod)
{
    TableStructureReport form(repository.table(tableKod), repository.fields(tableKod));
    return form.layout();
}

reports::Document printIndexes(const StructureRepository &repository, qint64 tableKod)
{
    IndexListReport form(repository.table(tableKod), repository.indexes(tableKod));
    return form.layout();
}

reports::Document printStructureAndIndexes(const StructureRepository &repository,
                                           const QList<qint64> &tableKods)
{
    // The composite is given references to reports inside these forms. Heap allocation keeps their
    // addresses fixed while the vectors grow, and declaring the vectors before the composite makes
    // the forms outlive it. The forms must still exist when layout() runs.
    std::vector<std::unique_ptr<TableStructureReport>> structures;
    std::vector<std::unique_ptr<IndexListReport>> indexes;
    reports::CompositeReport composite;
    composite.setTitle(QStringLiteral("Структура+Индексы"));
    for (qint64 kod : tableKods) {
        const QVariantMap table = repository.table(kod);
        structures.push_back(std::make_unique<TableStructureReport>(table, repository.fields(kod)));
        indexes.push_back(std::make_unique<IndexListReport>(table, repository.indexes(kod)));
        composite.add(structures.back()->report());
        composite.add(indexes.back()->report());
    }
    return composite.layout();
}

} // namespace kestrel::dbutil
