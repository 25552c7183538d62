/*
 * Lists the tables of a directory and runs maintenance on them through one work table that the
 * caller owns. The engine's operations need that table open in exclusive mode: reopenExclusive()
 * brings it there, while pack() and setPassword() expect it done. forEachTable() points the same
 * work table at one file after another and applies the operation it is given. Failures travel back
 * as a Status, and the first one ends the chain of steps.
 */
#include "tabletools.h"

#include "engine/connection.h"
#include "engine/maintenance.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kestrel::dbutil {

using engine::Table;

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The dot test is needed because section() returns the whole string when there is no separator, so
// a bare "DB" would pass. "Kl*.db" counts as a store mask, "*.DBF" does not.
bool isStoreMask(const QString &mask)
{
    return mask.contains(u'.') && mask.section(u'.', -1).toUpper() == u"DB";
}

bool matchesMask(const QString &name, const QString &mask)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace

QStringList TableTools::directoryFiles(const QString &directory, const QString &mask)
{
    const QString m = mask.trimmed().isEmpty() ? QStringLiteral("*.DB") : mask.trimmed();
    if (!isStoreMask(m))
        return platform::listByMask(directory, m);
    QStringList files;
    if (!engine::Connection::mayHoldStore(directory))
        return files;
    auto conn = engine::Session::instance().connection(directory);
    if (!conn)
        return files;
    for (const QString &name : (*conn)->tableNames()) {
        // Names from the store get the extension before matching: "Klient" becomes "Klient.DB" and
        // fits the mask "kl*.db".
        const QString file = name + QStringLiteral(".DB");
        if (matchesMask(file, m))
            files.append(file);
    }
    files.sort(Qt::CaseInsensitive);
    return files;
}

bool TableTools::isStoreTableFile(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    return ext.isEmpty() || ext == u"DB";
}

QString TableTools::unsupportedFileText(const QString &fileName)
{
    return QStringLiteral("Файл %1 - таблица dBase: утилита показывает такие файлы в списке, "
                          "но не открывает и не обслуживает их")
        .arg(fileName);
}

Status TableTools::reopenExclusive(Table &work)
{
    // Refused before close(), so an unsupported name leaves the work table as it was.
    if (!isStoreTableFile(work.tableName()))
        return Status::failure(unsupportedFileText(work.tableName()));
    work.close();
    work.setExclusive(true);
    return work.open();
}

Status TableTools::regenerateIndexes(Table &work)
{
    if (Status s = reopenExclusive(work); !s)
        return s;
    return engine::regenerateIndexes(work);
}

Status TableTools::pack(Table &table)
{
    if (!table.isActive())
        return Status::failure(text(NotOpenToPack));
    if (!table.exclusive())
        return Status::failure(text(NotExclusiveToPack));
    // The store's own tables stand where the old program had Paradox tables; any other kind
    // of file cannot be packed.
    if (!isStoreTableFile(table.tableName()))
        return Status::failure(text(WrongTypeToPack));
    if (Status s = engine::packTable(table); !s)
        return s;
    // The status returned is that of the reopening, so a failure here can follow a pack that
    // succeeded.
    table.close();
    return table.open();
}

Status TableTools::setPassword(Table &table, const QString &password)
{
    if (!table.isActive() || !table.exclusive())
        return Status::failure(text(NotExclusiveForPassword));
    if (password.isEmpty())
        return Status::failure(QStringLiteral("Введите пароль"));
    if (Status s = engine::setTablePassword(table, password); !s)
        return s;
    // The password joins the session's list before open(), so it is already known when the
    // protected table is opened again.
    engine::Session::instance().addPassword(password);
    table.close();
    return table.open();
}

Status TableTools::setPasswordReopening(Table &work, const QString &password)
{
    // Checked here as well as in setPassword(), so an empty password is refused before the table
    // is closed.
    if (password.isEmpty())
        return Status::failure(QStringLiteral("Введите пароль"));
    if (Status s = reopenExclusive(work); !s)
        return s;
    return setPassword(work, password);
}

Status TableTools::forEachTable(Table &work, const QString &directory, const QString &mask,
                                const std::function<Status(Table &)> &op, const Progress &progress)
{
    for (const QString &file : directoryFiles(directory, mask)) {
        if (file.toUpper() == QLatin1String(CatalogueFile))
            continue;
        work.close();
        work.setDatabaseName(directory);
        work.setTableName(file);
        if (progress)
            progress(file);
        Status s = reopenExclusive(work);
        if (s)
            s = op(work);
        // A failed opening and a failed operation both end here. Tables handled earlier keep their
        // changes, and the work table stays on the failing file.
        if (!s)
            return Status::failure(QStringLiteral("Таблица %1: %2").arg(file, s.error()));
    }
    return {};
}

Status TableTools::regenerateAll(Table &work, const QString &directory, const QString &mask,
                                 const Progress &progress)
{
    // The engine's function is passed directly, because forEachTable() has already reopened the
    // table exclusively.
    return forEachTable(work, directory, mask, engine::regenerateIndexes, progress);
}

Status TableTools::packAll(Table &work, const QString &directory, const QString &mask,
                           const Progress &progress)
{
    return forEachTable(work, directory, mask, pack, progress);
}

Status TableTools::setPasswordAll(Table &work, const QString &directory, const QString &mask,
                                  const QString &password, const Progress &progress)
{
    // Tested once up front, so the refusal carries no table name and comes before the work table
    // is moved.
    if (password.isEmpty())
        return Status::failure(QStringLiteral("Введите пароль"));
    return forEachTable(
        work, directory, mask, [&](Table &t) { return setPassword(t, password); }, progress);
}

} // namespace kestrel::dbutil
