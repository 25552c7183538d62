#pragma once

#include "engine/table.h"

#include <QTemporaryDir>

#include <memory>

/// A database in a temporary directory with one client table `Klient_` of `rows` rows:
/// Kod 1..rows, Name "Клиент 0001", Saldo = Kod * 10.5, Data = 01.01.2002 + Kod days,
/// Vip every third row, Prim "Примечание <Kod>".
class KlientFixture
{
public:
    explicit KlientFixture(int rows = 1000);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString directory() const { return m_dir.path(); }

    /// A new open view over the table (primary key order).
    std::unique_ptr<kestrel::engine::Table> openTable() const;
    /// The stored value of a field of the row with the given Kod, read by a fresh view.
    QVariant storedValue(int kod, const QString &field) const;

    static QDate dateOf(int kod) { return QDate(2002, 1, 1).addDays(kod); }

private:
    QTemporaryDir m_dir;
    QString m_error;
};
