/*
 * Reads and writes a store's structure version and upgrades an older store step by step. The
 * version is checked once without a transaction and again inside one, and the steps and the new
 * version number are committed together.
 */
#include "schemaversion.h"

#include "connection.h"

#include <QDir>

namespace kestrel::engine {

Result<int> storedSchemaVersion(Connection &c)
{
    return c.schemaVersion();
}

Status setStoredSchemaVersion(Connection &c, int version)
{
    return c.setSchemaVersion(version);
}

Status upgradeSchema(Connection &c, int current, const QList<SchemaStep> &steps)
{
    auto stored = storedSchemaVersion(c);
    if (!stored)
        return Status::failure(stored.error());
    const QString where = QDir::toNativeSeparators(c.directory());
    const auto newer = [&](int version) {
        return Status::failure(
            QStringLiteral("База данных в каталоге %1 записана более новой версией программы "
                           "(версия структуры %2, эта программа знает версии до %3). "
                           "Работа с ней невозможна: установите новую версию программы.")
                .arg(where)
                .arg(version)
                .arg(current));
    };
    if (*stored > current)
        return newer(*stored);
    // Usually ends the call without opening a write transaction. A newer store has been refused
    // before this point, even one without tables.
    if (*stored == current || c.tableNames().isEmpty())
        return {};

    Transaction tx(c);
    if (!tx.status())
        return tx.status();
    // Another workstation may have upgraded the store while this one waited for the lock.
    auto locked = storedSchemaVersion(c);
    if (!locked)
        return Status::failure(locked.error());
    if (*locked > current)
        return newer(*locked);
    for (const SchemaStep &step : steps) {
        // With version 3 stored and 5 current, steps 4 and 5 run. They run in list order, so the
        // list must be ascending. A step without a function is passed over, and the version still
        // advances.
        if (step.version <= *locked || step.version > current || !step.apply)
            continue;
        if (Status s = step.apply(c); !s)
            return Status::failure(
                QStringLiteral("Не удалось обновить структуру базы данных в каталоге %1 до "
                               "версии %2 (%3): %4. База данных оставлена как была.")
                    .arg(where)
                    .arg(step.version)
                    .arg(step.what, s.error()));
    }
    // When another workstation has already finished the upgrade, no step ran and the number is
    // left alone.
    if (*locked < current) {
        if (Status s = setStoredSchemaVersion(c, current); !s)
            return s;
    }
    return tx.commit();
}

} // namespace kestrel::engine
