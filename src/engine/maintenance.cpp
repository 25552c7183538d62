#include "maintenance.h"

#include "connection.h"
#include "dbfwriter.h"
#include "filterexpression.h"
#include "query.h"
#include "session.h"
#include "table.h"
#include "value.h"

#include <QFileInfo>

#include <sodium.h>

namespace kestrel::engine {

namespace {
const QString ProtectTable = QStringLiteral("kestrel_protect");

Status requireExclusive(Table &t, const QString &what)
{
    if (!t.isActive() || !t.exclusive())
        return Status::failure(
            QStringLiteral("%1: таблица %2 должна быть открыта в монопольном режиме")
                .arg(what, t.tableName()));
    return {};
}
} // namespace

Status regenerateIndexes(Table &t)
{
    if (Status s = requireExclusive(t, QStringLiteral("Регенерация индексов")); !s)
        return s;
    return t.connection()->reindex(t.storedName());
}

Status packTable(Table &t)
{
    if (Status s = requireExclusive(t, QStringLiteral("Упаковка")); !s)
        return s;
    auto c = t.connection();
    if (c->inTransaction())
        return Status::failure(QStringLiteral("Упаковка невозможна во время транзакции"));
    return c->pack(t.storedName());
}

bool isTableProtected(Connection &c, const QString &table)
{
    if (!c.tableExists(ProtectTable))
        return false;
    auto r = c.scalar(QStringLiteral("SELECT 1 FROM kestrel_protect WHERE lower(name)=lower(?)"),
                      {table});
    return r && r->isValid();
}

bool checkTablePassword(Connection &c, const QString &table, const QString &password)
{
    if (!c.tableExists(ProtectTable))
        return true;
    auto r = c.scalar(QStringLiteral("SELECT hash FROM kestrel_protect WHERE lower(name)=lower(?)"),
                      {table});
    if (!r || !r->isValid())
        return true;
    if (sodium_init() < 0)
        return false;
    const QByteArray hash = r->toString().toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), pw.size()) == 0;
}

Status setTablePassword(Table &t, const QString &password)
{
    if (Status s = requireExclusive(t, QStringLiteral("Пароль")); !s)
        return s;
    auto c = t.connection();
    Transaction tx(*c);
    if (!tx.status())
        return tx.status();
    if (Status s = c->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kestrel_protect (name "
                                          "VARCHAR(64) PRIMARY KEY, hash VARCHAR(128))"));
        !s)
        return s;
    if (Status s = c->exec(QStringLiteral("DELETE FROM kestrel_protect WHERE lower(name)=lower(?)"),
                           {t.storedName()});
        !s)
        return s;
    if (!password.isEmpty()) {
        if (sodium_init() < 0)
            return Status::failure(QStringLiteral("Не удается подготовить шифрование пароля"));
        char hash[crypto_pwhash_STRBYTES];
        const QByteArray pw = password.toUtf8();
        if (crypto_pwhash_str(hash, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return Status::failure(QStringLiteral("Недостаточно памяти для шифрования пароля"));
        if (Status s =
                c->exec(QStringLiteral("INSERT INTO kestrel_protect (name, hash) VALUES (?, ?)"),
                        {t.storedName(), QString::fromLatin1(hash)});
            !s)
            return s;
    }
    return tx.commit();
}

Result<int> batchCopy(const Query &source, const QString &database, const QString &table)
{
    auto conn = Session::instance().connection(database);
    if (!conn)
        return Result<int>::failure(conn.error());
    TableDef def;
    def.name = QFileInfo(table).completeBaseName().isEmpty() ? table : table.section(u'.', 0, 0);
    QStringList cols, marks;
    for (int i = 0; i < source.fieldCount(); ++i) {
        FieldDef f = source.fieldDef(i);
        if (f.type == FieldType::AutoInc)
            f.type = FieldType::Integer;
        if (f.type == FieldType::String)
            f.size = qMax(f.size, 1);
        def.fields.append(f);
        cols.append(quoteIdentifier(f.name));
        marks.append(QStringLiteral("?"));
    }
    Connection &c = **conn;
    Transaction tx(c);
    if (!tx.status())
        return Result<int>::failure(tx.status().error());
    if (Status s = c.createTable(def, true); !s)
        return Result<int>::failure(s.error());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(def.name), cols.join(u','), marks.join(u','));
    for (const QVariantList &row : source.rows()) {
        QVariantList stored;
        for (int i = 0; i < row.size(); ++i)
            stored.append(toStored(row[i], def.fields[i].type));
        if (Status s = c.exec(sql, stored); !s)
            return Result<int>::failure(s.error());
    }
    if (Status s = tx.commit(); !s)
        return Result<int>::failure(s.error());
    return int(source.rows().size());
}

Result<int> exportDbf(const Query &source, const QString &filePath)
{
    QList<DbfWriter::Column> columns;
    for (int i = 0; i < source.fieldCount(); ++i)
        columns.append(DbfWriter::columnFor(source.fieldDef(i)));
    DbfWriter w;
    if (Status s = w.write(filePath, columns, source.rows()); !s)
        return Result<int>::failure(s.error());
    return int(source.rows().size());
}

} // namespace kestrel::engine
