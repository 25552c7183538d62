#pragma once

#include "../support/scopeddataroot.h"
#include "../support/teststore.h"

#include "data/datamodule.h"

#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::test {

/// A fresh installation in a temporary data root with a small shop in it: the reference and
/// working databases with every table (directories, or schemas of the test server), the data module
/// connected and open, and a few ownership forms, clients, sellers, units, VAT rates, categories,
/// goods, stock cards, one receipt and one invoice. The data root follows the fixture while it
/// lives.
class ShopFixture
{
public:
    ShopFixture();
    ~ShopFixture();

    bool isValid() const { return m_valid; }
    data::DataModule &dm() { return *m_dm; }
    QString root() const { return m_root.path(); }

    std::shared_ptr<engine::Connection> vado() const { return m_vado; }
    std::shared_ptr<engine::Connection> vespera() const { return m_vespera; }
    /// Runs an insert in a store and returns the new row's key (0 on failure).
    static qint64 insert(engine::Connection &c, const QString &sql, const QVariantList &params);
    /// One value read from a store.
    static QVariant scalar(engine::Connection &c, const QString &sql,
                           const QVariantList &params = {});

    /// Where the working and the reference database live: directories, or schemas of the
    /// test server.
    QString workingDir() const { return m_working; }
    QString referenceDir() const { return m_reference; }

    // Keys of the sample rows.
    qint64 clientRomashka = 0; ///< "Ромашка", INN 7701000001, kind "ООО"
    qint64 clientRomb = 0;     ///< "Ромб", INN 7702000002
    qint64 clientVasilek = 0;  ///< "Василек", INN 5001000003
    qint64 seller = 0;         ///< "Торговый дом", with its numbering row
    qint64 goodsNails = 0;  ///< "Гвозди 100", category 1, unit "шт", pack 10, in stock 15
    qint64 goodsGlue = 0;   ///< "Клей ПВА", category 2, no pack size
    qint64 goodsScrews = 0; ///< "Шурупы", category 1, only exhausted cards
    qint64 invoice = 0;     ///< invoice of Ромашка selling 5 nails
    qint64 receiptLine = 0; ///< receipt line of 20 nails

private:
    void seed();

    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
    TestLocations m_locations;
    QString m_working, m_reference;
    std::shared_ptr<engine::Connection> m_vado;
    std::shared_ptr<engine::Connection> m_vespera;
    std::unique_ptr<data::DataModule> m_dm;
    bool m_valid = false;
};

} // namespace kestrel::test
