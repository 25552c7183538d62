/*
 * Assembles the table definitions of each database from the area builders and keeps them in static
 * lists. Lookups by name and the full listing both go through `tablesOf()`, so they hand out
 * pointers into the same lists.
 */
#include "tables.h"

#include "tabledefs.h"

namespace kestrel::data {

namespace {

// Tables keep the order in which the builders are appended; for Vespera that is sales, stock, then
// orders.
QList<engine::TableDef> build(Db db)
{
    QList<engine::TableDef> result;
    switch (db) {
    case Db::Catalogue:
        result = detail::catalogueTables();
        break;
    case Db::Vado:
        result = detail::referenceTables();
        result += detail::ordersTables(Db::Vado);
        break;
    case Db::Vespera:
        result = detail::salesTables();
        result += detail::stockTables();
        result += detail::ordersTables(Db::Vespera);
        break;
    case Db::BuhBRD:
    case Db::Account:
        result = detail::ordersTables(db);
        break;
    }
    return result;
}

// Sets the database order of `allTables()`; a database left out here would be missing from its
// result.
constexpr Db kAllDbs[] = {Db::Catalogue, Db::Vado, Db::Vespera, Db::BuhBRD, Db::Account};

} // namespace

const QList<engine::TableDef> &tablesOf(Db db)
{
    // The first call builds all five lists, whichever database is asked for. They are const and
    // never rebuilt, which keeps pointers to their elements valid until static destruction.
    static const QList<engine::TableDef> catalogue = build(Db::Catalogue);
    static const QList<engine::TableDef> vado = build(Db::Vado);
    static const QList<engine::TableDef> vespera = build(Db::Vespera);
    static const QList<engine::TableDef> buh = build(Db::BuhBRD);
    static const QList<engine::TableDef> account = build(Db::Account);
    switch (db) {
    case Db::Catalogue:
        return catalogue;
    case Db::Vado:
        return vado;
    case Db::Vespera:
        return vespera;
    case Db::BuhBRD:
        return buh;
    case Db::Account:
        return account;
    }
    // Reached only by a value outside the enumerators handled above.
    return catalogue;
}

const engine::TableDef *findTable(Db db, const QString &name)
{
    for (const engine::TableDef &t : tablesOf(db)) {
        // Letter case is ignored, so "naklad" finds "Naklad" in Vespera.
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QList<QPair<Db, const engine::TableDef *>> allTables()
{
    QList<QPair<Db, const engine::TableDef *>> result;
    for (Db db : kAllDbs) {
        for (const engine::TableDef &t : tablesOf(db))
            result.append({db, &t});
    }
    return result;
}

} // namespace kestrel::data
