#include "schemaupgrades.h"

namespace kestrel::data {

QList<engine::SchemaStep> schemaSteps(Db db)
{
    Q_UNUSED(db);
    return {
        // Version 1: the tables as they stood before versions were kept. A store of version 0
        // has them all already, so the step only has the store marked.
        {1, QStringLiteral("таблицы первой версии"), [](engine::Connection &) { return Status(); }},
        // A new version goes here: {2, "что меняется", [](engine::Connection &c) { ... }},
        // with a new field added by ALTER TABLE and its table definition in tables_*.cpp.
    };
}

Status upgradeStore(engine::Connection &c, Db db)
{
    return engine::upgradeSchema(c, kSchemaVersion, schemaSteps(db));
}

} // namespace kestrel::data
