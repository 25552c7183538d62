#include "storecontents.h"

#include "data/tables.h"
#include "engine/connection.h"

#include <QFileInfo>

namespace kestrel::app {

using engine::Connection;

Status StoreContents::check(Connection &c, data::Db db)
{
    const QString path = c.storePath();
    // SQLite takes a file of no bytes for a new, empty store; here it is a lost one.
    if (const QFileInfo file(path); file.isFile() && file.size() == 0)
        return Status::failure(
            Connection::storeFailure(path, QStringLiteral("файл пуст (0 байт)")));
    const QList<engine::TableDef> &defs = data::tablesOf(db);
    int present = 0;
    for (const engine::TableDef &def : defs) {
        if (!c.tableExists(def.name))
            continue;
        ++present;
        // A server keeps its own pages: one table found is all it needs to show, so start-up
        // does not ask it about every table.
        if (c.kind() != Connection::Kind::Sqlite)
            break;
        // The first row in key order reads the pages a view's opening reads first: the
        // table's and its key's.
        QStringList key;
        for (const QString &field : def.primaryKey)
            key << u'"' + field + u'"';
        const QString order =
            key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + key.join(u", ");
        const Status s =
            c.forEach(QStringLiteral("SELECT * FROM \"%1\"%2 LIMIT 1").arg(def.name, order), {},
                      [](const QVariantList &) { return false; });
        if (!s)
            return Status::failure(Connection::storeFailure(
                path,
                QStringLiteral("таблица %1: %2").arg(def.name, s.error().section(u'\n', 0, 0))));
    }
    if (present == 0 && !defs.isEmpty())
        return Status::failure(
            Connection::storeFailure(path, QStringLiteral("в ней нет ни одной таблицы")));
    return {};
}

} // namespace kestrel::app
