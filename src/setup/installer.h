#pragma once

#include "installoptions.h"

#include "base/result.h"
#include "engine/connection.h"

#include <functional>
#include <memory>

namespace kestrel::setup {

/// Creates an installation under the data root: the catalogue with the first warehouse, the
/// reference, working, cash and accounts databases with every table and index, the engine's
/// aliases `BuhBRD` and `Account`, the registry values the program starts from, the catalogue
/// administrator's password hash, the administrator user, the small reference lists and,
/// when asked, the sample firm.
///
/// It never overwrites anything: an existing catalogue makes it refuse, and with `force` it
/// only adds what is missing (directories, tables, indexes, values, rows of empty tables).
/// Passwords are kept only as salted hashes and never reach the output, except a password the
/// installer made up for the administrator, which the caller must show once.
class Installer
{
public:
    explicit Installer(InstallOptions options);
    ~Installer();

    /// Receives the lines to show the operator (progress and results).
    void setOutput(std::function<void(const QString &)> output) { m_output = std::move(output); }

    Status run();

    /// True when run() refused because an installation exists.
    bool refusedExisting() const { return m_refusedExisting; }
    /// The administrator created by this run ("Администратор"), empty when one existed.
    const QString &adminName() const { return m_adminName; }
    /// The password made up for the administrator; empty when given or not created.
    const QString &madeUpAdminPassword() const { return m_madeUpPassword; }
    /// The catalogue administrator's and the supervisor's passwords made up in this run.
    const QString &madeUpCataloguePassword() const { return m_madeUpCataloguePassword; }
    const QString &madeUpSupervisorPassword() const { return m_madeUpSupervisorPassword; }

    /// The directory names the installation uses, as the program writes them.
    static QString catalogueDir();
    static QString referenceDir();
    static QString workingDir();
    static QString cashDir();
    static QString accountsDir();
    /// Where a database goes: its folder, or its schema on the server of `--store`.
    QString located(const QString &folder, const QString &schema) const;
    /// True when text is a whole number written in its shortest form ("4711", not "04711").
    static bool isShortestNumber(const QString &text);
    /// Brings a store to this program's version and adds the tables and indexes of database
    /// `db` it lacks; the import prepares each further working database with it.
    Status createTables(engine::Connection &c, int db, const QString &label);

private:
    struct Databases;

    Status prepareDatabases();
    Status writeRegistry(const QString &catalogueAdminPassword);
    Status fillReferenceLists();
    Status createAdministrator();
    Status setSupervisorPassword();
    static QString madeUpPassword();
    Status fillSample();
    void say(const QString &text);

    InstallOptions m_options;
    std::function<void(const QString &)> m_output;
    std::unique_ptr<Databases> m_db;
    bool m_refusedExisting = false;
    QString m_adminName;
    QString m_madeUpPassword;
    QString m_madeUpCataloguePassword;
    QString m_madeUpSupervisorPassword;
    int m_adminKod = 1;
};

} // namespace kestrel::setup
