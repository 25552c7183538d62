#pragma once

#include "../support/scopeddataroot.h"
#include "../support/teststore.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::test {

/// A reference and a working database with every table in a temporary data root (or in
/// schemas of the test server), reached by
/// the names `Vado` and `Vespera`, and a few rows for the receipt and stock rules: two
/// suppliers, goods with markups, two warehouses and an invoice. No data module, no window.
class ReceiptFixture
{
public:
    ReceiptFixture();
    ~ReceiptFixture();

    bool isValid() const { return m_valid; }
    engine::Connection &vespera() const { return *m_vespera; }
    engine::Connection &vado() const { return *m_vado; }
    /// The temporary data root: a folder for the files a test writes.
    QString root() const { return m_root.path(); }
    /// Where the databases live: directories, or schemas of the test server.
    QString workingDir() const { return m_working; }
    QString referenceDir() const { return m_reference; }

    qint64 insert(engine::Connection &c, const QString &sql, const QVariantList &params) const;
    QVariant value(engine::Connection &c, const QString &sql,
                   const QVariantList &params = {}) const;
    double number(const QString &sql, const QVariantList &params = {}) const;
    /// Every row of every table of both databases as text: compared before and after a
    /// refused command.
    QStringList snapshot() const;

    /// A card of `goods` with `remainder` units in the working place at the given prices.
    qint64 card(qint64 goods, double remainder, double cenaPokup = 2, double cenaProdag = 5,
                const QString &name = QStringLiteral("Гвозди 100"), double category = 1);
    /// A document of `supplier` entered by operator 1.
    qint64 document(qint64 supplier);

    /// Starts one workstation process of `program` per argument list, all at once, and returns
    /// what they printed, line by line.
    static QStringList peerAnswers(const QString &program, const QList<QStringList> &arguments);

    static constexpr int Operator = 1;
    qint64 supplier = 0;      ///< "Поставщик-1", Prihod 1000
    qint64 otherSupplier = 0; ///< "Поставщик-2", Prihod 0
    qint64 goodsNails = 0;    ///< category 1, "шт", pack 10, ProcPlus 50
    qint64 goodsGlue = 0;     ///< category 2, "л", pack 1, ProcPlus 0
    qint64 invoice = 0;       ///< a sales invoice of the day

private:
    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
    TestLocations m_locations;
    QString m_working, m_reference;
    std::shared_ptr<engine::Connection> m_vado, m_vespera;
    bool m_valid = false;
};

} // namespace kestrel::test
