#include "structureprint.h"

#include "qrdbindex.h"
#include "qrdbstruc.h"
#include "qrdbtable.h"
#include "structurerepository.h"

#include "reports/compositereport.h"

namespace kestrel::dbutil {

reports::Document printTables(const StructureRepository &repository, qint64 kodBd)
{
    TQRDBTable form(repository.database(kodBd), repository.tables(kodBd));
    return form.layout();
}

reports::Document printStructure(const StructureRepository &repository, qint64 tableKod)
{
    TQRDBStruc form(repository.table(tableKod), repository.fields(tableKod));
    return form.layout();
}

reports::Document printIndexes(const StructureRepository &repository, qint64 tableKod)
{
    TQRDBIndex form(repository.table(tableKod), repository.indexes(tableKod));
    return form.layout();
}

reports::Document printStructureAndIndexes(const StructureRepository &repository,
                                           const QList<qint64> &tableKods)
{
    std::vector<std::unique_ptr<TQRDBStruc>> structures;
    std::vector<std::unique_ptr<TQRDBIndex>> indexes;
    reports::CompositeReport composite;
    composite.setTitle(QStringLiteral("Структура+Индексы"));
    for (qint64 kod : tableKods) {
        const QVariantMap table = repository.table(kod);
        structures.push_back(std::make_unique<TQRDBStruc>(table, repository.fields(kod)));
        indexes.push_back(std::make_unique<TQRDBIndex>(table, repository.indexes(kod)));
        composite.add(structures.back()->report());
        composite.add(indexes.back()->report());
    }
    return composite.layout();
}

} // namespace kestrel::dbutil
