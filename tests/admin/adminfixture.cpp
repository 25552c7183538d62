/*
 * Builds a throwaway set of database folders with their tables, and writes rows into them over
 * direct SQL connections. Rows go in first, then open() creates the data module, and the table and
 * journal helpers read through that module. Folders are named by their Windows paths, and
 * connection() turns each into a real directory before a store is made in it.
 */
#include "adminfixture.h"

#include "../support/verifyok.h"
#include "data/datamodule.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QtTest>

namespace kestrel::test {

namespace {
const QString AccountDir = QStringLiteral("C:\\Dazud.Db\\Account");
const QString BuhDir = QStringLiteral("C:\\Dazud.Db\\BuhBRD");
} // namespace

AdminFixture::AdminFixture()
{
    // m_root and m_scope are initialised before this body runs, so the folders made below already
    // fall under the temporary data root.
    const QList<QPair<data::Db, QString>> dbs{
        {data::Db::Catalogue, QStringLiteral("c:\\super.db\\db")},
        {data::Db::Vado, referenceDir()},
        {data::Db::Vespera, workingDir()},
        {data::Db::BuhBRD, BuhDir},
        {data::Db::Account, AccountDir}};
    for (const auto &[db, dir] : dbs) {
        auto c = connection(dir);
        QVERIFY(c);
        for (const engine::TableDef &t : data::tablesOf(db))
            QVERIFY2(c->createTable(t, true), qPrintable(t.name));
    }
    auto box = connection(QStringLiteral("c:\\super.db\\db"));
    QVERIFY(
        box->insert(QStringLiteral("INSERT INTO BOX (Name, Dir, IP, Adres) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("Склад 1"), workingDir(), QStringLiteral("192.168.0.10"),
                     QStringLiteral("ул. Заводская, 3")}));
    // open() hands over just the working and reference folders, so the other two databases are
    // registered as session aliases under their unmapped paths.
    for (const auto &[alias, dir] : {std::pair{QStringLiteral("BuhBRD"), BuhDir},
                                     std::pair{QStringLiteral("Account"), AccountDir}})
        QVERIFY(engine::Session::instance().defineConfigAlias(
            alias, {QStringLiteral("PATH=") + dir, QStringLiteral("DEFAULT DRIVER=PARADOX")}));
}

// The data module goes first, while the temporary directory it works in still exists. The
// destructor is defined here because the header only forward-declares DataModule.
AdminFixture::~AdminFixture()
{
    m_dm.reset();
}

bool AdminFixture::isValid() const
{
    return m_root.isValid();
}

// The folder is created on demand; mkpath also succeeds when it exists, so asking for the same
// folder again is fine. Null means the store could not be made.
std::shared_ptr<engine::Connection> AdminFixture::connection(const QString &dir)
{
    const QString native = platform::Paths::map(dir);
    QDir().mkpath(native);
    auto c = engine::Session::instance().createStore(native);
    return c ? *c : nullptr;
}

// Stops at the first failed insert and returns the codes so far, so a list shorter than `rows`
// signals failure. Null dates, null times and an empty hash are written as NULL.
QList<qint64> AdminFixture::addUsers(const QList<UserRow> &rows)
{
    QList<qint64> kods;
    auto c = connection(AccountDir);
    for (const UserRow &u : rows) {
        auto kod = c->insert(
            QStringLiteral("INSERT INTO \"User\" (Name, KodModule, KodModuleHash, XFile, Tip, "
                           "Date_Open, Date_Close, Time_Open, Time_Close) "
                           "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)"),
            {u.name, u.kodModule,
             u.kodModuleHash.isEmpty() ? QVariant() : QVariant(u.kodModuleHash), u.access,
             u.dateOpen.isNull() ? QVariant() : u.dateOpen.toDate().toString(Qt::ISODate),
             u.dateClose.isNull() ? QVariant() : u.dateClose.toDate().toString(Qt::ISODate),
             u.timeOpen.isNull() ? QVariant()
                                 : u.timeOpen.toTime().toString(QStringLiteral("hh:mm:ss")),
             u.timeClose.isNull() ? QVariant()
                                  : u.timeClose.toTime().toString(QStringLiteral("hh:mm:ss"))});
        if (!kod) {
            qWarning("cannot add user: %s", qPrintable(kod.error()));
            return kods;
        }
        kods << *kod;
    }
    return kods;
}

// The seller row comes first because its new key goes into the numbering row. A null `parol` is
// stored as NULL but an empty one as text; an empty hash is NULL either way.
void AdminFixture::addSeller(const QString &parol, const QString &parolHash)
{
    auto c = connection(referenceDir());
    auto kod = c->insert(QStringLiteral("INSERT INTO REKVIZ (NAME) VALUES (?)"),
                         {QStringLiteral("ООО \"Ромашка\"")});
    QVERIFY(kod);
    QVERIFY(c->insert(
        QStringLiteral("INSERT INTO system (KOdProdavca, Parol, ParolHash) VALUES (?, ?, ?)"),
        {double(*kod), parol.isNull() ? QVariant() : QVariant(parol),
         parolHash.isEmpty() ? QVariant() : QVariant(parolHash)}));
}

void AdminFixture::addModuleText(int numMod, const QString &text)
{
    auto c = connection(AccountDir);
    QVERIFY(c->insert(QStringLiteral("INSERT INTO PassMod (NumMod, PS) VALUES (?, ?)"),
                      {numMod, text}));
}

void AdminFixture::open()
{
    m_dm = std::make_unique<data::DataModule>();
    QVERIFY(m_dm->connectDatabases(workingDir(), referenceDir()));
    m_dm->openAll(nullptr, 1);
}

// Null until open() has built the data module.
engine::Table *AdminFixture::table(const QString &component)
{
    return m_dm ? m_dm->table(component) : nullptr;
}

// Refreshes before reading, so entries written since the last read are included, and takes at most
// 1000 rows. A missing table or a failed refresh also gives an empty list.
QStringList AdminFixture::journal()
{
    QStringList texts;
    engine::Table *g = table(QStringLiteral("Gurnal"));
    if (!g)
        return texts;
    if (!CHECKED_OK(g->refresh()))
        return texts;
    for (const engine::Record &r : g->page({}, 1000))
        texts << r.values.value(g->fieldIndex(QStringLiteral("InfoOld"))).toString();
    return texts;
}

} // namespace kestrel::test
