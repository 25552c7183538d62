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

const QString kWorking = QStringLiteral("C:\\Dazud.Db\\Sklad1");
const QString kReference = QStringLiteral("C:\\Dazud.Db\\Db");
const QString kBuh = QStringLiteral("C:\\Dazud.Db\\BuhBRD");
const QString kAccount = QStringLiteral("C:\\Dazud.Db\\Account");

QString dirOf(data::Db db)
{
    switch (db) {
    case data::Db::Vado:
        return kReference;
    case data::Db::Vespera:
        return kWorking;
    case data::Db::BuhBRD:
        return kBuh;
    case data::Db::Account:
        return kAccount;
    default:
        return {};
    }
}

} // namespace

bool ScriptedChoices::chooseRow(engine::Table &view, const QString &caption)
{
    asked << view.objectName() + u':' + caption;
    return rows;
}

DmFixture::DmFixture()
{
    engine::Session &session = engine::Session::instance();
    for (data::Db db : {data::Db::Vado, data::Db::Vespera, data::Db::BuhBRD, data::Db::Account}) {
        auto c = store(db);
        if (!c)
            return;
        for (const engine::TableDef &t : data::tablesOf(db)) {
            if (!c->createTable(t, true)) {
                qWarning("cannot create %s", qPrintable(t.name));
                return;
            }
        }
    }
    for (const auto &[alias, dir] : {std::pair{QStringLiteral("BuhBRD"), kBuh},
                                     std::pair{QStringLiteral("Account"), kAccount}}) {
        if (!session.defineConfigAlias(
                alias, {QStringLiteral("PATH=") + dir, QStringLiteral("DEFAULT DRIVER=PARADOX")}))
            return;
    }
    m_dm = std::make_unique<data::TDM_DB>();
    m_dm->setMessages(&messages);
    m_dm->setChoices(&choices);
    if (!m_dm->connectDatabases(kWorking, kReference))
        return;
    m_dm->openAll(nullptr, 1);
    for (const QString &c : m_dm->components()) {
        if (c != QLatin1String("graf") && !m_dm->table(c)->isActive()) {
            qWarning("view %s did not open", qPrintable(c));
            return;
        }
    }
    add(QStringLiteral("User"), {{"Name", QStringLiteral("Оператор")}});
    m_ok = m_dm->currentUserKod().isValid();
}

DmFixture::~DmFixture()
{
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
    const QString native = platform::Paths::map(dirOf(db));
    QDir().mkpath(native);
    auto c = engine::Session::instance().createStore(native);
    if (!c) {
        qWarning("cannot open store %s: %s", qPrintable(native), qPrintable(c.error()));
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
        if (Status s = t.fieldByName(it.key()).setValue(it.value()); !s)
            qWarning("%s.%s: %s", qPrintable(component), qPrintable(it.key()),
                     qPrintable(s.error()));
    }
    if (t.state() != engine::Table::State::Browse) {
        if (Status s = t.post(); !s) {
            qWarning("cannot post %s: %s", qPrintable(component), qPrintable(s.error()));
            t.cancel();
            return 0;
        }
    }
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
