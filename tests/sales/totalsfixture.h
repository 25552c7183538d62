#pragma once

#include "../support/scopeddataroot.h"
#include "../support/teststore.h"

#include "sales/rules/salescontext.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kestrel::engine {
class Connection;
class Transaction;
} // namespace kestrel::engine

namespace kestrel::test {

/// A working database and a reference database with every table and nothing in them, the
/// program's names for both, and helpers that write rows straight into the store: enough for
/// the invoice rules, without a data module or a window.
class TotalsFixture
{
public:
    TotalsFixture();
    ~TotalsFixture();

    bool isValid() const { return m_ok; }
    /// The working store with the reference database attached as `Vado`.
    engine::Connection &store() { return *m_store; }
    /// The operator at work: `User.Kod` 1, catalogue row 1, warehouse 1.
    sales::SalesContext context() const;

    /// Inserts a row (`table` may be "Vado.Klient_") and returns its `Kod`.
    qint64 insert(const QString &table, const QVariantMap &values);
    /// The first column of the first row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    double number(const QString &sql, const QVariantList &params = {})
    {
        return scalar(sql, params).toDouble();
    }
    /// Every row of every table the invoice rules write, as text: equal before and after a
    /// refused command.
    QString snapshot();
    /// Empty while every invoice header equals the sum of its lines' shares and every client's
    /// `Rashod` the sum of its invoices; otherwise what differs.
    QString headersBroken();

    /// Payment methods 1 "Наличные" (`M` "T") and 2 "Безналичные".
    void addMethods();
    /// A client; returns its `Kod`.
    qint64 addClient(double rashod = 0);
    /// An invoice of operator 1 with zero totals.
    qint64 addInvoice(qint64 client, double method, bool taxOnTop, const QVariantMap &more = {});
    /// A line of the invoice with its card fields; its sums are left for the write-in.
    qint64 addLine(qint64 invoice, double qty, double price, double salesTax, double vat,
                   const QVariantMap &more = {});

    void setOption(const QString &control, bool on);

    /// Runs `work` on a thread of its own, as another workstation would, while `tx` (the test's
    /// transaction on a connection of its own) stays open a moment; then commits `tx` and waits
    /// for `work` to end. False when the commit failed.
    static bool commitWhileRunning(std::optional<engine::Transaction> &tx,
                                   const std::function<void()> &work);

    /// Where the working and the reference database live: native directories, or schemas of
    /// the test server.
    QString workDir() const { return m_work; }
    QString refDir() const { return m_ref; }

private:
    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
    TestLocations m_locations;
    QString m_work;
    QString m_ref;
    std::shared_ptr<engine::Connection> m_store;
    std::shared_ptr<engine::Connection> m_vado;
    bool m_ok = false;
};

} // namespace kestrel::test
