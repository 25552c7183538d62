#pragma once

#include "../support/scopeddataroot.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <QVariant>

#include <memory>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine

namespace kestrel::test {

/// One user row as a test writes it.
struct UserRow
{
    QString name;
    QVariant kodModule;    ///< readable legacy password, or null
    QString kodModuleHash; ///< stored hash, or empty
    QString access = QString(255, u'1');
    QVariant dateOpen = QDate(2000, 1, 1);
    QVariant dateClose = QDate(2100, 1, 1);
    QVariant timeOpen = QTime(0, 0);
    QVariant timeClose = QTime(23, 59, 59);
};

/// A small installation under a private data root with the catalogue, the four databases and
/// a data module opened over them. Each test builds its own.
class AdminFixture
{
public:
    AdminFixture();
    ~AdminFixture();

    bool isValid() const;

    /// Writes users (before `open`), returning their codes in order.
    QList<qint64> addUsers(const QList<UserRow> &rows);
    /// A seller with its numbering row holding the readable supervisor password `parol`.
    void addSeller(const QString &parol, const QString &parolHash = {});
    void addModuleText(int numMod, const QString &text);

    /// Opens the data module over the installation.
    void open();
    data::DataModule &dm() { return *m_dm; }
    engine::Table *table(const QString &component);

    /// The texts of the journal in order.
    QStringList journal();

    static QString workingDir() { return QStringLiteral("C:\\Dazud.Db\\Sklad1"); }
    static QString referenceDir() { return QStringLiteral("C:\\Dazud.Db\\Db"); }

private:
    std::shared_ptr<engine::Connection> connection(const QString &dir);

    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
    std::unique_ptr<data::DataModule> m_dm;
};

} // namespace kestrel::test
