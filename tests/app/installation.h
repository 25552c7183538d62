#pragma once

#include "../support/scopeddataroot.h"

#include "data/database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::test {

/// A small installation under a private data root: the catalogue, database directories with
/// their tables, the engine's aliases and the registry values the start-up reads. Each test
/// builds its own; the data root follows it while it lives.
class Installation
{
public:
    Installation();
    ~Installation();

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }

    /// The catalogue store with table `BOX` and its rows (name, dir pairs).
    void createCatalogue(const QList<QPair<QString, QString>> &rows);
    /// Every table of `db` in the store of a program directory; `except` are left out.
    void createDatabase(data::Db db, const QString &dir, const QStringList &except = {});
    void defineConfigAlias(const QString &alias, const QString &dir);
    void setAdminPassword(const QString &password);
    void setReferencePath(const QString &path);

    /// The store of a program directory (created with the directory when missing).
    std::shared_ptr<engine::Connection> connection(const QString &dir);

    /// The standard layout: one warehouse "Склад 1" in "C:\Dazud.Db\Sklad1", the reference
    /// tables in "C:\Dazud.Db\Db", BuhBRD and Account with their aliases, the reference path
    /// in the registry and the administrator password "dovn37".
    void createStandard();

    static QString workingDir() { return QStringLiteral("C:\\Dazud.Db\\Sklad1"); }
    static QString referenceDir() { return QStringLiteral("C:\\Dazud.Db\\Db"); }
    static QString buhDir() { return QStringLiteral("C:\\Dazud.Db\\BuhBRD"); }
    static QString accountDir() { return QStringLiteral("C:\\Dazud.Db\\Account"); }
    static QString adminPassword() { return QStringLiteral("dovn37"); }

private:
    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
};

} // namespace kestrel::test
