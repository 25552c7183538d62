/*
 * Builds a complete installation for one test. The constructor maps the catalogue folders to test
 * locations, creates the tables there, defines two aliases, opens the data module and appends a
 * user. A step that fails makes it return early, so isValid() stays false and the test must stop
 * there. Tests then reach open views through view(), raw connections through store(), and fill
 * tables with add(), which the constructor itself uses for the user row.
 */
#include "dmfixture.h"

#include "data/options.h"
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

// The folders an installation keeps its databases in, as the catalogue names them.
const QList<std::pair<data::Db, QString>> kFolders = {
    {data::Db::Vado, QStringLiteral("C:\\Dazud.Db\\Db")},
    {data::Db::Vespera, QStringLiteral("C:\\Dazud.Db\\Sklad1")},
    {data::Db::BuhBRD, QStringLiteral("C:\\Dazud.Db\\BuhBRD")},
    {data::Db::Account, QStringLiteral("C:\\Dazud.Db\\Account")},
};

} // namespace

bool ScriptedChoices::chooseRow(engine::Table &view, const QString &caption)
{
    // Noted before the answer is given, so a refused choice is on record too.
    asked << view.objectName() + u':' + caption;
    return rows;
}

DmFixture::DmFixture()
{
    engine::Session &session = engine::Session::instance();
    // The map is complete before any store is opened, because store() finds its target through
    // location(), which returns an empty string for a database not yet in the map.
    for (const auto &[db, folder] : kFolders)
        m_locations.insert(db, m_stores.location(platform::Paths::map(folder)));
    for (const auto &[db, folder] : kFolders) {
        auto c = store(db);
        if (!c || !TestStore::relaxDurability(*c))
            return;
        // One commit for the whole structure: a fixture per test row stays quick.
        engine::Transaction tx(*c);
        for (const engine::TableDef &t : data::tablesOf(db)) {
            if (!c->createTable(t, true)) {
                qWarning("cannot create %s", qPrintable(t.name));
                return;
            }
        }
        if (!tx.commit())
            return;
    }
    // These two databases are reached by alias; the locations of Vespera and Vado are handed to
    // connectDatabases() directly.
    for (const auto &[alias, dir] :
         {std::pair{QStringLiteral("BuhBRD"), location(data::Db::BuhBRD)},
          std::pair{QStringLiteral("Account"), location(data::Db::Account)}}) {
        if (!session.defineConfigAlias(
                alias, {QStringLiteral("PATH=") + dir, QStringLiteral("DEFAULT DRIVER=PARADOX")}))
            return;
    }
    m_dm = std::make_unique<data::DataModule>();
    m_dm->setMessages(&messages);
    m_dm->setChoices(&choices);
    if (!m_dm->connectDatabases(location(data::Db::Vespera), location(data::Db::Vado)))
        return;
    m_dm->openAll(nullptr, 1);
    for (const QString &c : m_dm->components()) {
        // "graf" is the one view allowed to stay closed; any other inactive view makes the fixture
        // invalid.
        if (c != QLatin1String("graf") && !m_dm->table(c)->isActive()) {
            qWarning("view %s did not open", qPrintable(c));
            return;
        }
    }
    add(QStringLiteral("User"), {{"Name", QStringLiteral("Оператор")}});
    m_ok = m_dm->workSession().userKod().isValid();
}

DmFixture::~DmFixture()
{
    // The data module was given pointers to messages and choices and works on the temporary root,
    // so it goes first, while those members still exist.
    m_dm.reset();
}

engine::Table &DmFixture::view(const QString &component)
{
    engine::Table *t = m_dm->table(component);
    Q_ASSERT(t);
    return *t;
}

std::shared_ptr<engine::Connection> DmFixture::store(data::Db db)
{
    auto c = engine::Session::instance().createStore(location(db));
    if (!c) {
        qWarning("cannot open store %s: %s", qPrintable(location(db)), qPrintable(c.error()));
        return {};
    }
    return *c;
}

qint64 DmFixture::add(const QString &component, const QVariantMap &values)
{
    engine::Table &t = view(component);
    if (!t.append()) {
        qWarning("cannot append to %s", qPrintable(component));
        return 0;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A value that cannot be set is only warned about; the row is still posted with the
        // others.
        if (Status s = t.fieldByName(it.key()).setValue(it.value()); !s)
            qWarning("%s.%s: %s", qPrintable(component), qPrintable(it.key()),
                     qPrintable(s.error()));
    }
    // A view may post its new row inside append(), as Zakaz does, and is then in Browse with
    // nothing left to post.
    if (t.state() != engine::Table::State::Browse) {
        if (Status s = t.post(); !s) {
            qWarning("cannot post %s: %s", qPrintable(component), qPrintable(s.error()));
            t.cancel();
            return 0;
        }
    }
    // "Kod" is preferred and "System" is the fallback. A view with neither yields 0, the same
    // result as a failed append or post.
    const int key = t.fieldIndex(QStringLiteral("Kod")) >= 0
                        ? t.fieldIndex(QStringLiteral("Kod"))
                        : t.fieldIndex(QStringLiteral("System"));
    return key >= 0 ? t.field(key).asInteger() : 0;
}

void DmFixture::setOption(const QString &control, bool on)
{
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(control + QStringLiteral("Checked"), on));
}

} // namespace kestrel::test
