#pragma once

#include "base/result.h"

#include <QString>

#include <functional>

namespace kestrel::setup {

/// Copies a folder installation's databases onto a server database, one schema each (`vado`,
/// `vespera_<Kod>` for every warehouse of the catalogue, `buhbrd`, `account`), checks that
/// every table has the same number of rows and the same sum of every money and decimal column
/// there, and only then points the catalogue rows, the reference path of the registry and the
/// engine's aliases at the server. Nothing is re-pointed when anything fails; schemas that
/// already hold tables are refused before anything is written.
class StoreCopy
{
public:
    explicit StoreCopy(QString server);

    void setOutput(std::function<void(const QString &)> output) { m_output = std::move(output); }
    /// Copies and checks only, leaving the installation pointing where it did (benchmarks).
    void setRepoint(bool on) { m_repoint = on; }
    Status run();

    /// The location of one schema on the server.
    QString location(const QString &schema) const;

private:
    struct Source;
    Status copyDatabase(const QString &from, const QString &schema);
    void say(const QString &text);

    QString m_server;
    bool m_repoint = true;
    std::function<void(const QString &)> m_output;
};

} // namespace kestrel::setup
