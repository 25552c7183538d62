/*
 * Keeps the search indexes of a store in line with the fields that the table definitions mark as
 * searched. One pass adds the indexes the store lacks, the other checks those it has and rebuilds
 * the ones that fail. Both pass over tables the store does not hold and stop at the first error
 * they cannot get past.
 */
#include "searchindexes.h"

#include "data/tables.h"
#include "engine/connection.h"

namespace kestrel::data {

Status SearchIndexes::build(engine::Connection &c, Db db, const Progress &progress)
{
    for (const engine::TableDef &def : tablesOf(db)) {
        // A store that lacks the table is reported when its views open; there is nothing to
        // index.
        if (def.searched.isEmpty() || !c.tableExists(def.name))
            continue;
        auto stored = c.tableDef(def.name);
        if (!stored)
            return Status::failure(stored.error());
        for (const QString &field : def.searched) {
            // Fields already indexed are skipped, so a repeated run builds only what is still
            // absent.
            if (stored->searched.contains(field, Qt::CaseInsensitive))
                continue;
            if (progress)
                progress(QStringLiteral("Индекс поиска %1.%2").arg(def.name, field));
            if (Status s = c.createSearchIndex(def.name, field); !s)
                return s;
        }
    }
    return {};
}

Result<QStringList> SearchIndexes::repair(engine::Connection &c, Db db, bool thorough)
{
    QStringList rebuilt;
    for (const engine::TableDef &def : tablesOf(db)) {
        if (def.searched.isEmpty() || !c.tableExists(def.name))
            continue;
        auto stored = c.tableDef(def.name);
        if (!stored)
            return Result<QStringList>::failure(stored.error());
        // This walks the indexes the store records, not the declared ones, so an index that is
        // absent altogether is left to `build`.
        for (const QString &field : stored->searched) {
            const Status check = c.checkSearchIndex(def.name, field, thorough);
            if (check)
                continue;
            // A failed check is not returned as an error: its text goes into the report line once
            // the rebuild succeeds.
            if (Status s = c.rebuildSearchIndex(def.name, field); !s)
                return Result<QStringList>::failure(s.error());
            rebuilt << QStringLiteral("%1: индекс построен заново").arg(check.error());
        }
    }
    return rebuilt;
}

} // namespace kestrel::data
