#include "setup/installer.h"
#include "setup/storecopy.h"

#include "app/cataloguewindow.h"
#include "app/startup.h"
#include "app/startupui.h"
#include "app/tablemaintenancepass.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"
#include "support/verifyok.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace kestrel;
using namespace kestrel::setup;
using kestrel::engine::Connection;
using kestrel::engine::Session;

// An installation on the run's private database server (KESTREL_TEST_PG names its folder):
// made there directly, or copied there from a folder installation.
class TestServerStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void installOnTheServer();
    void forceAfterAFailedStoreGoesToTheNewOne();
    void copyKeepsRowsSumsAndTheFirstPage();
    void copyRefusesAFilledServerAndChangesNothing();
    void passwordInTheAddressIsRefused();
    void startUpMaintenanceCoversTheSchema();
    void programStartsOnTheServer();

private:
    /// A fresh server database for one test: its address without a schema.
    QString freshDatabase();
    Status install(InstallOptions options);
    /// A fresh server database with an installation on it; its address, empty when failed.
    QString installedServer(bool demo);
    /// The first page of the goods directory, as the program shows it after the start (the
    /// goods of the first category, at most 50).
    QStringList firstGoodsPage(const QString &working, const QString &reference);

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_server;
    QStringList m_output;
};

void TestServerStore::initTestCase()
{
    m_server = qEnvironmentVariable("KESTREL_TEST_PG");
    if (m_server.isEmpty() || !QFile::exists(m_server + QStringLiteral("/ready"))) {
        fprintf(stderr, "SKIP: no test server\n");
        std::exit(77);
    }
}

void TestServerStore::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("KESTREL_ROOT", m_root->path().toUtf8());
    m_output.clear();
}

void TestServerStore::cleanup()
{
    Session::instance().closeUnused();
    m_root.reset();
}

QString TestServerStore::freshDatabase()
{
    static int n = 0;
    const QString name =
        QStringLiteral("firm%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    const QString admin = QStringLiteral("postgresql:///kestrel_test?host=") + m_server +
                          QStringLiteral("&user=kestrel");
    auto c = Connection::open(admin, {});
    if (!c)
        return {};
    if (!(*c)->exec(
                 QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE 'C.UTF-8'").arg(name))
             .ok())
        return {};
    return QStringLiteral("postgresql:///") + name + QStringLiteral("?host=") + m_server +
           QStringLiteral("&user=kestrel");
}

Status TestServerStore::install(InstallOptions options)
{
    options.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    Installer installer(options);
    installer.setOutput([this](const QString &line) { m_output << line; });
    Status s = installer.run();
    Session::instance().closeUnused();
    return s;
}

QStringList TestServerStore::firstGoodsPage(const QString &working, const QString &reference)
{
    data::DataModule dm;
    if (Status s = dm.connectDatabases(working, reference); !s) {
        qWarning() << s.error();
        return {QStringLiteral("<%1>").arg(s.error())};
    }
    dm.openAll(nullptr, 1);
    engine::Table *goods = dm.table(QStringLiteral("Tovar"));
    if (!goods || !goods->isActive())
        return {QStringLiteral("<goods did not open>")};
    QStringList names;
    for (const engine::Record &r : goods->page({}, 50))
        names << r.values.value(goods->fieldIndex(QStringLiteral("Name"))).toString();
    return names;
}

QString TestServerStore::installedServer(bool demo)
{
    const QString server = freshDatabase();
    if (server.isEmpty())
        return {};
    InstallOptions o;
    o.demo = demo;
    o.adminPassword = QStringLiteral("4711");
    o.store = server;
    if (!CHECKED_OK(install(o)))
        return {};
    return server;
}

void TestServerStore::installOnTheServer()
{
    const QString server = installedServer(true);
    QVERIFY(!server.isEmpty());
    // The catalogue names the warehouse's schema; the registry and the aliases the others.
    auto cat = Session::instance().connection(platform::Paths::map(Installer::catalogueDir()));
    QVERIFY(cat.ok());
    QCOMPARE((*cat)->scalar(QStringLiteral("SELECT Dir FROM BOX"))->toString(),
             server + QStringLiteral("&schema=vespera_1"));
    const QString vado = server + QStringLiteral("&schema=vado");
    auto ref = Session::instance().connection(vado);
    QVERIFY2(ref.ok(), qPrintable(ref.error()));
    QVERIFY((*ref)->scalar(QStringLiteral("SELECT COUNT(*) FROM Tovar"))->toInt() > 100);
    QVERIFY(Session::instance()
                .resolveDirectory(QStringLiteral("BuhBRD"))
                .endsWith(QStringLiteral("schema=buhbrd")));
    const QStringList page = firstGoodsPage(server + QStringLiteral("&schema=vespera_1"), vado);
    QVERIFY(page.size() > 10); // the goods of the first category
}

void TestServerStore::forceAfterAFailedStoreGoesToTheNewOne()
{
    // A run on a server that cannot be reached leaves nothing pointing at it; a forced run on
    // another server then points the catalogue, the registry and the aliases at that one, and
    // a later forced run on a third is refused.
    InstallOptions a;
    a.store = QStringLiteral("postgresql://127.0.0.1:1/firm");
    a.adminPassword = QStringLiteral("4711");
    QVERIFY(!install(a));
    const QString b = freshDatabase();
    QVERIFY(!b.isEmpty());
    InstallOptions forced = a;
    forced.force = true;
    forced.store = b;
    VERIFY_OK(install(forced));
    {
        auto cat = Session::instance().connection(platform::Paths::map(Installer::catalogueDir()));
        VERIFY_OK(cat);
        QCOMPARE((*cat)->scalar(QStringLiteral("SELECT Dir FROM BOX"))->toString(),
                 b + QStringLiteral("&schema=vespera_1"));
    }
    QCOMPARE(platform::SettingsStore::instance()
                 .openKey(QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormBD"), false)
                 .readString(QStringLiteral("Edit1")),
             b + QStringLiteral("&schema=vado"));
    for (const auto &[alias, schema] :
         {std::pair{QStringLiteral("BuhBRD"), QStringLiteral("buhbrd")},
          std::pair{QStringLiteral("Account"), QStringLiteral("account")}})
        QCOMPARE(Session::instance().resolveDirectory(alias),
                 b + QStringLiteral("&schema=") + schema);
    Session::instance().closeUnused();

    const QString c = freshDatabase();
    QVERIFY(!c.isEmpty());
    forced.store = c;
    const Status moved = install(forced);
    QVERIFY(!moved);
    QVERIFY2(moved.error().contains(QStringLiteral("в другом месте")), qPrintable(moved.error()));
    QCOMPARE(Session::instance().resolveDirectory(QStringLiteral("Account")),
             b + QStringLiteral("&schema=account"));
}

void TestServerStore::copyKeepsRowsSumsAndTheFirstPage()
{
    InstallOptions o;
    o.demo = true;
    o.adminPassword = QStringLiteral("4711");
    const Status s = install(o);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    const QStringList before = firstGoodsPage(platform::Paths::map(Installer::workingDir()),
                                              platform::Paths::map(Installer::referenceDir()));
    QVERIFY(before.size() > 10); // the goods of the first category
    Session::instance().closeUnused();

    const QString server = freshDatabase();
    QVERIFY(!server.isEmpty());
    StoreCopy copy(server);
    copy.setOutput([this](const QString &line) { m_output << line; });
    const Status c = copy.run();
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY2(m_output.filter(QStringLiteral("суммы сверены")).size() == 4,
             qPrintable(m_output.join(u'\n')));

    // The installation now reads from the server, and shows the same first page of goods.
    auto cat = Session::instance().connection(platform::Paths::map(Installer::catalogueDir()));
    QVERIFY(cat.ok());
    const QString working = (*cat)->scalar(QStringLiteral("SELECT Dir FROM BOX"))->toString();
    QCOMPARE(working, copy.location(QStringLiteral("vespera_1")));
    auto key = platform::SettingsStore::instance().openKey(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormBD"), false);
    const QString reference = key.readString(QStringLiteral("Edit1"));
    QCOMPARE(reference, copy.location(QStringLiteral("vado")));
    QCOMPARE(Session::instance().resolveDirectory(QStringLiteral("Account")),
             copy.location(QStringLiteral("account")));
    QCOMPARE(firstGoodsPage(working, reference), before);
    // The money of the invoices came over to the kopeck.
    auto folder = Session::instance().connection(platform::Paths::map(Installer::workingDir()));
    auto moved = Session::instance().connection(working);
    QVERIFY(folder.ok() && moved.ok());
    const QString sums = QStringLiteral("SELECT COUNT(*), SUM(Dohod) FROM Naklad");
    QCOMPARE((*moved)->select(sums)->first().value(0).toLongLong(),
             (*folder)->select(sums)->first().value(0).toLongLong());
    QVERIFY(qAbs((*moved)->select(sums)->first().value(1).toDouble() -
                 (*folder)->select(sums)->first().value(1).toDouble()) < 0.005);
    // The copy's operators may change the rows and nothing else, as after an installation
    // made on the server.
    auto rights = (*moved)->select(QStringLiteral(
        "SELECT has_table_privilege(r, 'vespera_1.naklad', 'UPDATE'), "
        "has_table_privilege(r, 'vespera_1.naklad', 'TRUNCATE'), "
        "has_column_privilege(r, 'account.\"user\"', 'kodmodulehash', 'SELECT') FROM "
        "(SELECT 'kestrel_' || current_database() || '_operators' AS r) o"));
    QVERIFY2(rights.ok(), qPrintable(rights.error()));
    QCOMPARE(rights->first(), (QVariantList{true, false, false}));
}

void TestServerStore::copyRefusesAFilledServerAndChangesNothing()
{
    const QString server = freshDatabase();
    QVERIFY(!server.isEmpty());
    InstallOptions o;
    o.adminPassword = QStringLiteral("4711");
    QVERIFY(install(o).ok());
    // The server already holds an installation of another firm.
    {
        auto other = Session::instance().createStore(server + QStringLiteral("&schema=vado"));
        QVERIFY(other.ok());
        using namespace engine::def;
        QVERIFY((*other)->createTable({"Tovar", {autoinc("Kod")}, {"Kod"}, {}}).ok());
    }
    StoreCopy copy(server);
    const Status c = copy.run();
    QVERIFY(!c.ok());
    QVERIFY2(c.error().contains(QStringLiteral("схеме vado")), qPrintable(c.error()));
    auto cat = Session::instance().connection(platform::Paths::map(Installer::catalogueDir()));
    QCOMPARE((*cat)->scalar(QStringLiteral("SELECT Dir FROM BOX"))->toString(),
             Installer::workingDir());
}

void TestServerStore::passwordInTheAddressIsRefused()
{
    InstallOptions o;
    o.store = QStringLiteral("postgresql://kestrel:secret@db.example/firm");
    const Status s = install(o);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(QStringLiteral(".pgpass")), qPrintable(s.error()));
    QVERIFY(!s.error().contains(QStringLiteral("secret")));
}

// The start-up's index regeneration and packing run on a server schema as on a directory: every
// table opened exclusively, and a table in use refuses the pass with the engine's message.
void TestServerStore::startUpMaintenanceCoversTheSchema()
{
    const QString server = installedServer(false);
    QVERIFY(!server.isEmpty());
    const QString working = server + QStringLiteral("&schema=vespera_1");
    const QStringList files = app::TableMaintenancePass::tableFiles(working);
    QVERIFY(files.contains(QStringLiteral("Naklad.DB"), Qt::CaseInsensitive));
    QStringList labels;
    VERIFY_OK(app::TableMaintenancePass::run(working, true,
                                             [&](const QString &label) { labels << label; }));
    QCOMPARE(labels.size(), files.size());
    QCOMPARE(labels.first(), QStringLiteral("vespera_1\\") + files.first());

    engine::Table inUse;
    inUse.setDatabaseName(working);
    inUse.setTableName(QStringLiteral("Naklad.DB"));
    VERIFY_OK(inUse.open());
    const Status s = app::TableMaintenancePass::run(working, false);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(QStringLiteral("Naklad")), qPrintable(s.error()));
}

namespace {
// The operator at start-up: ticks the index regeneration and packing in the catalogue and
// opens the first database; records what the program says and which tables it works on.
class OperatorAtStartUp : public app::StartUpUi
{
public:
    void message(const QString &text) override { messages << text; }
    void runCatalogue(app::CatalogueWindow &form) override
    {
        for (const char *box : {"CheckBoxRegIdx", "CheckBoxPack"})
            form.findChild<QCheckBox *>(QLatin1String(box))->setChecked(true);
        form.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    }
    void progress(int, const QString &info) override
    {
        if (info.endsWith(QLatin1String(".DB")) && !tables.contains(info))
            tables << info;
    }
    QStringList messages;
    QStringList tables;
};
} // namespace

// The whole start-up on an installation made on the server: the stores are checked, every
// table of the working, BuhBRD and Account schemas gets its indexes and a pack, and the data
// module opens on the server.
void TestServerStore::programStartsOnTheServer()
{
    QVERIFY(!installedServer(true).isEmpty());
    OperatorAtStartUp ui;
    app::StartUp startUp(ui);
    QVERIFY2(startUp.run(), qPrintable(ui.messages.join(u'\n')));
    QCOMPARE(ui.messages, QStringList());
    for (const char *table : {"vespera_1\\Naklad.DB", "buhbrd\\", "account\\"}) {
        QVERIFY2(!ui.tables.filter(QLatin1String(table), Qt::CaseInsensitive).isEmpty(),
                 qPrintable(ui.tables.join(u' ')));
    }
    engine::Table *goods = startUp.dataModule()->table(QStringLiteral("Tovar"));
    QVERIFY(goods && goods->isActive());
    QVERIFY(goods->page({}, 50).size() > 10); // the goods of the first category
}

QTEST_MAIN(TestServerStore)
#include "tst_serverstore.moc"
