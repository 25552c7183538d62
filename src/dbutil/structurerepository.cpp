/*
 * Stores descriptions of tables as rows in four linked repository tables and builds real tables
 * back from them. Four long-lived views, chained from database to table to fields and indexes,
 * hold the user's current position, while reads and edits by code go through short-lived cursors
 * that leave that position alone. open() sets the directory those cursors use, so it has to come
 * before any of them. loadStructure writes a definition in, storedDefinition reads it out again,
 * and createTable and targetExists build on the latter. Edits end by re-reading the views so that
 * these show the new rows.
 */
#include "structurerepository.h"

#include "structuretext.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "engine/tablelock.h"

#include <QDir>
#include <QFileInfo>

namespace kestrel::dbutil {

using namespace engine;

namespace {

const QString kKod = QStringLiteral("Kod");
const QString kKodBd = QStringLiteral("KodBd");
const QString kKodTable = QStringLiteral("KodTable");
// The indexes over the parent code. The views' master links and the ranged reads both select them
// by name, so definitions() has to create them under exactly these names.
const QString kByDatabase = QStringLiteral("KodBd_");
const QString kByTable = QStringLiteral("KodTable_");

QString name(const char *table)
{
    return QString::fromLatin1(table);
}

Status setField(Table &t, const QString &field, const QVariant &value)
{
    return t.fieldByName(field).setValue(value);
}

/// Appends one row with the given values and returns its code.
Result<qint64> appendRow(Table &t, const QList<QPair<QString, QVariant>> &values)
{
    if (Status s = t.append(); !s)
        return Result<qint64>::failure(s.error());
    for (const auto &v : values) {
        if (Status s = setField(t, v.first, v.second); !s) {
            // Drops the row begun by append(), so the cursor is not left in an unfinished insert
            // when the caller gets the error.
            t.cancel();
            return Result<qint64>::failure(s.error());
        }
    }
    if (Status s = t.post(); !s) {
        t.cancel();
        return Result<qint64>::failure(s.error());
    }
    const qint64 kod = t.fieldByName(kKod).asInteger();
    // When the code field reads 0 after the post, the row id from the bookmark is returned in its
    // place; callers store the result as the parent code of further rows.
    return kod != 0 ? kod : t.bookmark().rowId;
}

// Deletes until the cursor shows no more rows, so the cursor's range decides what goes: on a
// cursor without a range this would empty the entire table. It stops at the first failure, and
// undoing the rows already deleted is left to the caller's transaction.
Status removeAll(Table &t)
{
    while (!t.isEmpty()) {
        if (Status s = t.remove(); !s)
            return s;
    }
    return {};
}

} // namespace

// Each data source is built on a raw pointer to its table, so the tables must be initialised
// first, and C++ takes that order from the member declarations, not from this list. The views
// start closed and without a directory until open() binds them.
StructureRepository::StructureRepository()
    : m_db(std::make_unique<Table>())
    , m_table(std::make_unique<Table>())
    , m_stru(std::make_unique<Table>())
    , m_index(std::make_unique<Table>())
    , m_dsDb(std::make_unique<DataSource>(m_db.get()))
    , m_dsTable(std::make_unique<DataSource>(m_table.get()))
    , m_dsStru(std::make_unique<DataSource>(m_stru.get()))
    , m_dsIndex(std::make_unique<DataSource>(m_index.get()))
{
    m_db->setObjectName(name(DbTable));
    m_table->setObjectName(name(TableTable));
    m_stru->setObjectName(name(StruTable));
    m_index->setObjectName(name(IndexTable));
}

StructureRepository::~StructureRepository()
{
    close();
}

// The schema of the repository itself, shared by create() and existsIn() so that both mean the
// same four tables. Rows are tied together by plain integer codes: KodBd points to a database,
// KodTable to a table. Nothing here cascades, which is why removeTable deletes the dependent rows
// itself.
QList<TableDef> StructureRepository::definitions()
{
    using namespace def;
    TableDef db;
    db.name = name(DbTable);
    db.fields = {autoinc(kKod), str(QStringLiteral("Name"), 25), str(QStringLiteral("PS"), 255)};
    db.primaryKey = {kKod};
    db.indexes = {index(QStringLiteral("Name_"), {QStringLiteral("Name")}, true)};

    TableDef table;
    table.name = name(TableTable);
    table.fields = {autoinc(kKod),
                    integer(kKodBd),
                    str(QStringLiteral("Name"), 255),
                    str(QStringLiteral("TableType"), 25),
                    integer(QStringLiteral("Config")),
                    logical(QStringLiteral("Add")),
                    datetime(QStringLiteral("Date")),
                    str(QStringLiteral("PS"), 255)};
    table.primaryKey = {kKod};
    table.indexes = {index(kByDatabase, {kKodBd}, true),
                     index(QStringLiteral("Name_"), {QStringLiteral("Name")})};

    TableDef stru;
    stru.name = name(StruTable);
    stru.fields = {autoinc(kKod),
                   integer(kKodTable),
                   integer(QStringLiteral("FieldNo")),
                   str(QStringLiteral("Name"), 25),
                   str(QStringLiteral("Type"), 25),
                   flt(QStringLiteral("Size")),
                   logical(QStringLiteral("Add")),
                   logical(QStringLiteral("Default")),
                   datetime(QStringLiteral("Date")),
                   str(QStringLiteral("PS"), 255)};
    stru.primaryKey = {kKod};
    stru.indexes = {index(kByTable, {kKodTable}),
                    index(QStringLiteral("Name_"), {QStringLiteral("Name")})};

    TableDef ix;
    ix.name = name(IndexTable);
    ix.fields = {autoinc(kKod),
                 integer(kKodTable),
                 str(QStringLiteral("Name"), 25),
                 str(QStringLiteral("Fields"), 255),
                 str(QStringLiteral("Expression"), 255),
                 str(QStringLiteral("Options"), 255),
                 logical(QStringLiteral("Add")),
                 datetime(QStringLiteral("Date")),
                 str(QStringLiteral("PS"), 255)};
    ix.primaryKey = {kKod};
    ix.indexes = {index(kByTable, {kKodTable}),
                  index(QStringLiteral("Name_"), {QStringLiteral("Name")})};
    return {db, table, stru, ix};
}

// Creates the four repository tables empty, replacing any already there. The locks on all four are
// taken before the first is touched, so one table in use stops the work while everything is still
// intact.
Status StructureRepository::create(const QString &directory)
{
    // A server location has no local directory to look for, so only file locations are checked.
    if (!Connection::isServerLocation(directory) && !QFileInfo(directory).isDir())
        return Status::failure(QStringLiteral("Каталог не найден: %1").arg(directory));
    auto conn = Session::instance().createStore(directory);
    if (!conn)
        return Status::failure(conn.error());
    // Replacing a table someone has open would pull it from under them.
    std::vector<std::unique_ptr<TableLock>> locks;
    for (const TableDef &d : definitions()) {
        auto lock = std::make_unique<TableLock>();
        if (Status s = lock->acquire(*conn, d.name, true); !s)
            return s;
        locks.push_back(std::move(lock));
    }
    // Declared after the locks and therefore destroyed before them, so the tables stay locked
    // until the transaction has ended. A failed createTable returns without reaching the commit.
    Transaction tx(**conn);
    if (!tx.status())
        return tx.status();
    for (const TableDef &d : definitions()) {
        if (Status s = (*conn)->createTable(d, true); !s)
            return s;
    }
    return tx.commit();
}

// True only when all four tables are present; a partial set counts as no repository. The location
// is tested first, so asking about a place that cannot hold a store opens no connection. A failed
// connection also gives false.
bool StructureRepository::existsIn(const QString &directory)
{
    if (!Connection::mayHoldStore(directory))
        return false;
    auto conn = Session::instance().connection(directory);
    if (!conn)
        return false;
    for (const TableDef &d : definitions()) {
        if (!(*conn)->tableExists(d.name))
            return false;
    }
    return true;
}

// Checks a name read from the repository before it becomes the name of a table to create, so that
// it cannot point outside the chosen directory. The result is trimmed but keeps its extension: "
// Goods.db " gives "Goods.db", while "C:Goods" and "dir/Goods" are refused.
Result<QString> StructureRepository::plainTableName(const QString &tableName)
{
    const QString n = tableName.trimmed();
    const auto refuse = [&](const QString &why) {
        return Result<QString>::failure(
            QStringLiteral("Имя таблицы «%1» в хранилище недопустимо: %2. Таблица не создана.")
                .arg(n, why));
    };
    if (n.isEmpty())
        return Result<QString>::failure(
            QStringLiteral("В хранилище не задано имя таблицы. Таблица не создана."));
    if (n.contains(u'/') || n.contains(u'\\') || n.contains(u':'))
        return refuse(QStringLiteral("нужно простое имя файла без каталога и диска"));
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as well as "..".
    if (n == u"." || n.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("имя не может содержать \"..\""));
    for (const QChar c : n) {
        if (c.category() == QChar::Other_Control)
            return refuse(QStringLiteral("имя содержит управляющие символы"));
    }
    QString base = n;
    // A dot in first place does not count as the start of an extension. For ".db" the position is
    // 0, the base stays ".db", and the next check refuses it; "Goods.db" is cut to "Goods" and
    // passes.
    if (const int dot = base.lastIndexOf(u'.'); dot > 0)
        base.truncate(dot);
    if (base.isEmpty() || base.startsWith(u'.'))
        return refuse(QStringLiteral("нужно имя файла"));
    return n;
}

// Binds the four views to the directory and links them: tables follow the current database, fields
// and indexes follow the current table. Earlier views are closed first, and if a later step fails
// all four are closed again, so they are never left half open.
Status StructureRepository::open(const QString &directory)
{
    close();
    if (!existsIn(directory))
        return Status::failure(
            QStringLiteral("В каталоге %1 нет таблиц хранилища структур (T_Db, T_Table, T_Stru, "
                           "T_Index). Создайте их кнопкой \"Создать БД\".")
                .arg(directory));
    m_directory = directory;
    // The two lists run in parallel and must keep the same order. Masters stand before their
    // details, so the opening loop below opens each view after the one it follows.
    const QList<Table *> views{m_db.get(), m_table.get(), m_stru.get(), m_index.get()};
    const QList<const char *> names{DbTable, TableTable, StruTable, IndexTable};
    for (int i = 0; i < views.size(); ++i) {
        views[i]->setDatabaseName(directory);
        views[i]->setTableName(name(names[i]) + QStringLiteral(".DB"));
    }
    // The master's Kod is matched against the leading field of the detail's order, so each detail
    // needs the index that starts with its parent code. The status keeps the first failure, later
    // index calls are skipped, and the result is checked once below.
    Status ordered = m_table->setIndexName(kByDatabase);
    m_table->setMasterSource(m_dsDb.get());
    m_table->setMasterFields(kKod);
    if (ordered)
        ordered = m_stru->setIndexName(kByTable);
    m_stru->setMasterSource(m_dsTable.get());
    m_stru->setMasterFields(kKod);
    if (ordered)
        ordered = m_index->setIndexName(kByTable);
    if (!ordered) {
        close();
        return ordered;
    }
    m_index->setMasterSource(m_dsTable.get());
    m_index->setMasterFields(kKod);
    for (Table *v : views) {
        if (Status s = v->open(); !s) {
            close();
            return s;
        }
    }
    return {};
}

// Closes details before their masters, the reverse of the opening order. The directory is kept, so
// cursors from openView can still be opened afterwards. It also runs on views that were never
// opened, from the destructor and at the start of open().
void StructureRepository::close()
{
    m_index->close();
    m_stru->close();
    m_table->close();
    m_db->close();
}

bool StructureRepository::isOpen() const
{
    // The database view can speak for all four because open() closes every view when one of them
    // fails.
    return m_db->isActive();
}

// Returns 0 when the view is closed or has no rows; loadStructure refuses that value as a target
// database.
qint64 StructureRepository::currentDatabase() const
{
    return m_db->isActive() && !m_db->isEmpty() ? m_db->fieldByName(kKod).asInteger() : 0;
}

qint64 StructureRepository::currentTable() const
{
    return m_table->isActive() && !m_table->isEmpty() ? m_table->fieldByName(kKod).asInteger() : 0;
}

// Opens a separate cursor that the caller owns, so scanning or editing through it does not move
// the shared views. The range applies to the chosen order: on T_Table, {5} with no index name
// selects the row with Kod 5, while {5} with KodBd_ selects the tables of database 5. An empty
// range leaves the entire table visible.
Result<std::unique_ptr<Table>> StructureRepository::openView(const char *table,
                                                             const QString &index,
                                                             const QVariantList &range) const
{
    if (m_directory.isEmpty())
        return Result<std::unique_ptr<Table>>::failure(
            QStringLiteral("Хранилище структур не подключено"));
    auto t = std::make_unique<Table>();
    t->setDatabaseName(m_directory);
    t->setTableName(name(table) + QStringLiteral(".DB"));
    if (Status s = t->setIndexName(index); !s)
        return Result<std::unique_ptr<Table>>::failure(s.error());
    if (Status s = t->open(); !s)
        return Result<std::unique_ptr<Table>>::failure(s.error());
    if (!range.isEmpty()) {
        if (Status s = t->setRange(range); !s)
            return Result<std::unique_ptr<Table>>::failure(s.error());
    }
    return t;
}

// Copies the selected rows into maps keyed by field name, so the result stays valid after the
// cursor is gone. A cursor that cannot be opened gives an empty list, the same as no matching
// rows, so callers cannot tell the two apart.
QList<QVariantMap> StructureRepository::rows(const char *table, const QString &index,
                                             const QVariantList &range) const
{
    QList<QVariantMap> list;
    auto t = openView(table, index, range);
    if (!t)
        return list;
    Table &v = **t;
    if (v.isEmpty())
        return list;
    while (!v.eof()) {
        QVariantMap row;
        for (int i = 0; i < v.fieldCount(); ++i)
            row.insert(v.fieldDef(i).name, v.field(i).value());
        list.append(row);
        if (!v.next())
            break;
    }
    return list;
}

// The returned code is what loadStructure expects as its kodBd. The views are re-read whether or
// not the append succeeded.
Result<qint64> StructureRepository::addDatabase(const QString &dbName, const QString &description)
{
    auto t = openView(DbTable, {}, {});
    if (!t)
        return Result<qint64>::failure(t.error());
    auto kod =
        appendRow(**t, {{QStringLiteral("Name"), dbName}, {QStringLiteral("PS"), description}});
    refreshViews();
    return kod;
}

// Records one definition as a table row plus a row for each field and index, and returns the new
// table's code. All of them are written in one transaction, and each failure returns before the
// commit. The file name is stored as given; storedDefinition checks it when the definition is read
// back.
Result<qint64> StructureRepository::loadStructure(qint64 kodBd, const QString &fileName,
                                                  const TableDef &def, const QString &tableType)
{
    using R = Result<qint64>;
    if (kodBd <= 0)
        return R::failure(QStringLiteral("Выберите БД хранилища, в которую загружается структура"));
    auto tables = openView(TableTable, {}, {});
    if (!tables)
        return R::failure(tables.error());
    auto stru = openView(StruTable, {}, {});
    if (!stru)
        return R::failure(stru.error());
    auto idx = openView(IndexTable, {}, {});
    if (!idx)
        return R::failure(idx.error());

    // The three cursors are opened on the same directory before the transaction starts. It is
    // taken from the first one's connection but has to cover the writes through all three.
    Connection &conn = *(*tables)->connection();
    Transaction tx(conn);
    if (!tx.status())
        return R::failure(tx.status().error());
    // Taken once, so the table, its fields and its indexes carry the same date.
    const QDateTime now = QDateTime::currentDateTime();
    // The table row goes first because the field and index rows need its code as their KodTable.
    auto tableKod = appendRow(**tables, {{kKodBd, kodBd},
                                         {QStringLiteral("Name"), fileName},
                                         {QStringLiteral("TableType"), tableType},
                                         {QStringLiteral("Date"), now}});
    if (!tableKod)
        return tableKod;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        // Numbering starts at 1, so def.fields[0] is stored with FieldNo 1. The Default column
        // holds the required flag, and storedDefinition reads it back as such.
        auto r = appendRow(**stru, {{kKodTable, *tableKod},
                                    {QStringLiteral("FieldNo"), i + 1},
                                    {QStringLiteral("Name"), f.name},
                                    {QStringLiteral("Type"), repositoryTypeName(f.type)},
                                    {QStringLiteral("Size"), double(f.size)},
                                    {QStringLiteral("Default"), f.required},
                                    {QStringLiteral("Date"), now}});
        if (!r)
            return r;
    }
    // Field lists and options are stored as single strings, which storedDefinition splits again at
    // ";" and ",".
    for (const IndexText &ix : indexTexts(def)) {
        auto r = appendRow(**idx, {{kKodTable, *tableKod},
                                   {QStringLiteral("Name"), ix.name},
                                   {QStringLiteral("Fields"), ix.fields},
                                   {QStringLiteral("Expression"), ix.expression},
                                   {QStringLiteral("Options"), ix.options},
                                   {QStringLiteral("Date"), now}});
        if (!r)
            return r;
    }
    if (Status s = tx.commit(); !s)
        return R::failure(s.error());
    refreshViews();
    return tableKod;
}

// Rebuilds a definition from the stored rows, the reverse of loadStructure. It writes nothing and
// gives an error when a name, a usable field type or an index's field list is missing, so callers
// get either a complete definition or the reason there is none.
Result<TableDef> StructureRepository::storedDefinition(qint64 tableKod) const
{
    using R = Result<TableDef>;
    const QVariantMap row = table(tableKod);
    if (row.isEmpty())
        return R::failure(
            QStringLiteral("Таблица с кодом %1 не найдена в хранилище").arg(tableKod));
    auto plain = plainTableName(row.value(QStringLiteral("Name")).toString());
    if (!plain)
        return R::failure(plain.error());
    const QString type = row.value(QStringLiteral("TableType")).toString().trimmed();
    QString fileName = *plain;
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    // ttDBase and ttASCII are refused whatever the extension, and ttParadox passes with any.
    // Another named type is judged by the extension: ttDefault passes for "Goods" and "Goods.db"
    // but is refused for "Goods.dbf".
    if (type == u"ttDBase" || type == u"ttASCII" ||
        (type != u"ttParadox" && !type.isEmpty() && !ext.isEmpty() && ext != u"DB"))
        return R::failure(QStringLiteral("Таблица %1: утилита создает только таблицы хранилища "
                                         "(ttParadox, *.DB); тип %2 не поддерживается")
                              .arg(fileName, type.isEmpty() ? QStringLiteral("*.") + ext : type));

    TableDef def;
    const int dot = fileName.lastIndexOf(u'.');
    // Only the last extension is cut: "Goods.DB" becomes "Goods" and "a.b.db" becomes "a.b".
    def.name = dot > 0 ? fileName.left(dot) : fileName;
    for (const QVariantMap &f : fields(tableKod)) {
        FieldDef fd;
        fd.name = f.value(QStringLiteral("Name")).toString().trimmed();
        if (fd.name.isEmpty())
            return R::failure(QStringLiteral("Таблица %1: у поля № %2 нет имени")
                                  .arg(def.name, f.value(QStringLiteral("FieldNo")).toString()));
        auto fieldType = fieldTypeFromRepository(f.value(QStringLiteral("Type")).toString());
        if (!fieldType)
            return R::failure(QStringLiteral("Таблица %1, поле %2: %3")
                                  .arg(def.name, fd.name, fieldType.error()));
        fd.type = *fieldType;
        fd.required = f.value(QStringLiteral("Default")).toBool();
        const double size = f.value(QStringLiteral("Size")).toDouble();
        // The stored size is used for string and BCD fields only; other types keep the default of
        // FieldDef. The fraction is dropped and negatives become zero, so 25.0 gives 25 and -3
        // gives 0.
        if (fd.type == FieldType::String || fd.type == FieldType::Bcd)
            fd.size = qMax(0, int(size));
        def.fields.append(fd);
    }
    // Also reached when the field rows could not be read, since rows() then returns an empty list.
    if (def.fields.isEmpty())
        return R::failure(QStringLiteral("Таблица %1: в хранилище нет ее полей").arg(def.name));
    for (const QVariantMap &i : indexes(tableKod)) {
        const QString options = i.value(QStringLiteral("Options")).toString();
        // Compares whole option names, ignoring case and surrounding spaces: "ixprimary, ixUnique"
        // matches both ixPrimary and ixUnique, but a longer word that merely contains one of them
        // does not match.
        const auto has = [&](const char *option) {
            const QStringList names = options.split(u',', Qt::SkipEmptyParts);
            for (const QString &n : names) {
                if (n.trimmed().compare(QLatin1String(option), Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        QStringList keyFields;
        // Stray separators and blanks are dropped, so "Kod; Name;" gives the two fields Kod and
        // Name.
        for (const QString &f :
             i.value(QStringLiteral("Fields")).toString().split(u';', Qt::SkipEmptyParts)) {
            if (!f.trimmed().isEmpty())
                keyFields.append(f.trimmed());
        }
        const QString ixName = i.value(QStringLiteral("Name")).toString().trimmed();
        if (keyFields.isEmpty())
            return R::failure(
                QStringLiteral("Таблица %1: у индекса %2 нет полей").arg(def.name, ixName));
        // The primary key goes into its own member and not into the index list. This test stands
        // before the name check because a primary key may be stored without a name.
        if (has("ixPrimary")) {
            def.primaryKey = keyFields;
            continue;
        }
        if (ixName.isEmpty())
            return R::failure(QStringLiteral("Таблица %1: у индекса по полям %2 нет имени")
                                  .arg(def.name, keyFields.join(u';')));
        IndexDef ix;
        ix.name = ixName;
        ix.fields = keyFields;
        ix.unique = has("ixUnique");
        ix.descending = has("ixDescending");
        ix.caseInsensitive = has("ixCaseInsensitive");
        def.indexes.append(ix);
    }
    return def;
}

// Tells whether createTable would meet an existing table of that name. An unusable definition, a
// location without a store or a failed connection also gives false, so false does not promise that
// creation will succeed.
bool StructureRepository::targetExists(qint64 tableKod, const QString &directory) const
{
    auto def = storedDefinition(tableKod);
    if (!def || !Connection::mayHoldStore(directory))
        return false;
    auto conn = Session::instance().connection(directory);
    return conn && (*conn)->tableExists(def->name);
}

// Creates an empty table from the stored definition, replacing one of the same name, and returns
// its name without extension. Ask targetExists first if the user should confirm the replacement.
Result<QString> StructureRepository::createTable(qint64 tableKod, const QString &directory) const
{
    using R = Result<QString>;
    // Settled before the store is touched, so a bad definition does not leave a newly started
    // store behind.
    auto def = storedDefinition(tableKod);
    if (!def)
        return R::failure(def.error());
    if (!Connection::isServerLocation(directory) && !QFileInfo(directory).isDir())
        return R::failure(QStringLiteral("Каталог не найден: %1").arg(directory));
    // The utility's create command is one of the two places that may start a new store.
    auto conn = Session::instance().createStore(directory);
    if (!conn)
        return R::failure(conn.error());
    TableLock lock;
    // Taken before the replacement, so a table in use elsewhere makes the call fail instead of
    // being swapped out; the lock object lives until the function returns.
    if (Status s = lock.acquire(*conn, def->name, true); !s)
        return R::failure(s.error());
    if (Status s = (*conn)->createTable(*def, true); !s)
        return R::failure(QStringLiteral("Таблица %1 не создана: %2").arg(def->name, s.error()));
    return def->name;
}

// Deletes a table's description from the repository, not the real table built from it. The field
// and index cursors are limited to this table's code, which is what makes removeAll usable on
// them; the table cursor has no range, so its row is searched for by code.
Status StructureRepository::removeTable(qint64 tableKod)
{
    auto tables = openView(TableTable, {}, {});
    if (!tables)
        return Status::failure(tables.error());
    auto stru = openView(StruTable, kByTable, {tableKod});
    if (!stru)
        return Status::failure(stru.error());
    auto idx = openView(IndexTable, kByTable, {tableKod});
    if (!idx)
        return Status::failure(idx.error());
    Transaction tx(*(*tables)->connection());
    if (!tx.status())
        return tx.status();
    if (Status s = removeAll(**stru); !s)
        return s;
    if (Status s = removeAll(**idx); !s)
        return s;
    // A missing table row is not an error: field and index rows left under that code are still
    // removed and the call succeeds.
    if ((*tables)->locate(kKod, tableKod)) {
        if (Status s = (*tables)->remove(); !s)
            return s;
    }
    Status s = tx.commit();
    refreshViews();
    return s;
}

// Loops over a copied list, so the deletions do not disturb it. Each table is removed in its own
// transaction: if the third fails, the first two stay removed. The database's own row is not
// touched.
Status StructureRepository::removeDatabaseTables(qint64 kodBd)
{
    for (const QVariantMap &t : tables(kodBd)) {
        if (Status s = removeTable(t.value(kKod).toLongLong()); !s)
            return s;
    }
    return {};
}

QVariantMap StructureRepository::database(qint64 kodBd) const
{
    // With no index name the range falls on the primary key, so at most one row comes back; an
    // unknown code gives an empty map.
    for (const QVariantMap &r : rows(DbTable, {}, {kodBd}))
        return r;
    return {};
}

QVariantMap StructureRepository::table(qint64 tableKod) const
{
    // storedDefinition takes an empty map from here to mean that the table is not in the
    // repository.
    for (const QVariantMap &r : rows(TableTable, {}, {tableKod}))
        return r;
    return {};
}

QList<QVariantMap> StructureRepository::tables(qint64 kodBd) const
{
    return rows(TableTable, kByDatabase, {kodBd});
}

QList<QVariantMap> StructureRepository::fields(qint64 tableKod) const
{
    // The order of these rows becomes the field order of the rebuilt definition, and so of the
    // table created from it.
    return rows(StruTable, kByTable, {tableKod});
}

QList<QVariantMap> StructureRepository::indexes(qint64 tableKod) const
{
    return rows(IndexTable, kByTable, {tableKod});
}

void StructureRepository::refreshViews()
{
    // Called after a commit: the rows are stored whatever a re-read says, and a view that
    // fails to read them now does so on its next scroll.
    for (Table *v : {m_db.get(), m_table.get(), m_stru.get(), m_index.get()}) {
        // Closed views are skipped and stay closed, so edits by code also work while the views are
        // shut.
        if (v->isActive())
            (void)v->refresh();
    }
}

} // namespace kestrel::dbutil
