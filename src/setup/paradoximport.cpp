/*
 * Brings the Paradox tables of an old installation into a newly created one. run() first lets
 * plan() find the old directories, pair their files with declared tables and read the headers;
 * then Installer creates the installation, and importDatabase() handles one database after
 * another, each in its own transaction. For every paired file it empties the table, converts and
 * checks the rows, counts the refused ones by reason and compares money sums. The results gather
 * in m_reports, which report() prints at the end. The order matters: nothing is written until the
 * plan has succeeded.
 */
#include "paradoximport.h"

#include "installer.h"
#include "rowinserter.h"

#include "data/tables.h"
#include "engine/filterexpression.h"
#include "engine/session.h"
#include "platform/paths.h"
#include "setup/import/codepage.h"
#include "setup/import/fieldmapping.h"
#include "setup/import/paradoxtable.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace kestrel::setup {

using namespace Qt::StringLiterals;
using data::Db;
using engine::Connection;
using engine::FieldType;
using import::FieldMapping;
using import::ParadoxTable;

namespace {

// The entry under `base` whose path parts match `parts` regardless of letter case, as the
// old files were written on a system that ignores it; empty when there is none.
QString findPath(const QString &base, const QStringList &parts)
{
    // Each step lists one directory and takes the first entry that fits, in the spelling found on
    // disk, so the part "db" may lead into "Db" or "DB". Hidden entries count too, but "." and
    // ".." are not listed, so a part of that name finds nothing. With no parts the base itself
    // comes back.
    QString at = base;
    for (const QString &part : parts) {
        QString found;
        const QStringList entries =
            QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty())
            return {};
        at = QDir(at).filePath(found);
    }
    return at;
}

// "c:\Dazud.Db\Sklad1" -> {"Dazud.Db", "Sklad1"}: the old path below its drive.
QStringList partsBelowDrive(const QString &oldPath)
{
    // Turning the backslashes first lets one split serve both separators. The drive letter is
    // dropped without being looked at, because the old disk is now an ordinary directory; doubled
    // or trailing separators add no part.
    QString p = oldPath.trimmed();
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p.at(1) == u':')
        p = p.mid(2);
    return p.split(u'/', Qt::SkipEmptyParts);
}

// Money is summed in whole kopecks so that sums can be compared exactly. Rounding is needed
// because 0.29 * 100 comes out slightly below 29 in a double and plain truncation would give 28.
// Null counts as 0.
qint64 kopecks(const QVariant &v)
{
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble() * 100.0));
}

// The sign is written separately because the whole part may be 0 and would lose it: -5 gives "-",
// 0 and 05, that is "-0.05".
QString rubles(qint64 kopecks)
{
    const qint64 a = kopecks < 0 ? -kopecks : kopecks;
    return u"%1%2.%3"_s.arg(kopecks < 0 ? u"-"_s : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QChar(u'0'));
}

// Takes a directory as the installation names it ("C:\Dazud.Db\Sklad1"); Paths::map() turns it
// into the place on this system.
Result<std::shared_ptr<Connection>> openDirectory(const QString &dir)
{
    return engine::Session::instance().createStore(platform::Paths::map(dir));
}

} // namespace

// Adds up the counts of all reasons. A row is counted under the first reason found, so this is a
// number of rows, not of bad fields.
int TableReport::refused() const
{
    int n = 0;
    for (int count : refusals)
        n += count;
    return n;
}

// One old directory and the database it goes into, filled by plan() and read by importDatabase().
// `from` is a path on disk, while `to` still has to go through Paths::map().
struct ParadoxImport::Source
{
    Db db = Db::Vado;
    QString from; ///< the old directory on disk
    QString to;   ///< the installation's directory name ("C:\Dazud.Db\Sklad1")
    QList<QPair<const engine::TableDef *, QString>> tables; ///< declared table, its file
    QStringList strayFiles; ///< table files no declared table matches
};

// The sources in the order they are imported: catalogue, reference lists, the working databases as
// BOX.DB lists them, then the optional databases that were found.
struct ParadoxImport::Plan
{
    QList<Source> sources;
};

ParadoxImport::ParadoxImport(ImportOptions options, InstallOptions install)
    : m_options(std::move(options))
    , m_install(std::move(install))
{}

// plan() skips these tables and report() names them to the operator, so both follow a change to
// this list.
QStringList ParadoxImport::tablesLeftOut()
{
    return {u"User"_s, u"system"_s};
}

void ParadoxImport::say(const QString &text)
{
    if (m_output)
        m_output(text);
}

// Reads the old disk and writes nothing. The catalogue, the reference lists and every directory
// named in BOX.DB must be there, or the whole plan fails; BuhBRD and Account may be missing.
Result<ParadoxImport::Plan> ParadoxImport::plan()
{
    using R = Result<Plan>;
    const QString root = m_options.sourceDir;
    if (!QFileInfo(root).isDir())
        return R::failure(u"Каталог старой установки не найден: %1"_s.arg(root));
    Plan plan;

    const QString catalogue = findPath(root, {u"super.db"_s, u"db"_s});
    // The empty case is kept apart because findPath() with an empty base would search the current
    // directory.
    const QString box = catalogue.isEmpty() ? QString() : findPath(catalogue, {u"BOX.DB"_s});
    if (box.isEmpty())
        return R::failure(
            u"В каталоге %1 нет каталога БД super.db\\db\\BOX.DB: это не старая установка"_s.arg(
                root));
    plan.sources << Source{Db::Catalogue, catalogue, Installer::catalogueDir(), {}, {}};

    // A directory given by the operator is used exactly as written; the search that ignores letter
    // case applies to the usual place below the root.
    const QString reference = m_options.referenceDir.isEmpty()
                                  ? findPath(root, {u"Dazud.Db"_s, u"Db"_s})
                                  : m_options.referenceDir;
    if (reference.isEmpty() || !QFileInfo(reference).isDir())
        return R::failure(u"Каталог справочников не найден (Dazud.Db\\Db в %1; другой задайте "
                          u"через --reference)"_s.arg(root));
    plan.sources << Source{Db::Vado, reference, Installer::referenceDir(), {}, {}};

    // The working databases are the directories the catalogue lists.
    auto boxTable = ParadoxTable::open(box, m_options.codepage);
    if (!boxTable)
        return R::failure(boxTable.error());
    // Dir is required, while Kod merely helps to name a row in an error message, where the row's
    // number stands in for it.
    int dirField = -1, kodField = -1;
    for (int i = 0; i < (*boxTable)->fields().size(); ++i) {
        const QString &name = (*boxTable)->fields().at(i).name;
        if (name.compare(u"Dir"_s, Qt::CaseInsensitive) == 0)
            dirField = i;
        if (name.compare(u"Kod"_s, Qt::CaseInsensitive) == 0)
            kodField = i;
    }
    if (dirField < 0)
        return R::failure(u"В таблице %1 нет поля Dir"_s.arg(box));
    QSet<QString> seenDirs;
    for (int i = 0; i < (*boxTable)->rowCount(); ++i) {
        auto row = (*boxTable)->row(i);
        if (!row)
            return R::failure(row.error());
        const QString dir = row->at(dirField).toString().trimmed();
        // Rows without a directory are passed over, and so is a directory listed before:
        // "C:\Dazud.Db\Sklad1" and "c:\dazud.db\sklad1" make one source. Importing it twice would
        // empty and refill the same tables.
        if (dir.isEmpty() || seenDirs.contains(dir.toLower()))
            continue;
        seenDirs.insert(dir.toLower());
        const QString from = findPath(root, partsBelowDrive(dir));
        if (from.isEmpty() || !QFileInfo(from).isDir())
            return R::failure(u"Каталог склада %1 (BOX.DB, Kod %2) не найден в %3"_s.arg(
                dir, kodField >= 0 ? row->at(kodField).toString() : QString::number(i + 1), root));
        // The name is kept as BOX.DB spells it and becomes the directory of the new database.
        plan.sources << Source{Db::Vespera, from, dir, {}, {}};
    }

    const struct
    {
        Db db;
        QString given, defaultName, to;
    } optional[] = {
        {Db::BuhBRD, m_options.cashDir, u"BuhBRD"_s, Installer::cashDir()},
        {Db::Account, m_options.accountsDir, u"Account"_s, Installer::accountsDir()},
    };
    // A directory that is missing, whether given or usual, is reported and passed over here
    // instead of failing the plan.
    for (const auto &o : optional) {
        const QString from =
            o.given.isEmpty() ? findPath(root, {u"Dazud.Db"_s, o.defaultName}) : o.given;
        if (from.isEmpty() || !QFileInfo(from).isDir()) {
            say(u"БД %1: каталог не найден, ее таблицы остаются пустыми"_s.arg(data::dbName(o.db)));
            continue;
        }
        plan.sources << Source{o.db, from, o.to, {}, {}};
    }

    // Every file is matched and its header read now, before anything is written.
    for (Source &s : plan.sources) {
        QSet<QString> matched;
        for (const engine::TableDef &def : data::tablesOf(s.db)) {
            if (tablesLeftOut().contains(def.name, Qt::CaseInsensitive))
                continue;
            const QString file = findPath(s.from, {def.name + u".DB"_s});
            // A declared table without a file is no error. It stays out of the source's list, so
            // the import does not empty it and it keeps what the installer put there.
            if (file.isEmpty())
                continue;
            auto t = ParadoxTable::open(file, m_options.codepage);
            if (!t)
                return R::failure(
                    u"БД %1: %2\nНичего не импортировано."_s.arg(data::dbName(s.db), t.error()));
            // The pointer to the definition is used long after plan() has returned, so the list
            // that data::tablesOf() gives must outlive the import.
            s.tables << qMakePair(&def, file);
            matched.insert(QFileInfo(file).fileName().toLower());
        }
        for (const QString &f : QDir(s.from).entryList(QDir::Files)) {
            if (f.endsWith(u".db"_s, Qt::CaseInsensitive) && !matched.contains(f.toLower()))
                s.strayFiles << f;
        }
    }
    return plan;
}

// Fails on unsuitable options, a failed plan or a failed installation before any old row is
// copied. After that it goes through all databases, prints the report and derives the result from
// it.
Status ParadoxImport::run()
{
    if (!import::Codepage::isKnown(m_options.codepage))
        return Status::failure(
            u"Кодовая страница %1 не поддерживается (866 или 1251)"_s.arg(m_options.codepage));
    if (!m_install.store.isEmpty())
        return Status::failure(
            u"Импорт старых таблиц пока делается только в БД в каталогах, без --store"_s);
    // The import deletes the rows of each table it has a file for, so it must not meet a firm's
    // existing data.
    if (m_install.demo || m_install.size != InstallOptions::Size::Small || m_install.force)
        return Status::failure(u"Импорт делается только в новую пустую установку: без --demo, "
                               u"--size и --force"_s);
    // Planning comes before the installer runs, so a missing directory or an unreadable header
    // does not leave a new installation behind.
    auto planned = plan();
    if (!planned)
        return Status::failure(planned.error());

    Installer installer(m_install);
    installer.setOutput(m_output);
    if (Status s = installer.run(); !s)
        return s;

    // One database's failure does not stop the others; the messages are collected and returned
    // together after the report.
    QStringList failed;
    for (const Source &source : planned->sources) {
        if (Status s = importDatabase(source); !s) {
            failed << u"БД %1 (%2) не импортирована, в ней ничего не изменено: %3"_s.arg(
                data::dbName(source.db), source.to, s.error());
        }
    }
    engine::Session::instance().closeUnused();
    report();
    if (!failed.isEmpty())
        return Status::failure(failed.join(u'\n'));
    // Refused rows make the run fail unless the operator accepted that beforehand. The rows that
    // were written are already committed and stay either way.
    int refused = 0;
    for (const TableReport &r : m_reports)
        refused += r.refused();
    if (refused > 0 && !m_options.acceptRefusals)
        return Status::failure(u"Отказано строк: %1 (причины в отчете выше). Остальное "
                               u"импортировано; чтобы считать это успехом, запустите с "
                               u"--accept-refusals."_s.arg(refused));
    return {};
}

// Imports one source in a single transaction. A row that breaks a rule is refused and counted,
// whereas a file that cannot be read or a failing statement abandons the whole database.
Status ParadoxImport::importDatabase(const Source &source)
{
    auto opened = openDirectory(source.to);
    if (!opened)
        return Status::failure(opened.error());
    Connection &c = **opened;
    // A working database beyond the installer's first gets its tables here.
    if (source.db == Db::Vespera) {
        // This Installer serves for createTables() alone; its run() is not called again. The
        // tables are made before the transaction below begins.
        Installer layout(m_install);
        layout.setOutput(m_output);
        if (Status s = layout.createTables(c, int(Db::Vespera), source.to); !s)
            return s;
    }
    for (const QString &f : source.strayFiles)
        say(u"БД %1: файл %2 не соответствует ни одной таблице и не импортирован"_s.arg(
            data::dbName(source.db), f));

    // Kept apart from m_reports until the commit, so an abandoned database does not appear in the
    // report as imported.
    QList<TableReport> reports;
    engine::Transaction tx(c);
    if (!tx.status())
        return tx.status();
    for (const auto &entry : source.tables) {
        const engine::TableDef *def = entry.first;
        const QString &file = entry.second;
        auto tableFile = ParadoxTable::open(file, m_options.codepage);
        if (!tableFile)
            return Status::failure(tableFile.error());
        ParadoxTable &table = **tableFile;
        // m.sourceOf gives, for each field of the table, the index of the file's field, or a
        // negative number when the file has none.
        const FieldMapping m = FieldMapping::build(*def, table.fields());
        TableReport rep;
        rep.db = source.db;
        rep.dir = source.to;
        rep.table = def->name;
        rep.notInModel = m.notInModel;
        rep.notInFile = m.notInFile;
        rep.unread = m.unread;
        say(u"БД %1 (%2): %3, строк %4"_s.arg(data::dbName(source.db), source.to, def->name)
                .arg(table.rowCount()));

        // The file replaces what the installer put in the table of a new firm.
        if (Status s = c.exec(u"DELETE FROM "_s + engine::quoteIdentifier(def->name)); !s)
            return s;

        // The primary key and every unique index, checked before the row is written, so a
        // repeated key is refused by name instead of failing the database's transaction.
        QList<QPair<QString, QList<int>>> keys;
        // Runs parallel to keys: entry k tells whether key k ignores letter case. The primary key
        // is compared exactly.
        QList<bool> keyNoCase;
        const auto columnsOf = [&](const QStringList &fields) {
            QList<int> cols;
            for (const QString &f : fields)
                cols << def->fieldIndex(f);
            return cols;
        };
        if (!def->primaryKey.isEmpty()) {
            keys << qMakePair(u"первичный ключ"_s, columnsOf(def->primaryKey));
            keyNoCase << false;
        }
        for (const engine::IndexDef &ix : def->indexes) {
            if (ix.unique) {
                keys << qMakePair(u"индекс "_s + ix.name, columnsOf(ix.fields));
                keyNoCase << ix.caseInsensitive;
            }
        }
        QList<QSet<QString>> seen(keys.size());
        // Entry k here and rep.sums[k] belong to the same money field, so both lists must grow
        // together.
        QList<int> moneyColumns;
        for (int j = 0; j < def->fields.size(); ++j) {
            if (def->fields.at(j).type == FieldType::Money) {
                moneyColumns << j;
                rep.sums << TableReport::MoneySum{def->fields.at(j).name, 0, 0};
            }
        }

        RowInserter inserter(c, *def);
        for (int i = 0; i < table.rowCount(); ++i) {
            auto values = table.row(i);
            if (!values)
                return Status::failure(values.error());
            ++rep.read;
            // Summed before the row is checked, so refused rows count as read. With rows of 10.00
            // and 5.00, the second refused, the report shows 15.00 read against 10.00 stored and
            // marks them as different.
            for (int k = 0; k < moneyColumns.size(); ++k) {
                const int src = m.sourceOf.at(moneyColumns.at(k));
                if (src >= 0)
                    rep.sums[k].readKopecks += kopecks(values->at(src));
            }
            QVariantList converted(def->fields.size());
            QString refusal;
            // Stops at the first field that does not convert, which gives the row one reason.
            // Fields the file lacks stay null in converted.
            for (int j = 0; j < def->fields.size() && refusal.isEmpty(); ++j) {
                const int src = m.sourceOf.at(j);
                if (src < 0)
                    continue;
                auto v = FieldMapping::convert(values->at(src), def->fields.at(j));
                if (!v)
                    refusal = u"поле %1: %2"_s.arg(def->fields.at(j).name, v.error());
                else
                    converted[j] = *v;
            }
            // Builds one text per key. The separator keeps neighbouring parts apart: without it
            // the keys (1, 23) and (12, 3) would both read "123". A key whose columns are all null
            // gives an empty text, which is neither compared nor remembered.
            QStringList keyTexts;
            for (int k = 0; k < keys.size() && refusal.isEmpty(); ++k) {
                QStringList parts;
                bool allEmpty = true;
                for (int col : keys.at(k).second) {
                    const QVariant &v = converted.at(col);
                    allEmpty = allEmpty && v.isNull();
                    parts << (keyNoCase.at(k) ? v.toString().toLower() : v.toString());
                }
                const QString text = allEmpty ? QString() : parts.join(QChar(0x1f));
                if (!text.isEmpty() && seen.at(k).contains(text))
                    refusal = u"повторяется %1"_s.arg(keys.at(k).first);
                keyTexts << text;
            }
            if (!refusal.isEmpty()) {
                // Equal texts share one counter, so a hundred rows with the same fault become one
                // line of the report.
                ++rep.refusals[refusal];
                continue;
            }
            // Keys are remembered once the row has passed every check; otherwise a refused row
            // would block a later valid one with the same key. keyTexts is complete here, since
            // its loop ends early only on a refusal.
            for (int k = 0; k < keys.size(); ++k) {
                if (!keyTexts.at(k).isEmpty())
                    seen[k].insert(keyTexts.at(k));
            }
            // Columns the file lacks are not set at all, rather than set to null. The same columns
            // are set for each row, so no value of the previous row lingers.
            for (int j = 0; j < def->fields.size(); ++j) {
                if (m.sourceOf.at(j) >= 0)
                    inserter.set(j, converted.at(j));
            }
            if (auto r = inserter.insert(); !r)
                return Status::failure(u"%1, запись %2: %3"_s.arg(QFileInfo(file).fileName())
                                           .arg(i + 1)
                                           .arg(r.error()));
            ++rep.written;
        }
        // Reads the amounts back from the table, still inside the transaction, so the comparison
        // covers what was really stored. The table was emptied first, so no other rows enter the
        // sum.
        for (int k = 0; k < moneyColumns.size(); ++k) {
            const QString sql = u"SELECT %1 FROM %2"_s.arg(
                engine::quoteIdentifier(def->fields.at(moneyColumns.at(k)).name),
                engine::quoteIdentifier(def->name));
            auto rows = c.select(sql);
            if (!rows)
                return Status::failure(rows.error());
            for (const QVariantList &row : *rows)
                rep.sums[k].storedKopecks += kopecks(row.at(0));
        }
        reports << rep;
    }
    if (Status s = tx.commit(); !s)
        return s;
    m_reports << reports;
    return {};
}

// Prints one block per imported table, in import order: row counts, reasons for refusal, fields
// that found no counterpart, and the money sums. The sums are whole kopecks and are compared
// without tolerance.
void ParadoxImport::report()
{
    say(u"Отчет импорта:"_s);
    for (const TableReport &r : m_reports) {
        say(u"%1 (%2) %3: прочитано %4, записано %5, отказано %6"_s
                .arg(data::dbName(r.db), r.dir, r.table)
                .arg(r.read)
                .arg(r.written)
                .arg(r.refused()));
        for (auto it = r.refusals.cbegin(); it != r.refusals.cend(); ++it)
            say(u"  отказ (%1): %2"_s.arg(it.value()).arg(it.key()));
        if (!r.notInModel.isEmpty())
            say(u"  поля файла, которых нет в таблице: "_s + r.notInModel.join(u", "_s));
        if (!r.notInFile.isEmpty())
            say(u"  поля таблицы, которых нет в файле: "_s + r.notInFile.join(u", "_s));
        if (!r.unread.isEmpty())
            say(u"  поля с данными в файле BLOB (.MB) пока не переносятся: "_s +
                r.unread.join(u", "_s));
        for (const TableReport::MoneySum &s : r.sums) {
            say(u"  сумма %1: прочитано %2, записано %3 — %4"_s.arg(
                s.field, rubles(s.readKopecks), rubles(s.storedKopecks),
                s.readKopecks == s.storedKopecks ? u"равны"_s : u"РАЗЛИЧАЮТСЯ"_s));
        }
    }
    say(u"Не перенесены в этой версии: таблицы %1 (пароли в них сначала должны стать "
        u"хешами)."_s.arg(tablesLeftOut().join(u", "_s)));
}

} // namespace kestrel::setup
