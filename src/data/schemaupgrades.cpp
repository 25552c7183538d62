#include "schemaupgrades.h"

#include "data/searchindexes.h"
#include "data/tables.h"
#include "engine/connection.h"

namespace kestrel::data {

namespace {

// Creates the index `index` of `table` from its definition unless the store already has it
// (a store made by `kestrel-setup` of this version has it from the start).
Status addIndexOnce(engine::Connection &c, Db db, const QString &table, const QString &index)
{
    const engine::TableDef *def = findTable(db, table);
    // A store that lacks the table is reported when its views open; there is nothing to index.
    if (!def || !c.tableExists(def->name))
        return {};
    for (const engine::IndexDef &ix : def->indexes) {
        if (ix.name.compare(index, Qt::CaseInsensitive) != 0)
            continue;
        auto stored = c.tableDef(def->name);
        if (!stored)
            return Status::failure(stored.error());
        for (const engine::IndexDef &have : stored->indexes)
            if (have.name.compare(ix.name, Qt::CaseInsensitive) == 0)
                return {};
        return c.createIndex(def->name, ix);
    }
    return {};
}

} // namespace

QList<engine::SchemaStep> schemaSteps(Db db, const std::function<void(const QString &)> &progress)
{
    return {
        // Version 1: the tables as they stood before versions were kept. A store of version 0
        // has them all already, so the step only has the store marked.
        {1, QStringLiteral("таблицы первой версии"), [](engine::Connection &) { return Status(); }},
        // Version 2: the goods code indexes of cards and receipt lines, which the automatic
        // write-off and a new receipt line seek along instead of reading whole tables.
        {2, QStringLiteral("индексы кода товара в картах и строках прихода"),
         [db](engine::Connection &c) -> Status {
             if (db != Db::Vespera)
                 return {};
             if (Status s =
                     addIndexOnce(c, db, QStringLiteral("Karta"), QStringLiteral("KodTovar"));
                 !s)
                 return s;
             return addIndexOnce(c, db, QStringLiteral("Detail"), QStringLiteral("KodTovar"));
         }},
        // Version 3: the invoice date index, which the invoice list's period filters seek along.
        {3, QStringLiteral("индекс даты накладной"),
         [db](engine::Connection &c) -> Status {
             if (db != Db::Vespera)
                 return {};
             return addIndexOnce(c, db, QStringLiteral("Naklad"), QStringLiteral("Data"));
         }},
        // Version 4: the client's invoices and payments by date with their sums, from which
        // the client balance reads its sums without touching the rows.
        {4, QStringLiteral("индексы баланса клиента"),
         [db](engine::Connection &c) -> Status {
             if (db != Db::Vespera)
                 return {};
             if (Status s =
                     addIndexOnce(c, db, QStringLiteral("Naklad"), QStringLiteral("KlientData"));
                 !s)
                 return s;
             return addIndexOnce(c, db, QStringLiteral("HistoryP"), QStringLiteral("PlatData"));
         }},
        // Version 5: the key index of every table on a server store, where the row's identity
        // is a copy of the key that `WHERE Kod = ?` cannot seek along; a file store's key is
        // the table's own, so the step leaves it as it is.
        {5, QStringLiteral("индексы ключа таблиц на сервере"),
         [db](engine::Connection &c) -> Status {
             for (const engine::TableDef &def : tablesOf(db)) {
                 if (!c.tableExists(def.name))
                     continue;
                 if (Status s = c.addKeyIndex(def.name); !s)
                     return s;
             }
             return {};
         }},
        // Version 6: the users' refused logins, kept in the store so that the pause they
        // bring holds on every workstation and after a restart.
        {6, QStringLiteral("таблица неудачных входов"),
         [db](engine::Connection &c) -> Status {
             if (db != Db::Account)
                 return {};
             const engine::TableDef *def = findTable(db, QStringLiteral("LoginFail"));
             if (!def || c.tableExists(def->name))
                 return {};
             return c.createTable(*def);
         }},
        // Version 7: the search indexes of the names searched for a part of their text (goods,
        // clients, cards), built over the rows the tables hold.
        {7, QStringLiteral("индексы поиска по части названия"),
         [db, progress](engine::Connection &c) { return SearchIndexes::build(c, db, progress); }},
        // Version 8: the account date and number index, along which a new account reads the
        // year's largest number and the group request finds the accounts of a number and day.
        {8, QStringLiteral("индекс даты и номера счета"),
         [db](engine::Connection &c) -> Status {
             if (db != Db::Vespera)
                 return {};
             return addIndexOnce(c, db, QStringLiteral("Zakaz"), QStringLiteral("DataShet"));
         }},
        // A new version goes here: {9, "что меняется", [](engine::Connection &c) { ... }},
        // with a new field added by ALTER TABLE and its table definition in tables_*.cpp.
    };
}

Status upgradeStore(engine::Connection &c, Db db,
                    const std::function<void(const QString &)> &progress)
{
    return engine::upgradeSchema(c, kSchemaVersion, schemaSteps(db, progress));
}

} // namespace kestrel::data
