#pragma once

#include "engine/connection.h"
#include "engine/schema.h"

#include <QString>

#include <memory>

/// A database directory under the test's data root holding a few tables:
/// Tovar (goods: Kod, Name, Kateg, Cena, Kol, Data, Legal; indexes "Name" case-insensitive,
/// "KategName" unique on Kateg;Name), Klient_ (Kod, Name, Saldo, Prim; index "Saldo_"
/// descending) and the catalogue BOX (Kod, Name, Dir).
class DbUtilFixture
{
public:
    /// `folder` is a path under the data root ("Dazud.db/Db1"); it is emptied first.
    explicit DbUtilFixture(const QString &folder);

    QString directory() const { return m_dir; }
    std::shared_ptr<kestrel::engine::Connection> connection() const { return m_conn; }

    static kestrel::engine::TableDef goodsDef();
    static kestrel::engine::TableDef clientsDef();
    static kestrel::engine::TableDef catalogueDef();

    /// Creates the table with `rows` rows.
    void create(const kestrel::engine::TableDef &def, int rows = 5);

private:
    QString m_dir;
    std::shared_ptr<kestrel::engine::Connection> m_conn;
};
