/*
 * Builds the stores, aliases and settings that a test's program start will read. Program
 * directories are turned into native ones by `connection`, which the table-making methods go
 * through; the tables themselves come from the definitions in `data::tablesOf`. `createStandard`
 * chains the other methods into one complete layout.
 */
#include "installation.h"

#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "platform/passwordhash.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QtTest>

namespace kestrel::test {

Installation::Installation() = default;

Installation::~Installation() = default;

std::shared_ptr<engine::Connection> Installation::connection(const QString &dir)
{
    // The Windows-style path is mapped to a native one, and the directory is made before a store
    // is created in it.
    const QString native = platform::Paths::map(dir);
    QDir().mkpath(native);
    auto c = engine::Session::instance().createStore(native);
    if (!c) {
        qWarning("cannot open store %s: %s", qPrintable(native), qPrintable(c.error()));
        // Failure gives a null pointer and a warning with the reason; the callers here check it
        // before use.
        return {};
    }
    return *c;
}

void Installation::createCatalogue(const QList<QPair<QString, QString>> &rows)
{
    auto c = connection(QStringLiteral("c:\\super.db\\db"));
    QVERIFY(c);
    for (const engine::TableDef &t : data::tablesOf(data::Db::Catalogue))
        QVERIFY(c->createTable(t, true));
    for (const auto &[name, dir] : rows)
        QVERIFY(
            c->insert(QStringLiteral("INSERT INTO BOX (Name, Dir) VALUES (?, ?)"), {name, dir}));
}

void Installation::createDatabase(data::Db db, const QString &dir, const QStringList &except)
{
    auto c = connection(dir);
    QVERIFY(c);
    for (const engine::TableDef &t : data::tablesOf(db)) {
        // Names are matched without regard to case, so "box" in `except` would leave out `BOX`.
        if (!except.contains(t.name, Qt::CaseInsensitive))
            QVERIFY2(c->createTable(t, true), qPrintable(t.name));
    }
}

void Installation::defineConfigAlias(const QString &alias, const QString &dir)
{
    // The alias keeps the program path as given, not the mapped one that `connection` uses.
    QVERIFY(engine::Session::instance().defineConfigAlias(
        alias, {QStringLiteral("PATH=") + dir, QStringLiteral("DEFAULT DRIVER=PARADOX")}));
}

void Installation::setAdminPassword(const QString &password)
{
    auto key = platform::SettingsStore::instance().openKey(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\Install"), true);
    // Only the hash is written, never the password itself.
    QVERIFY(key.writeString(QStringLiteral("CatalogueAdminHash"),
                            platform::PasswordHash::hash(password)));
}

void Installation::setReferencePath(const QString &path)
{
    auto key = platform::SettingsStore::instance().openKey(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormBD"), true);
    QVERIFY(key.writeString(QStringLiteral("Edit1"), path));
}

void Installation::createStandard()
{
    // The catalogue row names the same directory that receives the Vespera tables below, and the
    // aliases repeat those of their databases; change them together.
    createCatalogue({{QStringLiteral("Склад 1"), workingDir()}});
    createDatabase(data::Db::Vado, referenceDir());
    createDatabase(data::Db::Vespera, workingDir());
    createDatabase(data::Db::BuhBRD, buhDir());
    createDatabase(data::Db::Account, accountDir());
    defineConfigAlias(QStringLiteral("BuhBRD"), buhDir());
    defineConfigAlias(QStringLiteral("Account"), accountDir());
    setReferencePath(referenceDir());
    setAdminPassword(adminPassword());
}

} // namespace kestrel::test
