#include "tablemaintenancepass.h"

#include "engine/connection.h"
#include "engine/maintenance.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kestrel::app {

namespace {
const QString kCatalogueFile = QStringLiteral("BOX.DB");
const QString kExtension = QStringLiteral(".DB");
} // namespace

QStringList TableMaintenancePass::tableFiles(const QString &dir)
{
    const QString native = platform::Paths::map(dir);
    if (native.isEmpty() || !QFileInfo::exists(QDir(native).filePath(
                                QString::fromLatin1(engine::Connection::StoreFileName))))
        return {};
    auto conn = engine::Session::instance().connection(native);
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
    const QString native = platform::Paths::map(dir);
    if (native.isEmpty() || !QFileInfo(native).isDir())
        return Status::failure(QStringLiteral("Каталог БД не найден: ") + dir);
    for (const QString &file : tableFiles(dir)) {
        if (file.toUpper() == kCatalogueFile)
            continue;
        engine::Table table;
        table.setDatabaseName(native);
        table.setTableName(file);
        table.setExclusive(true);
        if (started)
            started(dir + u'\\' + file);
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
