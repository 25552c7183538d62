/*
 * Reindexes, and on request packs, the tables of one database location at a time. run() checks a
 * directory, asks tableFiles() for the sorted file list taken from the store's connection, then
 * opens, works on and closes one table before going to the next. Both methods take the unmapped
 * program path and map it themselves, while a server location passes through unchanged.
 */
#include "tablemaintenancepass.h"

#include "engine/connection.h"
#include "engine/maintenance.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace kestrel::app {

namespace {
const QString kCatalogueFile = QStringLiteral("BOX.DB");
const QString kExtension = QStringLiteral(".DB");
} // namespace

namespace {

// How the start-up names a table of a server store while it works on it: its schema, then the
// table file, as a directory's tables are named by the directory.
QString serverLabel(const QString &location, const QString &file)
{
    // With schema=main in the location's query, T.DB is labelled main\T.DB; without a schema the
    // bare file name is used.
    const QString schema = QUrlQuery(QUrl(location)).queryItemValue(QStringLiteral("schema"));
    return schema.isEmpty() ? file : schema + u'\\' + file;
}

} // namespace

QStringList TableMaintenancePass::tableFiles(const QString &dir)
{
    const QString location =
        engine::Connection::isServerLocation(dir) ? dir : platform::Paths::map(dir);
    if (location.isEmpty() || !engine::Connection::mayHoldStore(location))
        return {};
    auto conn = engine::Session::instance().connection(location);
    // An empty list does not tell a store without tables from one that could not be reached.
    if (!conn)
        return {};
    QStringList files;
    for (const QString &name : (*conn)->tableNames())
        files.append(name + kExtension);
    files.sort(Qt::CaseInsensitive);
    return files;
}

Status TableMaintenancePass::run(const QString &dir, bool pack, const TableStarted &started)
{
    const bool server = engine::Connection::isServerLocation(dir);
    const QString location = server ? dir : platform::Paths::map(dir);
    if (!server && (location.isEmpty() || !QFileInfo(location).isDir()))
        return Status::failure(QStringLiteral("Каталог БД не найден: ") + dir);
    for (const QString &file : tableFiles(dir)) {
        // Upper-casing the name makes box.db match as well.
        if (file.toUpper() == kCatalogueFile)
            continue;
        engine::Table table;
        table.setDatabaseName(location);
        table.setTableName(file);
        // Exclusive mode has to be set before open(), which is where it takes effect.
        table.setExclusive(true);
        if (started)
            started(server ? serverLabel(dir, file) : dir + u'\\' + file);
        if (Status s = table.open(); !s)
            return s;
        if (Status s = engine::regenerateIndexes(table); !s)
            return s;
        if (pack) {
            if (Status s = engine::packTable(table); !s)
                return s;
        }
        table.close();
    }
    return {};
}

} // namespace kestrel::app
