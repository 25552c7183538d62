/*
 * Installs into a throwaway data root, either through an Installer object in this process or
 * through the built setup tool in a child process, and then reads back what was left in the
 * stores, the settings and the file modes. The root comes from the KESTREL_ROOT environment
 * variable, which init() sets before a test touches anything. install() keeps the latest Installer
 * in m_installer and gathers its printed lines in m_output, while db() and scalar() query the
 * stores it made. Connections live in the process-wide Session, so a test that compares files or
 * installs again first resets the installer and calls closeUnused(). Refused runs are judged by
 * comparing snapshot() before and after, and generated trade data by the SQL checks in
 * stockProblem().
 */
#include "setup/installer.h"

#include "data/schemaupgrades.h"
#include "data/tables.h"
#include "engine/session.h"
#include "platform/passwordhash.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QProcess>

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>
#include <sys/stat.h>

#include <memory>

using kestrel::Status;
using kestrel::data::Db;
using kestrel::engine::Connection;
using kestrel::engine::Session;
using kestrel::engine::TableDef;
using kestrel::platform::PasswordHash;
using kestrel::platform::Paths;
using kestrel::platform::SettingsStore;
using kestrel::setup::Installer;
using kestrel::setup::InstallOptions;

// Test data columns are stored as metatypes, which is how everyTableAndIndex() gets its Db from
// each row. The macro has to stand at global scope, hence its place before the anonymous
// namespace.
Q_DECLARE_METATYPE(kestrel::data::Db)

using namespace Qt::StringLiterals;

namespace {

// Registry-style keys the tests read: the first holds the reference directory in its value Edit1,
// the second the catalogue administrator's hash.
const QString kCatalogueKey = QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormBD");
const QString kInstallKey = QStringLiteral("Software\\Brindle\\Kestrel-2000+\\Install");

// The catalogue administrator's password of the shipped settings, read as the tool reads it:
// there is none, so that no two installations share one.
QString shippedPassword()
{
    // A missing file or key reads as an empty text as well, because QSettings then returns an
    // invalid QVariant.
    QSettings ini(QStringLiteral(KESTREL_INSTALL_CONFIG), QSettings::IniFormat);
    return ini.value(QStringLiteral("install/CatalogueAdminPassword")).toString();
}

// Masks with 07777 rather than 0777 so that the setgid bit stays visible: a shared directory shows
// as 02770. A failed stat gives -1, which equals no real mode and has the bits for others set, so
// the checks in filesAreNotWorldReadable() fail on it too.
int modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Gives the directory as the installer names it, in Windows form; db() passes it through
// Paths::map() to get the real place under the root. The switch has no default, so a compiler can
// warn when Db gains a value that is not handled here.
QString directoryOf(Db db)
{
    switch (db) {
    case Db::Catalogue:
        return Installer::catalogueDir();
    case Db::Vado:
        return Installer::referenceDir();
    case Db::Vespera:
        return Installer::workingDir();
    case Db::BuhBRD:
        return Installer::cashDir();
    case Db::Account:
        return Installer::accountsDir();
    }
    return {};
}

// The tolerance is relative to `a` but at least 1e-6: around 100000 a difference of 0.1 still
// passes, while below 1 the limit stays at 0.000001. This absorbs the rounding of sums that SQL
// and the installer add up in different orders.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a));
}

} // namespace

/// Installs into a private data root per test and reads back what the installation holds.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function and each data row, so rows
    // do not share a root. passwordsDifferPerInstallation() also calls the pair by hand to get a
    // second root within one row.
    void init();
    void cleanup();

    void everyTableAndIndex_data();
    void everyTableAndIndex();
    void catalogueHasTheFirstWarehouse();
    void registryValues();
    void passwordsDifferPerInstallation_data();
    void passwordsDifferPerInstallation();
    void filesAreNotWorldReadable();
    void catalogueAdminPasswordFromAnotherConfig();
    void configErrorsChangeNothing_data();
    void configErrorsChangeNothing();
    void madeUpAdministrator();
    void adminPasswordOption_data();
    void adminPasswordOption();
    void secondInstallRefusesAndChangesNothing();
    void forceOnlyAddsWhatIsMissing();
    void forceRefusesAStoreOfANewerProgram();
    void aStoreThatCannotBeMadeIsNamedNowhere();
    void forceRefusesToMoveTheStores();
    void referenceLists();
    void demoFirm();
    void demoIsConsistent();
    void largeAtTinyScaleIsConsistent();
    void commandLine();
    void passwordsOffTheCommandLine_data();
    void passwordsOffTheCommandLine();

private:
    // `keep` receives a pointer that m_installer still owns; it dangles after the next install()
    // or a reset of m_installer.
    Status install(InstallOptions options, Installer **keep = nullptr);
    // Null when the store cannot be opened.
    std::shared_ptr<Connection> db(Db db);
    QVariant scalar(Db db, const QString &sql, const QVariantList &params = {});
    // Maps each readable file's path under the root to the SHA-1 of its content.
    QMap<QString, QByteArray> snapshot() const;
    // The first inconsistency of the stock and sales tables, or an empty text.
    QString stockProblem();

    // Declared before the installer, so that on destruction the installer goes first and the
    // directory after it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<Installer> m_installer;
    // Grows over all install() calls of a test until init() or the test itself clears it.
    QStringList m_output;
};

void TestInstall::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Has to come before the first use of a path, a store or the settings in the test, since they
    // are all looked up under this root.
    qputenv("KESTREL_ROOT", m_root->path().toUtf8());
    m_output.clear();
}

void TestInstall::cleanup()
{
    // The order matters: the installer goes first in case it still holds connections, then the
    // session drops those nobody uses, and the directory with their files is deleted last.
    m_installer.reset();
    Session::instance().closeUnused();
    m_root.reset();
}

// Runs one installation and returns its status. The options are taken by value because a missing
// config file name is filled in here.
Status TestInstall::install(InstallOptions options, Installer **keep)
{
    // A test that names its own config file keeps it; the others run with the shipped settings.
    if (options.configFile.isEmpty())
        options.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    // Destroys the installer of an earlier run in the same test, along with the passwords it can
    // tell.
    m_installer = std::make_unique<Installer>(options);
    m_installer->setOutput([this](const QString &line) { m_output << line; });
    if (keep)
        *keep = m_installer.get();
    // The installer outlives the run on purpose: the made-up passwords, the administrator's name
    // and refusedExisting() are read from it afterwards.
    return m_installer->run();
}

// Turns a failed connection into a null pointer and drops the error text, so a caller that expects
// trouble has to test the pointer before using it.
std::shared_ptr<Connection> TestInstall::db(Db which)
{
    auto c = Session::instance().connection(Paths::map(directoryOf(which)));
    return c ? *c : nullptr;
}

// A store that does not open and a query that fails both give an invalid QVariant, which toInt()
// reads as 0 and toString() as an empty text. Use db() and select() where a failure has to be told
// apart from a real zero.
QVariant TestInstall::scalar(Db which, const QString &sql, const QVariantList &params)
{
    auto c = db(which);
    if (!c)
        return {};
    auto v = c->scalar(sql, params);
    return v ? *v : QVariant();
}

// Comparing two of these maps shows added, removed and changed files alike, since both the set of
// paths and the hashes have to match. Empty directories and file times are not part of it.
QMap<QString, QByteArray> TestInstall::snapshot() const
{
    QMap<QString, QByteArray> files;
    // Hidden files are asked for explicitly, as the iterator leaves them out by default.
    QDirIterator it(m_root->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(f.fileName(),
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

void TestInstall::everyTableAndIndex_data()
{
    QTest::addColumn<Db>("db");
    // One row per store, so each gets its own fresh installation and a failure names the store.
    for (Db d : {Db::Catalogue, Db::Vado, Db::Vespera, Db::BuhBRD, Db::Account})
        QTest::newRow(qPrintable(kestrel::data::dbName(d))) << d;
}

// Compares the stored definitions with the schema the program declares in allTables(). Fields are
// compared by position, so their order counts as well as their name, type and size.
void TestInstall::everyTableAndIndex()
{
    QFETCH(Db, db);
    QVERIFY2(install({}), "installation failed");
    auto c = this->db(db);
    QVERIFY(c);
    int tables = 0;
    for (const auto &[owner, expected] : kestrel::data::allTables()) {
        // allTables() lists the tables of all stores together, each with its owner.
        if (owner != db)
            continue;
        ++tables;
        auto stored = c->tableDef(expected->name);
        QVERIFY2(stored, qPrintable(expected->name));
        QCOMPARE(stored->name, expected->name);
        QCOMPARE(stored->fields.size(), expected->fields.size());
        for (int i = 0; i < expected->fields.size(); ++i) {
            // Names the table and field in the failure message, because the loop alone would not
            // tell which one differs.
            const QString where = expected->name + u'.' + expected->fields[i].name;
            QVERIFY2(stored->fields[i].name == expected->fields[i].name, qPrintable(where));
            QVERIFY2(stored->fields[i].type == expected->fields[i].type, qPrintable(where));
            QVERIFY2(stored->fields[i].size == expected->fields[i].size, qPrintable(where));
        }
        QCOMPARE(stored->primaryKey, expected->primaryKey);
        QCOMPARE(stored->indexes.size(), expected->indexes.size());
        for (const auto &ix : expected->indexes) {
            // Indexes are looked up by name, as their order in the store carries no meaning; the
            // order of the fields within an index does, and is compared below.
            const auto found = std::find_if(stored->indexes.cbegin(), stored->indexes.cend(),
                                            [&](const auto &s) { return s.name == ix.name; });
            QVERIFY2(found != stored->indexes.cend(), qPrintable(expected->name + u'.' + ix.name));
            QCOMPARE(found->fields, ix.fields);
        }
    }
    // Guards against a store for which the loop above found nothing to compare.
    QVERIFY(tables > 0);
    // Every expected table was found above, so an equal count means the store holds no table
    // beyond those declared.
    QCOMPARE(c->tableNames().size(), tables);
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(),
             kestrel::data::kSchemaVersion);
}

// Dir holds the Windows-style text itself, not the mapped path under the root, so the expected
// value is the same on every run.
void TestInstall::catalogueHasTheFirstWarehouse()
{
    QVERIFY(install({}));
    auto box = db(Db::Catalogue)->select(QStringLiteral("SELECT Kod, Name, Dir FROM BOX"));
    QVERIFY(box);
    QCOMPARE(box->size(), 1);
    QCOMPARE(box->at(0).value(0).toInt(), 1);
    QCOMPARE(box->at(0).value(1).toString(), QStringLiteral("Основной склад"));
    QCOMPARE(box->at(0).value(2).toString(), QStringLiteral("C:\\Dazud.Db\\Sklad1"));
    // The reference directory's warehouse list repeats it.
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT Dir FROM Box WHERE Kod=1")).toString(),
             QStringLiteral("C:\\Dazud.Db\\Sklad1"));
}

void TestInstall::registryValues()
{
    QVERIFY(install({}));
    auto &store = SettingsStore::instance();
    QCOMPARE(store.openKey(kCatalogueKey, false).readString(QStringLiteral("Edit1")),
             QStringLiteral("C:\\Dazud.Db\\Db"));
    // An alias keeps its directory as a PATH= parameter, and the list must hold nothing else.
    QCOMPARE(Session::instance().aliasParams(QStringLiteral("BuhBRD")),
             QStringList{QStringLiteral("PATH=C:\\Dazud.Db\\BuhBRD")});
    QCOMPARE(Session::instance().aliasParams(QStringLiteral("Account")),
             QStringList{QStringLiteral("PATH=C:\\Dazud.Db\\Account")});

    const QString hash =
        store.openKey(kInstallKey, false).readString(QStringLiteral("CatalogueAdminHash"));
    QVERIFY(PasswordHash::isHash(hash));
    // The shipped settings give no password, which is the case in which the installer has to make
    // one up.
    QVERIFY(shippedPassword().isEmpty());
    // The installer object is the place to ask for the clear password, as the settings keep its
    // hash.
    const QString password = m_installer->madeUpCataloguePassword();
    QCOMPARE(password.size(), 8);
    QVERIFY(PasswordHash::verify(password, hash));
    // A longer text that begins with the right password must fail too, so a comparison of prefixes
    // would be noticed.
    QVERIFY(!PasswordHash::verify(password + u'x', hash));

    // Reads the settings file as raw text, past the settings store, to see that the clear password
    // was written under no key at all.
    QFile ini(store.filePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(ini.readAll()).contains(password));
    // Printed once, in its own line.
    QCOMPARE(m_output.filter(password),
             QStringList{QStringLiteral("Администратор каталога, пароль: ") + password});
}

// An empty text asks the installer to make the password up; any other text is passed on as given.
void TestInstall::passwordsDifferPerInstallation_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("supervisor");
    QTest::newRow("both made up") << QString() << QString();
    QTest::newRow("both given") << "Kat-77"
                                << "Шеф1";
}

// Installs twice into separate roots and compares the passwords of the two runs. The second run
// installs the sample firm too, so that the supervisor's password is checked on more than one
// numbering row.
void TestInstall::passwordsDifferPerInstallation()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, supervisor);
    QStringList catalogues, supervisors;
    for (int run = 0; run < 2; ++run) {
        // QtTest's own init() has already run once, so the root is torn down and made anew before
        // each installation; otherwise the second run would meet the first one's stores.
        cleanup();
        init();
        InstallOptions o;
        o.demo = run == 1; // one numbering row per seller
        o.cataloguePassword = catalogue;
        o.supervisorPassword = supervisor;
        QVERIFY(install(o));
        // A made-up password has to be fetched here, within the loop, because the next round's
        // cleanup() destroys the installer that knows it.
        const QString c = catalogue.isEmpty() ? m_installer->madeUpCataloguePassword() : catalogue;
        const QString p =
            supervisor.isEmpty() ? m_installer->madeUpSupervisorPassword() : supervisor;
        QVERIFY(!c.isEmpty() && !p.isEmpty());
        QVERIFY(PasswordHash::verify(c, SettingsStore::instance()
                                            .openKey(kInstallKey, false)
                                            .readString(QStringLiteral("CatalogueAdminHash"))));
        // Every seller's numbering row is guarded, by its hash only.
        auto rows = db(Db::Vado)->select(QStringLiteral("SELECT Parol, ParolHash FROM \"system\""));
        QVERIFY(rows && !rows->isEmpty());
        for (const auto &r : *rows) {
            // The clear-text column has to stay empty, with the hash beside it carrying the
            // password.
            QVERIFY(r.value(0).toString().isEmpty());
            QVERIFY(PasswordHash::verify(p, r.value(1).toString()));
        }
        // The supervisor's line appears exactly once when the password was made up and not at all
        // when the caller supplied it.
        QCOMPARE(m_output.filter(QStringLiteral("Пароль супервизора")).size(),
                 supervisor.isEmpty() ? 1 : 0);
        catalogues << c;
        supervisors << p;
    }
    // Given passwords are the same in both runs by design, so just the made-up ones have to
    // differ.
    if (catalogue.isEmpty())
        QVERIFY(catalogues[0] != catalogues[1]);
    if (supervisor.isEmpty())
        QVERIFY(supervisors[0] != supervisors[1]);
}

// Checks the modes of everything the tool creates. With the umask at 0 nothing is masked away, so
// the modes found are those the tool asks for itself.
void TestInstall::filesAreNotWorldReadable()
{
    // The tool itself, as a user runs it, with a permissive shell.
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A subdirectory that does not exist yet, so that the tool creates the root too; the temporary
    // directory already has its own restrictive mode.
    env.insert(QStringLiteral("KESTREL_ROOT"), m_root->path() + QStringLiteral("/root"));
    tool.setProcessEnvironment(env);
    // A child process inherits the umask at its start. It is put back right after start(), because
    // it applies to this whole test process.
    const mode_t old = ::umask(0);
    tool.start(QStringLiteral(KESTREL_SETUP_TOOL), {});
    ::umask(old);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QString root = m_root->path() + QStringLiteral("/root");
    // The settings file holds password hashes and is for its owner alone, tighter than the stores,
    // which the group may read and write.
    QCOMPARE(modeOf(root + QStringLiteral("/registry.ini")), 0600);
    // The iterator returns what lies below the root, not the root directory itself.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int stores = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const int mode = modeOf(path);
        QVERIFY2((mode & 07) == 0, qPrintable(path)); // nothing for others
        // The setgid bit makes new files take the directory's group, so that members of the group
        // can share the stores whoever creates a file.
        if (it.fileInfo().isDir())
            QCOMPARE(mode, 02770);
        else if (path.endsWith(QStringLiteral(".sqlite")) ||
                 path.endsWith(QStringLiteral(".lock"))) {
            QCOMPARE(mode, 0660);
            ++stores;
        }
    }
    // Keeps the test from passing on an empty tree, where the loop would have had nothing to
    // check.
    QVERIFY(stores >= 5);
}

// A password given in a config file of the caller's choice replaces the made-up one.
void TestInstall::catalogueAdminPasswordFromAnotherConfig()
{
    const QString file = m_root->filePath(QStringLiteral("other.ini"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The section and key together form the name install/CatalogueAdminPassword that
        // shippedPassword() reads as well. The enclosing block closes the file, and so flushes it,
        // before the installer opens it.
        f.write("[install]\nCatalogueAdminPassword=Sklad-2024!\n");
    }
    InstallOptions o;
    o.configFile = file;
    QVERIFY(install(o));
    const QString hash = SettingsStore::instance()
                             .openKey(kInstallKey, false)
                             .readString(QStringLiteral("CatalogueAdminHash"));
    QVERIFY(PasswordHash::verify(QStringLiteral("Sklad-2024!"), hash));
    // The shipped password is empty, so this also shows that an empty text does not pass for the
    // one that was set.
    QVERIFY(!PasswordHash::verify(shippedPassword(), hash));
}

void TestInstall::configErrorsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("no file") << QByteArray();
    // The quotes belong to the ini syntax; the value itself is the three characters a, blank, b.
    QTest::newRow("blank inside") << QByteArray("[install]\nCatalogueAdminPassword=\"a b\"\n");
    QTest::newRow("not ascii") << QByteArray("[install]\nCatalogueAdminPassword=пароль\n");
}

// A bad config file has to stop the run before the first write, with an error text to show.
void TestInstall::configErrorsChangeNothing()
{
    QFETCH(QByteArray, content);
    const QString file = m_root->filePath(QStringLiteral("install.ini"));
    // For the row without content the file is not created, so the installer gets a name that leads
    // nowhere.
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Taken after the config file is written, since that file lies under the same root and would
    // otherwise count as a change.
    const auto before = snapshot();
    InstallOptions o;
    o.configFile = file;
    const Status s = install(o);
    QVERIFY(!s);
    QVERIFY(!s.error().isEmpty());
    QCOMPARE(snapshot(), before);
}

// Follows the made-up password from the printed line through the installer object to the stored
// hash, then checks the defaults of the single user row.
void TestInstall::madeUpAdministrator()
{
    QVERIFY(install({}));
    // Anchored at both ends, so the line must hold nothing besides the name and the digits.
    static const QRegularExpression line(
        QStringLiteral("^Администратор: Администратор, пароль: (\\d+)$"));
    QString password;
    for (const QString &l : std::as_const(m_output)) {
        if (const auto m = line.match(l); m.hasMatch())
            password = m.captured(1);
    }
    QCOMPARE(password.size(), 6);
    // Six digits without a leading zero, that is 100000 to 999999. The option for a given password
    // refuses leading zeros as well.
    QVERIFY(password.at(0) != u'0');
    QCOMPARE(m_installer->madeUpAdminPassword(), password);

    auto rows =
        db(Db::Account)
            ->select(QStringLiteral(
                "SELECT Name, KodModule, KodModuleHash, XFile, Date_Open, Date_Close, Time_Open, "
                "Time_Close FROM \"User\""));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    const QVariantList u = rows->first();
    QCOMPARE(u.value(0).toString(), QStringLiteral("Администратор"));
    // The old clear-text column stays null; the hash in the next column is what verifies.
    QVERIFY(u.value(1).isNull());
    QVERIFY(PasswordHash::verify(password, u.value(2).toString()));
    // As a number 0123456 equals 123456, so this shows that the text is verified and not its
    // numeric value.
    QVERIFY(!PasswordHash::verify(QStringLiteral("0") + password, u.value(2).toString()));
    QCOMPARE(u.value(3).toString(), QString(255, u'1'));
    QCOMPARE(u.value(4).toString(), QStringLiteral("2000-01-01"));
    QCOMPARE(u.value(5).toString(), QStringLiteral("2100-01-01"));
    // Parsed rather than compared as text, so the check does not depend on whether the store
    // writes milliseconds.
    QCOMPARE(QTime::fromString(u.value(6).toString(), Qt::ISODateWithMs), QTime(0, 0, 0));
    QCOMPARE(QTime::fromString(u.value(7).toString(), Qt::ISODateWithMs), QTime(23, 59, 59));
}

// Accepted are whole numbers in plain digits. A leading zero is refused, yet 0 by itself is fine,
// and a number of sixteen digits is too long.
void TestInstall::adminPasswordOption_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("short number") << QStringLiteral("4711") << true;
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("leading zero") << QStringLiteral("04711") << false;
    QTest::newRow("letters") << QStringLiteral("12a") << false;
    QTest::newRow("negative") << QStringLiteral("-5") << false;
    QTest::newRow("fraction") << QStringLiteral("1.5") << false;
    QTest::newRow("too long") << QStringLiteral("1234567890123456") << false;
}

void TestInstall::adminPasswordOption()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    InstallOptions o;
    o.adminPassword = password;
    // Taken on the still empty root, so a refused password must leave no file behind, not even a
    // settings file.
    const auto before = snapshot();
    const Status s = install(o);
    QCOMPARE(bool(s), accepted);
    if (!accepted) {
        QCOMPARE(snapshot(), before);
        return;
    }
    QVERIFY(m_installer->madeUpAdminPassword().isEmpty());
    // The administrator's own is not printed (the made-up catalogue one is).
    for (const QString &line : std::as_const(m_output))
        QVERIFY2(!line.startsWith(u"Администратор:") || !line.contains(u"пароль"),
                 qPrintable(line));
    const QString hash =
        scalar(Db::Account, QStringLiteral("SELECT KodModuleHash FROM \"User\"")).toString();
    QVERIFY(PasswordHash::verify(password, hash));
}

// Without force, a second run over an existing installation must fail and leave every file's
// content as it was.
void TestInstall::secondInstallRefusesAndChangesNothing()
{
    QVERIFY(install({}));
    // Connections are closed before the snapshot, since an open SQLite store may keep journal
    // files beside it that would show up as a difference.
    Session::instance().closeUnused();
    m_installer.reset();
    const auto before = snapshot();
    InstallOptions again;
    // Asks for the sample firm, so that a run that wrongly went ahead would have plenty to write.
    again.demo = true;
    Installer *second = nullptr;
    const Status s = install(again, &second);
    QVERIFY(!s);
    // Read before m_installer is reset below, because `second` points to the same object.
    QVERIFY(second->refusedExisting());
    QVERIFY(s.error().contains(QStringLiteral("уже существует")));
    m_installer.reset();
    Session::instance().closeUnused();
    QCOMPARE(snapshot(), before);
}

// Damages a sample installation by dropping one table and one index, then installs with force. The
// missing parts must come back while the rows and passwords already there stay as they were.
void TestInstall::forceOnlyAddsWhatIsMissing()
{
    InstallOptions demo;
    demo.demo = true;
    QVERIFY(install(demo));
    const QString hash = SettingsStore::instance()
                             .openKey(kInstallKey, false)
                             .readString(QStringLiteral("CatalogueAdminHash"));
    const QString userHash =
        scalar(Db::Account, QStringLiteral("SELECT KodModuleHash FROM \"User\"")).toString();
    const qint64 invoices =
        scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Naklad")).toLongLong();
    QVERIFY(db(Db::Vespera)->dropTable(QStringLiteral("OstatDay")));
    // In the store an index carries its table's name in front, as in Naklad.KodKlient; tableDef()
    // reports it as plain KodKlient, which is what the check below looks for.
    QVERIFY(db(Db::Vespera)->exec(QStringLiteral("DROP INDEX \"Naklad.KodKlient\"")));
    // The index was dropped by raw SQL, so the connection is told to forget the table definitions
    // it may have read before.
    db(Db::Vespera)->invalidateSchema();
    m_installer.reset();
    Session::instance().closeUnused();

    InstallOptions force = demo;
    force.force = true;
    QVERIFY(install(force));
    // No administrator's name means that this run created no user; the one from the first run is
    // kept.
    QVERIFY(m_installer->adminName().isEmpty());
    auto vespera = db(Db::Vespera);
    QVERIFY(vespera->tableExists(QStringLiteral("OstatDay")));
    auto naklad = vespera->tableDef(QStringLiteral("Naklad"));
    QVERIFY(naklad);
    QVERIFY(std::any_of(naklad->indexes.cbegin(), naklad->indexes.cend(),
                        [](const auto &ix) { return ix.name == u"KodKlient"; }));
    // The counts from here on show that the starting rows were not inserted a second time, and the
    // hashes that no password was replaced.
    QCOMPARE(scalar(Db::Catalogue, QStringLiteral("SELECT COUNT(*) FROM BOX")).toInt(), 1);
    QCOMPARE(scalar(Db::Account, QStringLiteral("SELECT COUNT(*) FROM \"User\"")).toInt(), 1);
    QCOMPARE(scalar(Db::Account, QStringLiteral("SELECT KodModuleHash FROM \"User\"")).toString(),
             userHash);
    QCOMPARE(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Naklad")).toLongLong(),
             invoices);
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM CI")).toInt(), 5);
    QCOMPARE(SettingsStore::instance()
                 .openKey(kInstallKey, false)
                 .readString(QStringLiteral("CatalogueAdminHash")),
             hash);
}

void TestInstall::forceRefusesAStoreOfANewerProgram()
{
    QVERIFY(install({}));
    const int newer = kestrel::data::kSchemaVersion + 1;
    QVERIFY(db(Db::Vado)->exec(QStringLiteral("PRAGMA user_version = %1").arg(newer)));
    m_installer.reset();
    Session::instance().closeUnused();

    InstallOptions force;
    force.force = true;
    const Status s = install(force);
    QVERIFY(!s);
    QVERIFY2(s.error().contains(QStringLiteral("записана более новой версией программы")),
             qPrintable(s.error()));
    // The number must still be the higher one; lowering it would make the newer store look like
    // one of this version.
    QCOMPARE(scalar(Db::Vado, QStringLiteral("PRAGMA user_version")).toInt(), newer);
}

namespace {
// A server location nothing listens on: opening it fails at once.
const QString kUnreachableStore = QStringLiteral("postgresql://127.0.0.1:1/firm");

// The alias's first parameter with its PATH= prefix, or an empty text when the alias has none.
QString aliasPath(const QString &alias)
{
    return Session::instance().aliasParams(alias).value(0);
}
} // namespace

// The first run cannot reach its store and fails. It must leave neither a catalogue file nor a
// setting or alias that points to the store, or later runs would follow them.
void TestInstall::aStoreThatCannotBeMadeIsNamedNowhere()
{
    InstallOptions a;
    a.store = kUnreachableStore;
    QVERIFY(!install(a));
    QVERIFY(!m_output.contains(u"Установка завершена."_s));
    m_installer.reset();
    Session::instance().closeUnused();
    const QString catalogue = QDir(Paths::map(Installer::catalogueDir()))
                                  .filePath(QString::fromLatin1(Connection::StoreFileName));
    QVERIFY(!QFileInfo::exists(catalogue));
    QVERIFY(!SettingsStore::instance().openKey(kCatalogueKey, false).valueExists(u"Edit1"_s));
    QVERIFY(!Session::instance().isAliasDefined(u"BuhBRD"_s));
    QVERIFY(!Session::instance().isAliasDefined(u"Account"_s));

    // The run that follows, forced or not, points everything at its own store.
    m_output.clear();
    InstallOptions b;
    // Force finds nothing to complete here, so the run has to do all the work of a first
    // installation, including the one user counted below.
    b.force = true;
    QVERIFY(install(b));
    QVERIFY(m_output.contains(u"Установка завершена."_s));
    QCOMPARE(scalar(Db::Catalogue, u"SELECT Dir FROM BOX"_s).toString(), Installer::workingDir());
    QCOMPARE(SettingsStore::instance().openKey(kCatalogueKey, false).readString(u"Edit1"_s),
             Installer::referenceDir());
    QCOMPARE(aliasPath(u"BuhBRD"_s), u"PATH="_s + Installer::cashDir());
    QCOMPARE(aliasPath(u"Account"_s), u"PATH="_s + Installer::accountsDir());
    QCOMPARE(scalar(Db::Account, QStringLiteral("SELECT COUNT(*) FROM \"User\"")).toInt(), 1);
}

// Force with a different store location would leave the existing data behind, so it has to be
// refused, with a message that points to --copy-to.
void TestInstall::forceRefusesToMoveTheStores()
{
    QVERIFY(install({}));
    m_installer.reset();
    Session::instance().closeUnused();
    const auto before = snapshot();
    // The first installation has already printed the closing line that must be absent after the
    // second, so the output starts afresh.
    m_output.clear();
    InstallOptions elsewhere;
    elsewhere.force = true;
    elsewhere.store = kUnreachableStore;
    const Status s = install(elsewhere);
    QVERIFY(!s);
    QVERIFY2(s.error().contains(u"в другом месте"_s) && s.error().contains(u"--copy-to"_s),
             qPrintable(s.error()));
    QVERIFY(!m_output.contains(u"Установка завершена."_s));
    m_installer.reset();
    Session::instance().closeUnused();
    QCOMPARE(snapshot(), before);
    // Besides the unchanged files, the catalogue must still open at its old place; this reads it
    // after the snapshot so that opening it cannot disturb the comparison.
    QCOMPARE(scalar(Db::Catalogue, u"SELECT Dir FROM BOX"_s).toString(), Installer::workingDir());
}

void TestInstall::referenceLists()
{
    QVERIFY(install({}));
    // Collects a query's first column as text, in row order. A failed query gives an empty list,
    // which cannot match the non-empty lists expected here.
    const auto column = [this](const QString &sql) {
        QStringList out;
        auto rows = db(Db::Vado)->select(sql);
        if (rows) {
            for (const auto &r : *rows)
                out << r.value(0).toString();
        }
        return out;
    };
    QCOMPARE(column(QStringLiteral("SELECT Name FROM CI ORDER BY Kod")),
             (QStringList{u"шт"_s, u"кг"_s, u"л"_s, u"м"_s, u"упак"_s}));
    QCOMPARE(column(QStringLiteral("SELECT NDS FROM NDS ORDER BY Kod")),
             (QStringList{u"0"_s, u"10"_s, u"20"_s}));
    QCOMPARE(column(QStringLiteral("SELECT Name_Smoll FROM S_Tip ORDER BY Kod")),
             (QStringList{u"ООО"_s, u"ЗАО"_s, u"ОАО"_s, u"ИП"_s, u"ПАО"_s, u"АО"_s}));
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT Name FROM Met WHERE Kod=1")).toString(),
             QStringLiteral("Наличные"));
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT Name FROM Met WHERE Kod=2")).toString(),
             QStringLiteral("Безналичный расчет"));
    // Without the sample: no seller yet, the numbering row waits for the first one.
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM REKVIZ")).toInt(), 0);
    // The row already carries seller code 1 although REKVIZ has no seller yet.
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT KOdProdavca FROM \"system\"")).toInt(), 1);
    QCOMPARE(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Naklad")).toInt(), 0);
}

void TestInstall::demoFirm()
{
    InstallOptions o;
    o.demo = true;
    QVERIFY(install(o));
    // Counts just the sellers with a name, as a row with a blank NAME would not be a usable firm.
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM REKVIZ WHERE TRIM(NAME)<>''"))
                 .toInt(),
             2);
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM \"system\"")).toInt(), 2);
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM Klient_")).toInt(), 30);
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM Karteg")).toInt(), 12);
    const int goods = scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM Tovar")).toInt();
    QVERIFY2(goods >= 280 && goods <= 350, qPrintable(QString::number(goods)));
    // Every client with a kind of firm has a taxpayer number of the right length and, unless
    // a private entrepreneur, a registration reason code.
    auto clients =
        db(Db::Vado)->select(QStringLiteral("SELECT k.NAME, k.INN, k.KPP, t.Name_Smoll, k.BIK, "
                                            "k.RS FROM Klient_ k JOIN S_Tip t ON t.Kod=k.Tip"));
    QVERIFY(clients);
    // One fewer than the 30 clients counted above: the inner join leaves out the client whose Tip
    // matches no kind of firm.
    QCOMPARE(clients->size(), 29);
    for (const auto &c : *clients) {
        // A private entrepreneur has a taxpayer number of 12 digits and no reason code, a company
        // one of 10 digits with a reason code of 9.
        const bool ip = c.value(3).toString() == u"ИП";
        QVERIFY2(c.value(1).toString().size() == (ip ? 12 : 10), qPrintable(c.value(0).toString()));
        QCOMPARE(c.value(2).toString().size(), ip ? 0 : 9);
        QCOMPARE(c.value(4).toString().size(), 9);
        QCOMPARE(c.value(5).toString().size(), 20);
    }
    QVERIFY(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Naklad")).toInt() >= 10);
    QVERIFY(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM HistoryP")).toInt() >= 10);
    QVERIFY(
        scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Karta WHERE Rashod_Kol_SkladN2>0"))
            .toInt() > 0);
    // The numbering rows hold the last numbers the invoices used.
    auto numbering =
        db(Db::Vado)->select(QStringLiteral("SELECT KOdProdavca, N_po, N_SHET FROM \"system\""));
    QVERIFY(numbering);
    // Compares each seller's counters with the highest numbers among that seller's invoices.
    // COALESCE turns the NULL of a seller without invoices into 0, so that seller's counters must
    // be 0 as well.
    for (const auto &n : *numbering) {
        QCOMPARE(n.value(1).toDouble(),
                 scalar(Db::Vespera,
                        QStringLiteral(
                            "SELECT COALESCE(MAX(N_nakladnoi),0) FROM Naklad WHERE Kod_Prodavca=?"),
                        {n.value(0)})
                     .toDouble());
        QCOMPARE(n.value(2).toDouble(),
                 scalar(Db::Vespera,
                        QStringLiteral(
                            "SELECT COALESCE(MAX(N_SHET),0) FROM Naklad WHERE Kod_Prodavca=?"),
                        {n.value(0)})
                     .toDouble());
    }
}

// Runs a series of queries that each set two figures side by side which must agree, such as a
// total and the sum of its lines. It stops at the first disagreement and describes it with the
// code of the row.
QString TestInstall::stockProblem()
{
    auto v = db(Db::Vespera);
    if (!v)
        return QStringLiteral("no working database");
    QString problem;
    // Each query must return three columns in this order: the row's code, the figure found and the
    // figure expected. Once a problem is noted, later checks return at once, so the text names the
    // earliest one. A failed query counts as a problem too.
    const auto check = [&](const QString &what, const QString &sql) {
        if (!problem.isEmpty())
            return;
        auto rows = v->select(sql);
        if (!rows) {
            problem = what + u": "_s + rows.error();
            return;
        }
        for (const auto &r : *rows) {
            // A NULL from an outer join without a partner reads as 0, so a missing partner shows
            // as a difference whenever the other figure is not 0.
            if (!near(r.value(1).toDouble(), r.value(2).toDouble())) {
                problem = QStringLiteral("%1, code %2: %3 against %4")
                              .arg(what, r.value(0).toString(), r.value(1).toString(),
                                   r.value(2).toString());
                return;
            }
        }
    };
    // With 100 received and lines of 30 and 20, the two remainders together must give 50. COALESCE
    // covers a card that has sold nothing and so has no line to join.
    check(u"card remainder = received - sold"_s,
          u"SELECT k.Kod, k.Ostatok_Kol_SkladN1 + k.Ostatok_Kol_SkladN2, k.Kol_All - "
          u"COALESCE(s.Kol, 0) "
          u"FROM Karta k LEFT JOIN (SELECT Kod_Tovar, SUM(Kol) AS Kol FROM Rashod GROUP BY "
          u"Kod_Tovar) s "
          u"ON s.Kod_Tovar = k.Kod"_s);
    check(
        u"card written off = its lines"_s,
        u"SELECT k.Kod, k.Rashod_Kol_SkladN2, COALESCE(s.Kol, 0) FROM Karta k LEFT JOIN "
        u"(SELECT Kod_Tovar, SUM(Kol) AS Kol FROM Rashod GROUP BY Kod_Tovar) s ON s.Kod_Tovar = k.Kod"_s);
    // MIN with two arguments is SQLite's scalar form: a remainder of 5 gives 0 and passes, one of
    // -3 gives -3 and differs from the 0 beside it.
    check(u"card remainder not negative"_s,
          u"SELECT Kod, MIN(Ostatok_Kol_SkladN2, 0), 0 FROM Karta"_s);
    check(
        u"card = its lot"_s,
        u"SELECT k.Kod, k.Kol_All, l.Kol FROM Karta k LEFT JOIN Sklad l ON l.Kod = k.KodPrihoda"_s);
    // The expected figure is the constant 1, so each lot must be marked as moved.
    check(u"lot sent"_s, u"SELECT l.Kod, l.Move_, 1 FROM Sklad l"_s);
    check(
        u"lot = its receipt line"_s,
        u"SELECT l.Kod, l.Kol, d.Kol_All FROM Sklad l LEFT JOIN Detail d ON d.Kod = l.KodPrihoda"_s);
    // A sales line stores the lot's code itself besides the card's code, and the two paths to the
    // lot must lead to the same one.
    check(
        u"line's lot = its card's lot"_s,
        u"SELECT r.Kod, r.KodPrihoda, k.KodPrihoda FROM Rashod r LEFT JOIN Karta k ON k.Kod = r.Kod_Tovar"_s);
    check(u"line sum = quantity x price"_s, u"SELECT Kod, SumSkid, Kol * CenaSkid FROM Rashod"_s);
    // The tail shared by the invoice checks, with one row of sums per invoice. It ends in a join
    // condition on n.Kod, so each query that appends it has to call Naklad n. VAT is taken out of
    // a sum that includes it: 120 gives 20. The factor 1.0 forces a real division; with whole
    // numbers 125 / 120 * 20 would give 20 instead of 20.83.
    const QString lineSums =
        u"(SELECT Kod_Nakladnoi, SUM(SumSkid) AS SumSkid, SUM(SUM_Prodag) AS Prodag, "
        u"SUM(SUM_Pokup) AS Pokup, SUM(SumSkid - Sum) AS Dohod, "
        u"SUM(CASE WHEN Nds = 20 THEN 1.0 * SumSkid / 120 * 20 ELSE 0 END) AS Nds20 "
        u"FROM Rashod GROUP BY Kod_Nakladnoi) s ON s.Kod_Nakladnoi = n.Kod"_s;
    check(u"invoice total = its lines"_s,
          u"SELECT n.Kod, n.SumSkid, COALESCE(s.SumSkid, 0) FROM Naklad n LEFT JOIN "_s + lineSums);
    check(u"invoice list sum = its lines"_s,
          u"SELECT n.Kod, n.Sum_Prodagi, COALESCE(s.Prodag, 0) FROM Naklad n LEFT JOIN "_s +
              lineSums);
    check(u"invoice purchase sum = its lines"_s,
          u"SELECT n.Kod, n.SUM_Pokupki, COALESCE(s.Pokup, 0) FROM Naklad n LEFT JOIN "_s +
              lineSums);
    check(u"invoice income = its lines"_s,
          u"SELECT n.Kod, n.Dohod, COALESCE(s.Dohod, 0) FROM Naklad n LEFT JOIN "_s + lineSums);
    check(u"invoice VAT 20 = its lines"_s,
          u"SELECT n.Kod, n.NDS20, COALESCE(s.Nds20, 0) FROM Naklad n LEFT JOIN "_s + lineSums);
    // SUM is a column's name here, so it is quoted to keep it apart from the function around it.
    check(u"invoice paid = its payments"_s,
          u"SELECT n.Kod, n.Payment, COALESCE(p.Sum, 0) FROM Naklad n LEFT JOIN (SELECT KOD_SHETA, "
          u"SUM(\"SUM\") AS Sum FROM HistoryP GROUP BY KOD_SHETA) p ON p.KOD_SHETA = n.Kod"_s);
    // The smaller of the payment and the total equals the payment unless too much was paid. With a
    // total of 100 and a payment of 150 the query sets 100.001 against 150, which is a problem;
    // the 0.001 leaves room for rounding.
    check(u"invoice not overpaid"_s,
          u"SELECT Kod, MIN(Payment, SumSkid + 0.001), Payment FROM Naklad"_s);
    check(
        u"receipt total = its lines"_s,
        u"SELECT d.Kod, d.SUM_Pokupki, COALESCE(s.Sum, 0) FROM Dok d LEFT JOIN (SELECT Nakladnaj, "
        u"SUM(Sum_All) AS Sum FROM Detail GROUP BY Nakladnaj) s ON s.Nakladnaj = d.Kod"_s);
    check(u"receipt paid = its payments"_s,
          u"SELECT d.Kod, d.Payment, COALESCE(p.Sum, 0) FROM Dok d LEFT JOIN (SELECT KOD_SHETA, "
          u"SUM(\"SUM\") AS Sum FROM History GROUP BY KOD_SHETA) p ON p.KOD_SHETA = d.Kod"_s);
    check(
        u"line after its card arrived"_s,
        u"SELECT r.Kod, MIN(julianday(r.Data), julianday(k.Data)), julianday(k.Data) FROM Rashod r "
        u"JOIN Karta k ON k.Kod = r.Kod_Tovar"_s);
    return problem;
}

void TestInstall::demoIsConsistent()
{
    InstallOptions o;
    o.demo = true;
    QVERIFY(install(o));
    const QString problem = stockProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Runs the large data set at a thousandth of its scale, which keeps the test short while the same
// generator and the same checks are used.
void TestInstall::largeAtTinyScaleIsConsistent()
{
    InstallOptions o;
    o.size = InstallOptions::Size::Large;
    o.scale = 0.001;
    QVERIFY(install(o));
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM Tovar")).toInt(), 100);
    QCOMPARE(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Karta")).toInt(), 300);
    QCOMPARE(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Naklad")).toInt(), 200);
    // The number of lines may vary a little; for 200 invoices the limits mean 9.5 to 10 lines each
    // on average.
    const int lines = scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Rashod")).toInt();
    QVERIFY2(lines >= 1900 && lines <= 2000, qPrintable(QString::number(lines)));
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM Klient_")).toInt(), 33);
    // Five years of trade up to today.
    const QDate first = QDate::fromString(
        scalar(Db::Vespera, QStringLiteral("SELECT MIN(Data) FROM Dok")).toString(), Qt::ISODate);
    const QDate last = QDate::fromString(
        scalar(Db::Vespera, QStringLiteral("SELECT MAX(Data) FROM Naklad")).toString(),
        Qt::ISODate);
    // The expected dates are worked out from today, as the generated trade ends on the day of the
    // installation.
    QCOMPARE(first, QDate::currentDate().addYears(-5));
    QCOMPARE(last, QDate::currentDate());
    // Customer accounts: one to nine lines each, the header's sums those of its lines, and
    // each year's numbers running from 1 without a gap or a repeat.
    QCOMPARE(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Zakaz")).toInt(), 20);
    QCOMPARE(scalar(Db::Vespera, QStringLiteral("SELECT COUNT(*) FROM Zakaz z WHERE (SELECT "
                                                "COUNT(*) FROM DetZakaz d WHERE d.Kod_Nakladnoi "
                                                "= z.Kod) NOT BETWEEN 1 AND 9"))
                 .toInt(),
             0);
    // The difference may be up to 0.005, half of the smallest coin, to allow for sums kept as
    // floating-point numbers.
    QCOMPARE(scalar(Db::Vespera,
                    QStringLiteral("SELECT COUNT(*) FROM Zakaz z WHERE ABS(z.Sum_Prodagi - "
                                   "(SELECT SUM(SumSkid) FROM DetZakaz d WHERE d.Kod_Nakladnoi = "
                                   "z.Kod)) > 0.005"))
                 .toInt(),
             0);
    auto accounts =
        db(Db::Vespera)
            ->select(QStringLiteral("SELECT Data, N_SHET FROM Zakaz ORDER BY Data, N_SHET"));
    QVERIFY(accounts.ok());
    // The last account number seen in each year. A year not met yet reads as 0, so its first
    // account must be 1; after 1, 2, 3 the next must be 4, or 1 if the year changes. As the rows
    // are sorted by date, the numbers must also rise with the dates.
    QMap<int, int> lastNumber;
    for (const QVariantList &a : std::as_const(*accounts)) {
        const int year = QDate::fromString(a.value(0).toString(), Qt::ISODate).year();
        QCOMPARE(a.value(1).toInt(), lastNumber.value(year) + 1);
        lastNumber[year] = a.value(1).toInt();
    }
    const QString problem = stockProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Runs the tool itself three times on one root and checks its exit codes: 0 for a finished
// installation, 1 for a refusal because one exists, 2 for an option value it does not know.
void TestInstall::commandLine()
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTREL_ROOT"), m_root->path());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KESTREL_SETUP_TOOL), {});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // Searched within the whole output, so it is not anchored; the line feed after the group makes
    // sure that there are exactly six digits.
    static const QRegularExpression line(
        QStringLiteral("Администратор: Администратор, пароль: (\\d{6})\\n"));
    const auto m = line.match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    QVERIFY(PasswordHash::verify(
        m.captured(1),
        scalar(Db::Account, QStringLiteral("SELECT KodModuleHash FROM \"User\"")).toString()));
    // The check above opened the account store in this process; its connection is closed before
    // the tool works on the same files again.
    Session::instance().closeUnused();

    tool.start(QStringLiteral(KESTREL_SETUP_TOOL), {QStringLiteral("--demo")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(
        QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("уже существует")));
    // The refused run asked for the sample firm, so an empty goods table shows that it added none
    // of it.
    QCOMPARE(scalar(Db::Vado, QStringLiteral("SELECT COUNT(*) FROM Tovar")).toInt(), 0);

    // The exit code differs from the refusal above although the installation still exists, so the
    // bad value is reported ahead of that.
    tool.start(QStringLiteral(KESTREL_SETUP_TOOL),
               {QStringLiteral("--size"), QStringLiteral("huge")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
}

// The forms in which the tool takes its three passwords; the test builds the arguments and the
// input for each from the same list.
void TestInstall::passwordsOffTheCommandLine_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("command line") << QStringLiteral("text");
    QTest::newRow("files") << QStringLiteral("file");
    QTest::newRow("standard input") << QStringLiteral("stdin");
    QTest::newRow("one file, two on the command line") << QStringLiteral("mixed");
}

// The same three passwords given on the command line, in files, or on standard input end in
// hashes that verify them alike.
void TestInstall::passwordsOffTheCommandLine()
{
    QFETCH(QString, form);
    const QString admin = QStringLiteral("4711");
    const QString catalogue = QStringLiteral("Kat-77");
    const QString supervisor = QStringLiteral("Шеф1");
    // The order matters for standard input, where the passwords are sent one per line in the order
    // in which their options appear.
    const struct
    {
        QString option, password;
    } given[] = {{QStringLiteral("admin-password"), admin},
                 {QStringLiteral("catalogue-password"), catalogue},
                 {QStringLiteral("supervisor-password"), supervisor}};
    QStringList args;
    QByteArray input;
    for (const auto &[option, password] : given) {
        // In the mixed form just the catalogue password goes through a file, and the other two
        // stand on the command line.
        const bool inFile = form == u"file" || (form == u"mixed" && option.startsWith(u"cat"));
        if (form == u"text" || (form == u"mixed" && !inFile)) {
            args << u"--"_s + option << password;
        } else if (inFile) {
            const QString path = m_root->filePath(option + u".txt"_s);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The line feed ends the line and must not become part of the password, or the hashes
            // below would not verify.
            f.write(password.toUtf8() + "\n");
            f.close();
            args << u"--"_s + option + u"-file"_s << path;
        } else {
            // All three options name the same input by a dash, and each takes one line of it.
            args << u"--"_s + option + u"-file"_s << u"-"_s;
            input += password.toUtf8() + "\n";
        }
    }
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTREL_ROOT"), m_root->path());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KESTREL_SETUP_TOOL), args);
    QVERIFY(tool.waitForStarted());
    // What `ps` shows of the run while it waits for its passwords on standard input: the
    // options, none of the passwords.
    if (form == u"stdin") {
        // Reads the arguments from /proc, which Linux provides. Such files report a size of 0, so
        // the loop reads in pieces until nothing more comes instead of trusting the size.
        const auto commandLine = [&tool] {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(tool.processId()));
            QByteArray shown;
            if (!cmdline.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                return shown;
            for (QByteArray part; !(part = cmdline.read(4096)).isEmpty();)
                shown += part;
            return shown;
        };
        // Right after the start the new program may not have set its arguments up yet.
        QByteArray shown;
        // Repeats the read until the option's name appears. The tool cannot finish meanwhile,
        // since its input is written further down.
        QTRY_VERIFY((shown = commandLine()).contains("--admin-password-file"));
        for (const auto &g : given)
            QVERIFY2(!shown.contains(g.password.toUtf8()), shown.constData());
    }
    tool.write(input);
    // Ends the tool's input, so that a read beyond the last password sees the end instead of
    // waiting.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(60000));
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(tool.exitCode() == 0, qPrintable(errors));
    // A password given on the command line is taken with a warning naming its file option.
    for (const auto &[option, password] : given) {
        const QString warning = u"--"_s + option + u"-file."_s;
        // The list is searched for the whole argument, so --admin-password-file does not count as
        // --admin-password. The warning is therefore expected for exactly those passwords that
        // were given in the open.
        QCOMPARE(errors.contains(warning), args.contains(u"--"_s + option));
    }
    QVERIFY2(errors.contains(u"виден всем"_s) == (form == u"text" || form == u"mixed"),
             qPrintable(errors));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(!out.contains(u"пароль:"_s) && !out.contains(u"Пароль супервизора"_s),
             qPrintable(out)); // none was made up

    QVERIFY(PasswordHash::verify(
        admin,
        scalar(Db::Account, QStringLiteral("SELECT KodModuleHash FROM \"User\"")).toString()));
    QVERIFY(PasswordHash::verify(catalogue, SettingsStore::instance()
                                                .openKey(kInstallKey, false)
                                                .readString(QStringLiteral("CatalogueAdminHash"))));
    auto rows = db(Db::Vado)->select(QStringLiteral("SELECT ParolHash FROM \"system\""));
    QVERIFY(rows && !rows->isEmpty());
    // Every numbering row must carry a hash of the supervisor's password, whichever way it was
    // given.
    for (const auto &r : *rows)
        QVERIFY(PasswordHash::verify(supervisor, r.value(0).toString()));
}

// Provides a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
