#pragma once

#include "../support/scopeddataroot.h"
#include "../support/teststore.h"

#include "data/datamodule.h"
#include "data/datamodulechoices.h"
#include "data/datamodulemessages.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine

namespace kestrel::test {

/// Records what the data module tells the operator.
class RecordedMessages : public data::DataModuleMessages
{
public:
    void message(const QString &text) override { messages << text; }
    void information(const QString &title, const QString &text) override
    {
        titles << title;
        messages << text;
    }
    QStringList titles;
    QStringList messages;
};

/// Answers the data module's choices from a script: each choice is made (or not) as told.
class ScriptedChoices : public data::DataModuleChoices
{
public:
    bool chooseGoods() override
    {
        asked << QStringLiteral("goods");
        return goods;
    }
    bool chooseRow(engine::Table &view, const QString &caption) override;
    bool goods = true;
    bool rows = true;
    QStringList asked;
};

/// A fresh installation in a temporary data root: every table of Vado, Vespera, BuhBRD and
/// Account in its directory (or its schema of the test server), the aliases, and a data
/// module with every view open and a user logged in ("Оператор", `Kod` 1).
class DmFixture
{
public:
    DmFixture();
    ~DmFixture();

    bool isValid() const { return m_ok; }
    data::DataModule &dm() { return *m_dm; }
    engine::Table &view(const QString &component);
    std::shared_ptr<engine::Connection> store(data::Db db);
    /// Where database `db` lives: a directory, or a schema of the test server.
    QString location(data::Db db) const { return m_locations.value(db); }

    /// Appends a row to `component` with the values and posts it; returns its `Kod` (or `KOD`).
    qint64 add(const QString &component, const QVariantMap &values);
    /// Turns an option check box of the working database on or off.
    void setOption(const QString &control, bool on);

    RecordedMessages messages;
    ScriptedChoices choices;

private:
    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
    TestLocations m_stores;
    QMap<data::Db, QString> m_locations;
    std::unique_ptr<data::DataModule> m_dm;
    bool m_ok = false;
};

} // namespace kestrel::test
