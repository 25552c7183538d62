/*
 * Moves the databases of a folder installation into schemas of one server database. run() reads
 * the catalogue's BOX rows, the reference path and two engine aliases into a plan of folder and
 * schema pairs, and copyDatabase() fills one schema per pair in a transaction of its own. The
 * rewriting of those same three sources comes last, so a failed copy ends the run while they still
 * name the folders. location() builds each address, both for opening a schema and for storing it
 * in the installation's settings.
 */
#include "storecopy.h"

#include "admin/rules/serverroles.h"

#include "installer.h"

#include "engine/filterexpression.h"
#include "engine/schemaversion.h"
#include "engine/session.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace kestrel::setup {

using namespace Qt::StringLiterals;
using engine::Connection;
using engine::FieldType;

namespace {

const QString kCatalogueKey = u"Software\\Brindle\\Kestrel-2000+\\FormBD"_s;
// Rows per INSERT: one round trip to the server carries many rows.
constexpr int RowsPerStatement = 200;

// Takes the first parameter that starts with "PATH=" in any letter case and cuts off those five
// characters, so "Path=C:\Db" gives "C:\Db". An alias without such a parameter gives an empty
// string, which run() treats as nothing to copy.
QString aliasPath(const QString &alias)
{
    for (const QString &p : engine::Session::instance().aliasParams(alias)) {
        if (p.startsWith(u"PATH="_s, Qt::CaseInsensitive))
            return p.mid(5).trimmed();
    }
    return {};
}

// Picks the column types whose sums are compared after the copy. A type left out here is still
// copied, but its values are checked by the row count alone.
bool summed(FieldType t)
{
    return t == FieldType::Money || t == FieldType::Bcd || t == FieldType::Float;
}

} // namespace

// The address is trimmed once here because location() appends the schema directly to its end.
StoreCopy::StoreCopy(QString server)
    : m_server(std::move(server).trimmed())
{}

void StoreCopy::say(const QString &text)
{
    if (m_output)
        m_output(text);
}

QString StoreCopy::location(const QString &schema) const
{
    return m_server + (m_server.contains(u'?') ? u'&' : u'?') + u"schema="_s + schema;
}

// Works through checks, copying, roles and re-pointing in that order, and returns at the first
// failure. An address that already names a schema is refused because location() would add a second
// one.
Status StoreCopy::run()
{
    if (!Connection::isServerLocation(m_server) || m_server.contains(u"schema="_s))
        return Status::failure(u"Адрес сервера БД должен иметь вид postgresql://сервер/база "
                               u"(схемы программа называет сама): "_s +
                               m_server);
    if (m_server.contains(u"password="_s, Qt::CaseInsensitive))
        return Status::failure(u"Пароль сервера в адресе был бы записан в реестр открытым "
                               u"текстом: задайте его в файле паролей ~/.pgpass"_s);
    engine::Session &session = engine::Session::instance();
    auto catalogue = session.connection(platform::Paths::map(Installer::catalogueDir()));
    if (!catalogue)
        return Status::failure(catalogue.error());
    auto boxes = (*catalogue)->select(u"SELECT Kod, Dir FROM BOX ORDER BY Kod"_s);
    if (!boxes)
        return Status::failure(boxes.error());
    auto formBd = platform::SettingsStore::instance().openKey(kCatalogueKey, false);
    // This value is kept for the whole run: it decides now whether `vado` is copied, and after the
    // copying whether Edit1 is rewritten.
    const QString reference =
        formBd.isValid() ? formBd.readString(u"Edit1"_s).trimmed() : Installer::referenceDir();

    // What goes where: every database still in a folder.
    QList<QPair<QString, QString>> plan; // folder -> schema
    if (!Connection::isServerLocation(reference))
        plan.append({reference, u"vado"_s});
    for (const auto &b : *boxes) {
        const QString dir = b.value(1).toString().trimmed();
        // The schema name comes from the row's Kod, so Kod 3 goes to `vespera_3`. The catalogue
        // update below builds the name in the same way, and the two must stay alike.
        if (!dir.isEmpty() && !Connection::isServerLocation(dir))
            plan.append({dir, u"vespera_%1"_s.arg(b.value(0).toLongLong())});
    }
    // The schema is the alias in lower case. The search for "account" further down relies on that
    // spelling.
    for (const QString &alias : {u"BuhBRD"_s, u"Account"_s}) {
        const QString dir = aliasPath(alias);
        if (!dir.isEmpty() && !Connection::isServerLocation(dir))
            plan.append({dir, alias.toLower()});
    }
    if (plan.isEmpty())
        return Status::failure(u"Все БД установки уже на сервере: копировать нечего"_s);

    // Refuse before writing anything when a schema already holds tables.
    for (const auto &[dir, schema] : plan) {
        // Every target is opened and looked at before the first copy starts, so a filled schema at
        // the end of the plan stops the run as early as one at its start.
        auto target = session.createStore(location(schema));
        if (!target)
            return Status::failure(target.error());
        if (!(*target)->tableNames().isEmpty())
            return Status::failure(
                u"На сервере уже есть таблицы в схеме %1: ничего не скопировано и не изменено"_s
                    .arg(schema));
    }
    QElapsedTimer clock;
    clock.start();
    // Each database commits by itself. Those copied before a failure stay on the server, and a
    // later run is refused by the check above while their schemas hold tables.
    for (const auto &[dir, schema] : plan) {
        if (Status s = copyDatabase(dir, schema); !s)
            return Status::failure(
                u"%1\nКаталог БД, реестр и псевдонимы не изменены: программа работает с "
                u"прежними каталогами."_s.arg(s.error()));
    }

    // The server, not the program, keeps the operators to the rows, as after an installation
    // made there. The users get their roles with the passwords the users window sets.
    const bool users = std::any_of(plan.cbegin(), plan.cend(),
                                   [](const auto &p) { return p.second == u"account"_s; });
    // Roles are set up when this run has copied the account database; if it was already on the
    // server, it is not in the plan and this step is skipped.
    if (users) {
        auto account = session.connection(location(u"account"_s));
        if (!account)
            return Status::failure(account.error());
        if (Status s = admin::ServerRoles(**account).secureInstallation(); !s)
            return Status::failure(
                u"%1\nКаталог БД, реестр и псевдонимы не изменены: программа работает с "
                u"прежними каталогами."_s.arg(s.error()));
    }

    // The copy and the roles are finished at this point, so a run without re-pointing differs only
    // in leaving the installation's own settings alone.
    if (!m_repoint) {
        say(u"Установка скопирована на сервер %1 (%2 с)"_s.arg(
            m_server, QString::number(double(clock.elapsed()) / 1000.0, 'f', 1)));
        return {};
    }
    // Everything is there and checked: now the installation points at the server.
    Connection &cat = **catalogue;
    // The BOX rows change together: a return before commit() leaves the updates uncommitted.
    engine::Transaction tx(cat);
    if (!tx.status())
        return tx.status();
    for (const auto &b : *boxes) {
        const QString dir = b.value(1).toString().trimmed();
        // The same test as in the plan, on the same rows read at the start, so the rows updated
        // are those whose folders were copied.
        if (dir.isEmpty() || Connection::isServerLocation(dir))
            continue;
        if (Status s =
                cat.exec(u"UPDATE BOX SET Dir=? WHERE Kod=?"_s,
                         {location(u"vespera_%1"_s.arg(b.value(0).toLongLong())), b.value(0)});
            !s)
            return s;
    }
    if (Status s = tx.commit(); !s)
        return s;
    if (!Connection::isServerLocation(reference)) {
        auto key = platform::SettingsStore::instance().openKey(kCatalogueKey, true);
        if (!key.isValid() || !key.writeString(u"Edit1"_s, location(u"vado"_s)))
            return Status::failure(u"Не удается записать значение реестра Edit1"_s);
    }
    for (const QString &alias : {u"BuhBRD"_s, u"Account"_s}) {
        const QString dir = aliasPath(alias);
        if (dir.isEmpty() || Connection::isServerLocation(dir))
            continue;
        if (Status s = session.defineConfigAlias(alias, {u"PATH="_s + location(alias.toLower())});
            !s)
            return s;
    }
    say(u"Установка перенесена на сервер %1 (%2 с); прежние каталоги оставлены как были."_s.arg(
        m_server, QString::number(double(clock.elapsed()) / 1000.0, 'f', 1)));
    return {};
}

// Creates each table from the source's definition, streams its rows across in batches and compares
// both sides before going on to the next. An early return leaves the transaction uncommitted,
// including the tables already compared.
Status StoreCopy::copyDatabase(const QString &from, const QString &schema)
{
    engine::Session &session = engine::Session::instance();
    auto source = session.connection(platform::Paths::map(from));
    if (!source)
        return Status::failure(source.error());
    auto target = session.createStore(location(schema));
    if (!target)
        return Status::failure(target.error());
    Connection &src = **source;
    Connection &dst = **target;
    qint64 rows = 0;
    const QStringList tables = src.tableNames();
    // One transaction: the schema holds the whole copy or nothing of it.
    engine::Transaction tx(dst, Connection::Isolation::RowLocks);
    if (!tx.status())
        return tx.status();
    for (const QString &table : tables) {
        auto def = src.tableDef(table);
        if (!def)
            return Status::failure(def.error());
        if (Status s = dst.createTable(*def); !s)
            return Status::failure(u"Таблица %1: %2"_s.arg(table, s.error()));
        // One column list serves both the SELECT and the INSERT, so the values of a row arrive in
        // the order of the placeholders.
        QStringList cols;
        for (const engine::FieldDef &f : def->fields)
            cols.append(engine::quoteIdentifier(f.name));
        // A table of three columns gives "(?,?,?)", and a batch of two rows joins that to
        // "(?,?,?),(?,?,?)" after the head.
        const QString marks = u'(' + QStringList(cols.size(), u"?"_s).join(u',') + u')';
        const QString head = u"INSERT INTO %1 (%2) VALUES "_s.arg(
            engine::quoteIdentifier(def->name), cols.join(u','));
        QVariantList batch;
        int inBatch = 0;
        Status failed;
        // Sends the collected rows as one statement and empties the batch. `failed` holds the
        // status of the last INSERT and converts to true when it succeeded; an empty batch sends
        // nothing, since VALUES needs at least one row.
        const auto flush = [&]() {
            if (inBatch == 0)
                return true;
            QStringList all(inBatch, marks);
            failed = dst.exec(head + all.join(u','), batch);
            batch.clear();
            inBatch = 0;
            return bool(failed);
        };
        Status read = src.forEach(
            u"SELECT %1 FROM %2"_s.arg(cols.join(u','), engine::quoteIdentifier(def->name)), {},
            [&](const QVariantList &r) {
                batch += r;
                ++rows;
                // True asks for the next row. The 200th row triggers the INSERT, whose result then
                // decides whether reading goes on.
                return ++inBatch < RowsPerStatement || flush();
            });
        // Sends the remainder: of 450 rows, two full batches went out during the reading and the
        // last 50 go here.
        if (read && failed)
            flush();
        if (!read)
            return Status::failure(u"Таблица %1: %2"_s.arg(table, read.error()));
        if (!failed)
            return Status::failure(u"Таблица %1: %2"_s.arg(table, failed.error()));

        // The same rows and the same sums on both sides.
        QStringList checks{u"COUNT(*)"_s};
        QList<int> summedFields;
        for (int i = 0; i < def->fields.size(); ++i) {
            if (summed(def->fields[i].type)) {
                checks.append(u"SUM(%1)"_s.arg(cols[i]));
                // Remembers which field each SUM belongs to. If fields 1 and 3 are summed, their
                // results stand at positions 1 and 2 of the check row, after COUNT at 0.
                summedFields.append(i);
            }
        }
        const QString check =
            u"SELECT %1 FROM %2"_s.arg(checks.join(u','), engine::quoteIdentifier(def->name));
        // The copy is read through the connection that holds the open transaction, so its
        // uncommitted rows are counted.
        auto a = src.select(check);
        auto b = dst.select(check);
        if (!a || !b || a->isEmpty() || b->isEmpty())
            return Status::failure(u"Таблица %1: не удается сверить копию: %2"_s.arg(
                table, !a ? a.error() : b.error()));
        const QVariantList &x = a->first();
        const QVariantList &y = b->first();
        if (x.value(0).toLongLong() != y.value(0).toLongLong())
            return Status::failure(u"Таблица %1: в копии %2 строк вместо %3"_s.arg(table)
                                       .arg(y.value(0).toLongLong())
                                       .arg(x.value(0).toLongLong()));
        for (int k = 0; k < summedFields.size(); ++k) {
            const double sx = x.value(k + 1).toDouble(), sy = y.value(k + 1).toDouble();
            // The tolerance absorbs rounding when sums are compared as doubles. It is one
            // millionth of the source sum, but at least 0.000001: a sum of 2000 may differ by
            // 0.002, a sum of 0.5 by 0.000001.
            if (std::abs(sx - sy) > 1e-6 * std::max(1.0, std::abs(sx)))
                return Status::failure(u"Таблица %1: сумма поля %2 в копии %3 вместо %4"_s.arg(
                    table, def->fields[summedFields[k]].name, QString::number(sy, 'f', 2),
                    QString::number(sx, 'f', 2)));
        }
    }
    auto version = src.schemaVersion();
    if (!version)
        return Status::failure(version.error());
    // The version is stored inside the same transaction, so the tables and the version that
    // describes them appear together.
    if (Status s = engine::setStoredSchemaVersion(dst, *version); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    say(u"БД %1 -> схема %2: таблиц %3, строк %4, суммы сверены"_s.arg(from, schema)
            .arg(tables.size())
            .arg(rows));
    return {};
}

} // namespace kestrel::setup
