/*
 * Sets up an installation: the catalogue, four further databases, the registry values and aliases
 * that point at them, the reference lists, an administrator and, on request, a sample firm.
 * Installer::run checks the options first and then calls the steps in a fixed order, stopping at
 * the first failure. The steps share the connections and locations in Databases, which
 * prepareDatabases fills and run drops at the end. Most steps look for existing data and leave it
 * as it is, so a run with force adds what is lacking. Passwords made up on the way are kept in
 * members until run shows them.
 */
#include "installer.h"

#include "chunkedtransaction.h"
#include "demofirm.h"
#include "goodscatalogue.h"
#include "installconfig.h"
#include "rowinserter.h"
#include "stockgenerator.h"

#include "admin/rules/serverroles.h"
#include "data/names.h"
#include "data/schemaupgrades.h"
#include "data/searchindexes.h"
#include "data/tables.h"
#include "engine/session.h"
#include "platform/passwordhash.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cmath>

namespace kestrel::setup {

using namespace Qt::StringLiterals;
using data::Db;
using engine::Connection;
using platform::Paths;
using platform::SettingsStore;

namespace {

const QString kCatalogueKey = u"Software\\Brindle\\Kestrel-2000+\\FormBD"_s;
const QString kInstallKey = u"Software\\Brindle\\Kestrel-2000+\\Install"_s;
const QString kAdminName = u"Администратор"_s;

// A server location is passed on as it stands; a folder goes through Paths::map first, which
// places it under the data root. Both kinds end up as an engine connection, so later steps need
// not know which one they have.
Result<std::shared_ptr<Connection>> openDirectory(const QString &dir)
{
    if (Connection::isServerLocation(dir))
        return engine::Session::instance().createStore(dir);
    return engine::Session::instance().createStore(Paths::map(dir));
}

// A count that fails reads as "not empty", so callers leave a table alone when they cannot tell
// what it holds. The name is quoted because tables such as User carry SQL keywords as names.
bool isEmpty(Connection &c, const QString &table)
{
    auto n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    return n && n->toLongLong() == 0;
}

} // namespace

// Lives only while run is at work. The connections are shared pointers, so this struct keeps them
// open until it is destroyed.
struct Installer::Databases
{
    std::shared_ptr<Connection> catalogue, vado, vespera, buh, account;
    QString referenceDir, workingDir, cashDir, accountsDir;
};

Installer::Installer(InstallOptions options)
    : m_options(std::move(options))
{}

Installer::~Installer() = default;

// This folder does not go through located, so the catalogue stays a local store even when the
// other four databases are on a server. run relies on that when it looks for an existing
// installation by the catalogue's file.
QString Installer::catalogueDir()
{
    return u"c:\\super.db\\db"_s;
}

QString Installer::referenceDir()
{
    return u"C:\\Dazud.Db\\Db"_s;
}

QString Installer::workingDir()
{
    return u"C:\\Dazud.Db\\Sklad1"_s;
}

QString Installer::cashDir()
{
    return u"C:\\Dazud.Db\\BuhBRD"_s;
}

QString Installer::accountsDir()
{
    return u"C:\\Dazud.Db\\Account"_s;
}

// Without a store option the folder is used and the schema name ignored. With one, the folder is
// ignored and the schema becomes a query parameter: a location without a query gains
// "?schema=vado", one ending in "?sslmode=require" gains "&schema=vado".
QString Installer::located(const QString &folder, const QString &schema) const
{
    if (m_options.store.isEmpty())
        return folder;
    const QString base = m_options.store.trimmed();
    return base + (base.contains(u'?') ? u'&' : u'?') + u"schema="_s + schema;
}

// "0" and "42" pass; "042", an empty text and a number of 16 digits do not.
bool Installer::isShortestNumber(const QString &text)
{
    static const QRegularExpression number(u"^(0|[1-9][0-9]{0,14})$"_s);
    return number.match(text).hasMatch();
}

void Installer::say(const QString &text)
{
    if (m_output)
        m_output(text);
}

Status Installer::run()
{
    // Everything is checked before anything is written.
    auto config = InstallConfig::load(m_options.configFile);
    // The settings file must load even when the options carry a catalogue password of their own.
    if (!config)
        return Status::failure(config.error());
    // An empty password passes, because createAdministrator then makes one up.
    if (!m_options.adminPassword.isEmpty() && !isShortestNumber(m_options.adminPassword))
        return Status::failure(u"Пароль администратора должен быть числом без ведущих нулей "
                               u"(не более 15 цифр)"_s);
    // The option gets the same check as the password from the file; the empty second argument
    // leaves the file name out of the message.
    if (!m_options.cataloguePassword.isEmpty()) {
        if (Status c = InstallConfig::checkCataloguePassword(m_options.cataloguePassword, {}); !c)
            return c;
    }
    if (m_options.supervisorPassword.size() > 128)
        return Status::failure(u"Пароль супервизора длиннее 128 знаков"_s);
    // located adds its own schema to the location for each database, so one given by the caller
    // would make two.
    if (!m_options.store.isEmpty() && (!Connection::isServerLocation(m_options.store) ||
                                       m_options.store.contains(u"schema="_s))) {
        return Status::failure(u"Адрес сервера БД должен иметь вид postgresql://сервер/база "
                               u"(схемы установка называет сама): "_s +
                               m_options.store);
    }
    // The location ends up as text in the BOX table, the registry and the aliases. The pattern
    // looks for a colon between the scheme and an "@" that comes before the next slash, so a user
    // name alone or a host with a port does not match.
    if (m_options.store.contains(u"password="_s, Qt::CaseInsensitive) ||
        QRegularExpression(u"^[a-z]+://[^/@]*:[^/@]*@"_s).match(m_options.store).hasMatch())
        return Status::failure(u"Пароль сервера в адресе был бы записан в реестр открытым "
                               u"текстом: задайте его в файле паролей ~/.pgpass"_s);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!(m_options.scale > 0 && m_options.scale <= 1))
        return Status::failure(u"Доля размера должна быть больше 0 и не больше 1"_s);

    const QString store =
        QDir(Paths::map(catalogueDir())).filePath(QString::fromLatin1(Connection::StoreFileName));
    // The catalogue's file marks an existing installation. m_refusedExisting sets this refusal
    // apart from the other failures, which share the same Status type.
    if (QFileInfo::exists(store) && !m_options.force) {
        m_refusedExisting = true;
        return Status::failure(QStringLiteral("Установка уже существует: %1\nНичего не изменено. "
                                              "Чтобы добавить недостающее, запустите с --force.")
                                   .arg(store));
    }
    say(QStringLiteral("Каталог данных: %1").arg(Paths::dataRoot()));

    m_db = std::make_unique<Databases>();
    // From here `s` carries the first failure and the later steps are skipped, but the cleanup
    // below still runs.
    Status s = prepareDatabases();
    if (s)
        s = writeRegistry(m_options.cataloguePassword.isEmpty() ? config->catalogueAdminPassword()
                                                                : m_options.cataloguePassword);
    if (s)
        s = fillReferenceLists();
    if (s)
        s = createAdministrator();
    // Comes after createAdministrator, because the sample's documents need m_adminKod. A large
    // size brings the sample in even without the demo option.
    if (s && (m_options.demo || m_options.size == InstallOptions::Size::Large))
        s = fillSample();
    // Comes after the sample, because it updates just the "system" rows that exist by then, and
    // fillReferenceLists adds none when a sample is wanted.
    if (s)
        s = setSupervisorPassword();
    if (s && admin::ServerRoles::applies(*m_db->account))
        s = admin::ServerRoles(*m_db->account).secureInstallation();
    // The connections are released before closeUnused, which would otherwise still find them held
    // here. This happens on failure too.
    m_db.reset();
    engine::Session::instance().closeUnused();
    if (!s)
        return s;

    // The name is set only when this run created the administrator, so completing an installation
    // that has users prints nothing here. A password is printed only if it was made up; one the
    // operator supplied is not repeated.
    if (!m_adminName.isEmpty()) {
        if (!m_madeUpPassword.isEmpty())
            say(QStringLiteral("Администратор: %1, пароль: %2").arg(m_adminName, m_madeUpPassword));
        else
            say(QStringLiteral("Администратор: %1").arg(m_adminName));
    }
    // Shown this once; the installation keeps only the hashes.
    if (!m_madeUpCataloguePassword.isEmpty())
        say(QStringLiteral("Администратор каталога, пароль: %1").arg(m_madeUpCataloguePassword));
    if (!m_madeUpSupervisorPassword.isEmpty())
        say(QStringLiteral("Пароль супервизора: %1").arg(m_madeUpSupervisorPassword));
    say(u"Установка завершена."_s);
    return {};
}

namespace {

// Where a database's location keeps it: the server database without its schema, or an empty
// text for a folder under the data root.
QString placeOf(const QString &location)
{
    // All folders give the same empty text, so two databases in different folders count as being
    // in one place.
    if (!Connection::isServerLocation(location))
        return {};
    const QString trimmed = location.trimmed();
    const qsizetype q = trimmed.indexOf(u'?');
    if (q < 0)
        return trimmed;
    // Only the schema is dropped: "?schema=vado&sslmode=require" and
    // "?schema=account&sslmode=require" both become "?sslmode=require" and compare equal. The
    // other parts keep their order, so the same parts in another order count as a different place.
    QStringList kept;
    for (const QString &part : trimmed.mid(q + 1).split(u'&', Qt::SkipEmptyParts)) {
        if (!part.startsWith(u"schema="_s))
            kept << part;
    }
    return trimmed.left(q) + (kept.isEmpty() ? QString() : u'?' + kept.join(u'&'));
}

QString describePlace(const QString &place)
{
    return place.isEmpty() ? u"каталоги в каталоге данных"_s : u"сервер "_s + place;
}

} // namespace

// The locations are settled and the four stores made before the catalogue, the registry and
// the aliases name them: a store that cannot be made leaves nothing pointing at it.
Status Installer::prepareDatabases()
{
    Databases &d = *m_db;
    engine::Session &session = engine::Session::instance();
    const QString catalogueStore =
        QDir(Paths::map(catalogueDir())).filePath(QString::fromLatin1(Connection::StoreFileName));
    const bool catalogueExists = QFileInfo::exists(catalogueStore);
    // An existing catalogue is opened early because its BOX table says where the working database
    // is. A new one is not made until the four stores are ready.
    if (catalogueExists) {
        auto cat = openDirectory(catalogueDir());
        if (!cat)
            return Status::failure(cat.error());
        d.catalogue = *cat;
    }

    // What an earlier installation named is kept; the rest is this run's.
    QString existingWorking;
    // The table may be lacking in a catalogue that was left half made. The warehouse with the
    // lowest Kod decides the location.
    if (d.catalogue && d.catalogue->tableExists(u"BOX"_s)) {
        auto first = d.catalogue->scalar(u"SELECT Dir FROM BOX ORDER BY Kod LIMIT 1"_s);
        if (first)
            existingWorking = first->toString().trimmed();
    }
    const auto existingFormBd = SettingsStore::instance().openKey(kCatalogueKey, false);
    const QString existingReference =
        existingFormBd.isValid() && existingFormBd.valueExists(u"Edit1"_s)
            ? existingFormBd.readString(u"Edit1"_s).trimmed()
            : QString();
    // Gives the location from an alias's PATH parameter, so "PATH=C:\Data" gives "C:\Data", or an
    // empty text when the alias has no such parameter.
    const auto aliasDir = [&](const QString &alias) {
        for (const QString &p : session.aliasParams(alias)) {
            if (p.startsWith(u"PATH="_s, Qt::CaseInsensitive))
                return p.mid(5).trimmed();
        }
        return QString();
    };
    // A defined alias without a path is not replaced by the default location: its empty text
    // reaches the loop below, which stops with an error naming the database.
    const bool cashDefined = session.isAliasDefined(u"BuhBRD"_s);
    const bool accountsDefined = session.isAliasDefined(u"Account"_s);
    d.workingDir =
        existingWorking.isEmpty() ? located(workingDir(), u"vespera_1"_s) : existingWorking;
    d.referenceDir =
        existingReference.isEmpty() ? located(referenceDir(), u"vado"_s) : existingReference;
    d.cashDir = cashDefined ? aliasDir(u"BuhBRD"_s) : located(cashDir(), u"buhbrd"_s);
    d.accountsDir = accountsDefined ? aliasDir(u"Account"_s) : located(accountsDir(), u"account"_s);

    // --force completes an installation where it is; moving it is --copy-to's work.
    const QString wanted = placeOf(located(workingDir(), u"vespera_1"_s));
    // The four wanted locations differ only in folder or schema, so one wanted place serves for
    // all. If BOX names a folder and this run asks for a server, the places are an empty text and
    // the server's location, and the run stops. Empty locations are passed over here and reported
    // later.
    for (const QString &dir : {d.workingDir, d.referenceDir, d.cashDir, d.accountsDir}) {
        if (!dir.isEmpty() && placeOf(dir) != wanted) {
            return Status::failure(
                QStringLiteral("Существующая установка хранит БД в другом месте (%1: %2), а не "
                               "там, где задано (%3).\nНичего не изменено. --force только "
                               "дополняет установку на ее месте; чтобы перенести БД на сервер, "
                               "запустите с --copy-to.")
                    .arg(describePlace(placeOf(dir)), dir, describePlace(wanted)));
        }
    }

    const struct
    {
        std::shared_ptr<Connection> *conn;
        QString dir;
        Db db;
    } rest[] = {{&d.vado, d.referenceDir, Db::Vado},
                {&d.vespera, d.workingDir, Db::Vespera},
                {&d.buh, d.cashDir, Db::BuhBRD},
                {&d.account, d.accountsDir, Db::Account}};
    // Each pointer leads to a member of Databases, so opening a store also makes it available to
    // the later steps. A failure part way leaves the stores already made; the next run finds their
    // tables and adds what is lacking.
    for (const auto &r : rest) {
        if (r.dir.isEmpty())
            return Status::failure(
                QStringLiteral("У БД <%1> не задан каталог").arg(data::dbName(r.db)));
        auto c = openDirectory(r.dir);
        if (!c)
            return Status::failure(c.error());
        *r.conn = *c;
        if (Status s = createTables(**c, int(r.db), r.dir); !s)
            return s;
    }

    // Only now the catalogue, the registry and the aliases point at them.
    if (!d.catalogue) {
        // On a first installation the catalogue's file appears only here. If a store failed
        // earlier, there is still no file for run to find, and the installation can be started
        // again without force.
        auto cat = openDirectory(catalogueDir());
        if (!cat)
            return Status::failure(cat.error());
        d.catalogue = *cat;
    }
    if (Status s = createTables(*d.catalogue, int(Db::Catalogue), catalogueDir()); !s)
        return s;
    // The Dir written here is what a later run reads back as the existing working location, so it
    // has to be the full location with its schema.
    if (isEmpty(*d.catalogue, u"BOX"_s)) {
        RowInserter box(*d.catalogue, *data::findTable(Db::Catalogue, u"BOX"_s));
        box.set(names::field::BOX::Name, u"Основной склад"_s);
        box.set(names::field::BOX::Dir, d.workingDir);
        box.set(names::field::BOX::Adres, u"Склад и магазин"_s);
        if (auto r = box.insert(); !r)
            return Status::failure(r.error());
    }
    // Written when the value is missing or blank; a location already there was taken over into
    // referenceDir above.
    if (existingReference.isEmpty()) {
        auto formBd = SettingsStore::instance().openKey(kCatalogueKey, true);
        if (!formBd.isValid())
            return Status::failure(u"Не удается открыть раздел реестра "_s + kCatalogueKey);
        if (!formBd.writeString(u"Edit1"_s, d.referenceDir))
            return Status::failure(u"Не удается записать значение реестра Edit1"_s);
    }
    const QList<QPair<QString, QString>> aliases{{u"BuhBRD"_s, d.cashDir},
                                                 {u"Account"_s, d.accountsDir}};
    // An alias already defined is left alone. The "PATH=" form is the one aliasDir reads back on
    // the next run.
    for (const auto &[alias, dir] : aliases) {
        if (!session.isAliasDefined(alias)) {
            if (Status s = session.defineConfigAlias(alias, {u"PATH="_s + dir}); !s)
                return s;
        }
    }
    return {};
}

// Brings one database up to the declared tables and can be repeated: existing tables keep their
// rows and gain only the indexes they lack. `label` is just the location shown in the report.
Status Installer::createTables(Connection &c, int db, const QString &label)
{
    // An existing store is brought to this program's version first (one a newer program wrote
    // is refused); whatever tables and indexes it lacks after that are added below.
    if (Status s = data::upgradeStore(c, Db(db), [this](const QString &what) { say(what); }); !s)
        return s;
    int created = 0;
    int indexes = 0;
    const QList<engine::TableDef> &defs = data::tablesOf(Db(db));
    for (const engine::TableDef &def : defs) {
        // Only a table that was already there goes on to the index comparison; a new one is made
        // from the complete definition.
        if (!c.tableExists(def.name)) {
            if (Status s = c.createTable(def); !s)
                return Status::failure(QStringLiteral("Таблица %1: %2").arg(def.name, s.error()));
            ++created;
            continue;
        }
        auto stored = c.tableDef(def.name);
        if (!stored)
            return Status::failure(stored.error());
        // Index names are compared in lower case, so a name stored with other letter case is not
        // created a second time.
        QSet<QString> have;
        for (const engine::IndexDef &ix : stored->indexes)
            have.insert(ix.name.toLower());
        for (const engine::IndexDef &ix : def.indexes) {
            if (have.contains(ix.name.toLower()))
                continue;
            if (Status s = c.createIndex(stored->name, ix); !s)
                return s;
            ++indexes;
        }
    }
    if (Status s =
            data::SearchIndexes::build(c, Db(db), [this](const QString &what) { say(what); });
        !s)
        return s;
    QString text = QStringLiteral("БД %1 (%2): создано таблиц %3 из %4")
                       .arg(data::dbName(Db(db)), label)
                       .arg(created)
                       .arg(defs.size());
    if (indexes > 0)
        text += QStringLiteral(", добавлено индексов %1").arg(indexes);
    say(text);
    // The version is written last, so a failure among the tables or indexes does not mark the
    // store as complete for this program's version.
    return engine::setStoredSchemaVersion(c, data::kSchemaVersion);
}

Status Installer::writeRegistry(const QString &catalogueAdminPassword)
{
    auto key = SettingsStore::instance().openKey(kInstallKey, true);
    if (!key.isValid())
        return Status::failure(u"Не удается открыть раздел реестра "_s + kInstallKey);
    // A hash from an earlier run stays, and the password passed in is then not used. Returning
    // before the next step also means that no password is made up and shown that would not work.
    if (key.valueExists(u"CatalogueAdminHash"_s))
        return {};
    QString password = catalogueAdminPassword;
    if (password.isEmpty()) {
        // Remembered in plain form for run to show at the end; the registry gets the hash.
        password = madeUpPassword();
        m_madeUpCataloguePassword = password;
    }
    const QString hash = platform::PasswordHash::hash(password);
    if (hash.isEmpty() || !key.writeString(u"CatalogueAdminHash"_s, hash))
        return Status::failure(u"Не удается сохранить пароль администратора каталога"_s);
    return {};
}

QString Installer::madeUpPassword()
{
    // Letters and digits that cannot be mistaken for one another when read off a screen.
    static const QString alphabet = u"abcdefghjkmnpqrstuvwxyz23456789"_s;
    QString out;
    // Eight draws from the operating system's generator over 31 characters give about 850 billion
    // combinations. bounded excludes its upper limit, so the index stays within 0 to 30. The
    // catalogue and supervisor passwords come from here; the administrator's is a number and is
    // made in createAdministrator.
    for (int i = 0; i < 8; ++i)
        out += alphabet.at(int(QRandomGenerator::system()->bounded(alphabet.size())));
    return out;
}

Status Installer::setSupervisorPassword()
{
    // Every seller's numbering row that has no password yet gets one; rows an older
    // installation protected keep theirs.
    Connection &c = *m_db->vado;
    // Used by both the count and the update, so they speak of the same rows. COALESCE makes a null
    // column count as empty, and a row with either column filled is treated as protected.
    const QString empty = u"COALESCE(Parol,'')='' AND COALESCE(ParolHash,'')=''"_s;
    auto missing = c.scalar(u"SELECT COUNT(*) FROM \"system\" WHERE "_s + empty);
    if (!missing)
        return Status::failure(missing.error());
    // When all rows are protected, a supervisor password given in the options is not applied.
    if (missing->toInt() == 0)
        return {};
    QString password = m_options.supervisorPassword;
    if (password.isEmpty()) {
        password = madeUpPassword();
        m_madeUpSupervisorPassword = password;
    }
    // One hash goes into all the unprotected rows, so those sellers start with the same password.
    const QString hash = platform::PasswordHash::hash(password);
    if (hash.isEmpty())
        return Status::failure(u"Не удается вычислить хеш пароля супервизора"_s);
    auto n = c.write(u"UPDATE \"system\" SET ParolHash=? WHERE "_s + empty, {hash});
    return Status::from(n);
}

Status Installer::fillReferenceLists()
{
    Databases &d = *m_db;
    ChunkedTransaction tx(*d.vado, 1000);
    if (!tx.status())
        return tx.status();
    // Fills a table only when it has no rows at all, so a list the users have edited is not mixed
    // with the standard one. Column i of each row goes to fields[i], so both must be in the same
    // order; a missing value is written as null.
    const auto fill = [&](const QString &table, const QList<QVariantList> &rows,
                          const QStringList &fields) -> Status {
        if (!isEmpty(*d.vado, table))
            return {};
        RowInserter ins(*d.vado, *data::findTable(Db::Vado, table));
        for (const QVariantList &row : rows) {
            for (int i = 0; i < fields.size(); ++i)
                ins.set(fields[i], row.value(i));
            if (auto r = ins.insert(); !r)
                return Status::failure(r.error());
        }
        return {};
    };
    Status s = fill(u"CI"_s, {{u"шт"_s}, {u"кг"_s}, {u"л"_s}, {u"м"_s}, {u"упак"_s}}, {u"Name"_s});
    if (s)
        s = fill(u"NDS"_s, {{0.0}, {10.0}, {20.0}}, {u"NDS"_s});
    // The mark "T" is on the method whose sales carry the sales tax inside the price (cash).
    if (s)
        s = fill(u"Met"_s,
                 {{u"Наличные"_s, u"T"_s},
                  {u"Безналичный расчет"_s, QString()},
                  {u"Банковская карта"_s, QString()},
                  {u"Взаимозачет"_s, QString()}},
                 {u"Name"_s, u"M"_s});
    if (s)
        s = fill(u"S_Tip"_s,
                 {{u"ООО"_s, u"Общество с ограниченной ответственностью"_s},
                  {u"ЗАО"_s, u"Закрытое акционерное общество"_s},
                  {u"ОАО"_s, u"Открытое акционерное общество"_s},
                  {u"ИП"_s, u"Индивидуальный предприниматель"_s},
                  {u"ПАО"_s, u"Публичное акционерное общество"_s},
                  {u"АО"_s, u"Акционерное общество"_s}},
                 {u"Name_Smoll"_s, u"Name_Large"_s});
    // The catalogue already has its rows here, because prepareDatabases ran first. The order of
    // the SELECT's columns has to match the field list given to fill below.
    if (s && isEmpty(*d.vado, u"Box"_s)) {
        // The reference directory's warehouse list repeats the catalogue.
        auto rows = d.catalogue->select(u"SELECT Name, Adres, Dir, IP FROM BOX ORDER BY Kod"_s);
        if (!rows)
            return Status::failure(rows.error());
        s = fill(u"Box"_s, *rows, {u"Name"_s, u"Adres"_s, u"Dir"_s, u"IP"_s});
    }
    // The same condition by which run decides to call fillSample; the two must change together, or
    // the "system" table could be left without a row.
    const bool sample = m_options.demo || m_options.size == InstallOptions::Size::Large;
    if (s && !sample)
        // Numbering of the first seller, whom the operator enters at the first login.
        s = fill(u"system"_s, {{1.0}}, {u"KOdProdavca"_s});
    if (!s)
        return s;
    // The reference database is committed before the access database is touched, as they are
    // separate stores. If the second part fails, a later run skips the filled lists and comes back
    // to the empty PassMod.
    if (Status f = tx.finish(); !f)
        return f;

    // The two access positions the program checks: login and the system settings.
    if (isEmpty(*d.account, u"PassMod"_s)) {
        engine::Transaction atx(*d.account);
        RowInserter mod(*d.account, *data::findTable(Db::Account, u"PassMod"_s));
        for (const auto &[n, text] :
             QList<QPair<int, QString>>{{1, u"Вход в систему"_s}, {255, u"Настройки системы"_s}}) {
            mod.set(names::field::PassMod::NumMod, n);
            mod.set(names::field::PassMod::PS, text);
            if (auto r = mod.insert(); !r)
                return Status::failure(r.error());
        }
        return atx.commit();
    }
    return {};
}

Status Installer::createAdministrator()
{
    Connection &c = *m_db->account;
    if (!isEmpty(c, u"User"_s)) {
        // The sample's documents need a user to belong to, so the lowest existing Kod is taken, or
        // 1 if it cannot be read. m_adminName stays empty, and run then reports no new
        // administrator.
        auto kod = c.scalar(u"SELECT MIN(Kod) FROM \"User\""_s);
        m_adminKod = kod && kod->isValid() ? kod->toInt() : 1;
        say(u"Пользователи уже есть, администратор не создан."_s);
        return {};
    }
    QString password = m_options.adminPassword;
    if (password.isEmpty()) {
        // The upper limit is excluded, so the number lies between 100000 and 999999: six digits
        // without a leading zero, as isShortestNumber asks of a password given by the operator.
        password = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
        m_madeUpPassword = password;
    }
    const QString hash = platform::PasswordHash::hash(password);
    if (hash.isEmpty())
        return Status::failure(u"Не удается вычислить хеш пароля администратора"_s);

    // On the server the administrator is a role of the server too, made with the row.
    engine::Transaction tx(c);
    RowInserter user(c, *data::findTable(Db::Account, u"User"_s));
    user.set(names::field::User::Name, kAdminName);
    user.set(names::field::User::KodModule, QVariant()); // the password lives only as its hash
    user.set(names::field::User::KodModuleHash, hash);
    user.set(names::field::User::XFile, QString(255, u'1'));
    user.set(names::field::User::Tip, 1);
    user.set(names::field::User::Date_Open, QDate(2000, 1, 1));
    user.set(names::field::User::Date_Close, QDate(2100, 1, 1));
    user.set(names::field::User::Time_Open, QTime(0, 0, 0));
    user.set(names::field::User::Time_Close, QTime(23, 59, 59));
    auto r = user.insert();
    if (!r)
        return Status::failure(r.error());
    // The role needs the new row's Kod, so it is made after the insert, and before the commit so
    // that a failed role returns without committing the user. It takes the password itself, not
    // the hash.
    if (admin::ServerRoles::applies(c)) {
        admin::ServerRoles roles(c);
        if (Status s = roles.create(int(*r), password); !s)
            return s;
    }
    if (Status s = tx.commit(); !s)
        return s;
    // Set only after the commit, so run does not announce an administrator that was not stored.
    m_adminKod = int(*r);
    m_adminName = kAdminName;
    return {};
}

Status Installer::fillSample()
{
    Databases &d = *m_db;
    // One filled table among these is enough to leave the sample out, so made-up documents do not
    // mix with real ones. That counts as success, and run goes on with its remaining steps.
    const QList<QPair<Connection *, QString>> mustBeEmpty{
        {d.vado.get(), u"REKVIZ"_s},   {d.vado.get(), u"Klient_"_s}, {d.vado.get(), u"Karteg"_s},
        {d.vado.get(), u"Tovar"_s},    {d.vespera.get(), u"Dok"_s},  {d.vespera.get(), u"Karta"_s},
        {d.vespera.get(), u"Naklad"_s}};
    for (const auto &[conn, table] : mustBeEmpty) {
        if (!isEmpty(*conn, table)) {
            say(QStringLiteral("Пример фирмы не добавлен: таблица %1 уже заполнена.").arg(table));
            return {};
        }
    }

    const bool large = m_options.size == InstallOptions::Size::Large;
    const double k = m_options.scale;
    // Rounds to the nearest whole number. A scale of 0.01 gives 1000 goods, 3000 cards, 120
    // receipts, 2000 invoices and 20000 lines. At very small scales a count can round to 0, so
    // goods, cards and receipts are held at 1 or more.
    const auto scaled = [k](double n) { return int(std::llround(n * k)); };
    QElapsedTimer timer;
    timer.start();

    auto firm = DemoFirm::fill(*d.vado, *d.buh, *d.account, large ? scaled(3000) : 0);
    if (!firm)
        return Status::failure(firm.error());

    const QDate today = QDate::currentDate();
    StockPlan plan;
    QList<GoodsItem> goods;
    if (large) {
        goods = GoodsCatalogue::large(std::max(1, scaled(100000)), 5);
        plan.cards = std::max(1, scaled(300000));
        plan.receipts = std::max(1, plan.cards / 25);
        plan.invoices = scaled(200000);
        plan.lines = scaled(2000000);
        plan.accounts = scaled(20000);
        plan.first = today.addYears(-5);
        say(QStringLiteral("Большая база: товаров %1, карточек %2, накладных %3, строк %4")
                .arg(goods.size())
                .arg(plan.cards)
                .arg(plan.invoices)
                .arg(plan.lines));
    } else {
        // The small sample has 30 more cards than goods and plans 240 lines on 40 invoices, six on
        // average; the large one plans ten.
        goods = GoodsCatalogue::standard();
        plan.cards = int(goods.size()) + 30;
        plan.receipts = 12;
        plan.invoices = 40;
        plan.lines = 240;
        plan.accounts = 0;
        plan.first = today.addDays(-90);
    }
    plan.last = today;
    // The seed is fixed for each size and does not come from the clock, but the dates still move
    // with the day of the run.
    plan.seed = large ? 2000 : 1000;

    StockGenerator gen(plan, goods, *firm, m_adminKod);
    gen.setProgress([this](const QString &line) { say(line); });
    if (Status s = gen.run(*d.vado, *d.vespera); !s)
        return s;
    const auto &n = gen.counts();
    // Each arg fills the lowest-numbered marker left, not the next one in the text. The elapsed
    // time therefore comes before the accounts below, although %10 stands before %9 here.
    say(QStringLiteral("Пример фирмы: продавцов %1, клиентов %2, товаров %3, приходов %4, "
                       "карточек %5, накладных %6, строк %7, оплат %8, счетов %10 (%9 с)")
            .arg(firm->sellers.size())
            .arg(firm->customers.size() + firm->suppliers.size() + 1)
            .arg(n.goods)
            .arg(n.receipts)
            .arg(n.cards)
            .arg(n.invoices)
            .arg(n.lines)
            .arg(n.payments)
            .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
            .arg(n.accounts));
    return {};
}

} // namespace kestrel::setup
