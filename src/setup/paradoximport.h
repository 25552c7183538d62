#pragma once

#include "installoptions.h"

#include "base/result.h"
#include "data/database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::setup {

/// Where the older installation's tables are and how to read them (`--import-from` and the
/// options beside it).
struct ImportOptions
{
    QString sourceDir;    ///< the old installation's drive
    QString referenceDir; ///< the reference directory when not "Dazud.Db\Db" under sourceDir
    QString cashDir;      ///< BuhBRD's directory when not "Dazud.Db\BuhBRD" under sourceDir
    QString accountsDir;  ///< Account's directory when not "Dazud.Db\Account" under sourceDir
    int codepage = 866;   ///< for a table whose header names no code page
    bool acceptRefusals = false;
};

/// What became of one table file.
struct TableReport
{
    data::Db db = data::Db::Vado;
    QString dir;   ///< the database's directory as the installation names it
    QString table; ///< the declared table's name
    int read = 0;
    int written = 0;
    QMap<QString, int> refusals; ///< reason -> rows refused for it
    QStringList notInModel, notInFile, unread;
    struct MoneySum
    {
        QString field;
        qint64 readKopecks = 0;
        qint64 storedKopecks = 0;
    };
    QList<MoneySum> sums;

    int refused() const;
};

/// Makes a fresh installation from an older one's table files: the installer lays out the
/// databases as for a new firm, then every table file found in the old directories replaces
/// the installer's rows of its declared table, each database in one transaction.
///
/// Every file is opened before anything is written, so a damaged header leaves no
/// installation behind; a damaged record found later rolls its whole database back. A row
/// whose value does not fit its field or whose key repeats one of a unique index is refused
/// and counted with its reason, never merged. The user and seller-numbering tables are not
/// taken in this version: their passwords must become hashes first.
class ParadoxImport
{
public:
    ParadoxImport(ImportOptions options, InstallOptions install);

    void setOutput(std::function<void(const QString &)> output) { m_output = std::move(output); }

    /// Fails on anything that stopped the import and, unless acceptRefusals, on refused rows
    /// (the databases are written then; the message says so).
    Status run();

    const QList<TableReport> &reports() const { return m_reports; }
    /// The tables this version leaves out, as the report names them.
    static QStringList tablesLeftOut();

private:
    struct Source;
    struct Plan;

    Result<Plan> plan();
    Status importDatabase(const Source &source);
    void say(const QString &text);
    void report();

    ImportOptions m_options;
    InstallOptions m_install;
    std::function<void(const QString &)> m_output;
    QList<TableReport> m_reports;
};

} // namespace kestrel::setup
