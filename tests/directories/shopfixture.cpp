/*
 * Builds the sample shop in two stores and opens a data module on it. The constructor creates both
 * stores and their tables, seeds them with plain SQL, and only then connects the module, so its
 * tables open on data already present. Any failed step before the end returns early with m_valid
 * still false, and m_dm may then be null, so callers must check isValid() before dm().
 */
#include "shopfixture.h"

#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"

#include <QtTest>

namespace kestrel::test {

namespace {

// Failures are logged and come back as a null pointer, which the constructor tests before using
// the store.
std::shared_ptr<engine::Connection> store(const QString &location)
{
    auto c = engine::Session::instance().createStore(location);
    if (!c) {
        qWarning("cannot make store %s: %s", qPrintable(location), qPrintable(c.error()));
        return nullptr;
    }
    if (Status s = TestStore::relaxDurability(**c); !s) {
        qWarning("%s", qPrintable(s.error()));
        return nullptr;
    }
    return *c;
}

// An early return leaves the transaction uncommitted, so a failed table rolls back those created
// before it.
bool createTables(engine::Connection &c, data::Db db)
{
    // One commit for the whole structure: a fixture per test row stays quick.
    engine::Transaction tx(c);
    for (const engine::TableDef &t : data::tablesOf(db)) {
        if (!c.createTable(t, true))
            return false;
    }
    return bool(tx.commit());
}

} // namespace

ShopFixture::ShopFixture()
{
    // The scoped data root is a member and is already in force when this body runs, so the mapped
    // paths fall under the temporary directory.
    m_working = m_locations.location(platform::Paths::map(QStringLiteral("C:\\Dazud.Db\\Sklad1")));
    m_reference = m_locations.location(platform::Paths::map(QStringLiteral("C:\\Dazud.Db\\Db")));
    m_vado = store(m_reference);
    m_vespera = store(m_working);
    // The null checks come first because the calls after them dereference both pointers.
    if (!m_vado || !m_vespera || !createTables(*m_vado, data::Db::Vado) ||
        !createTables(*m_vespera, data::Db::Vespera))
        return;
    seed();
    m_dm = std::make_unique<data::DataModule>();
    if (!m_dm->connectDatabases(m_working, m_reference))
        return;
    m_dm->openAll(nullptr, 1);
    // The outcome of opening is judged by these two tables being active.
    m_valid = m_dm->table(QStringLiteral("Klient_"))->isActive() &&
              m_dm->table(QStringLiteral("Tovar"))->isActive();
}

// Lets go of the data module before the stores it works on. The temporary directory is a member,
// so it is removed only after this body. A connection copy still held by a test keeps that
// connection alive longer.
ShopFixture::~ShopFixture()
{
    m_dm.reset();
    m_vado.reset();
    m_vespera.reset();
}

qint64 ShopFixture::insert(engine::Connection &c, const QString &sql, const QVariantList &params)
{
    auto r = c.insert(sql, params);
    if (!r) {
        qWarning("insert failed: %s: %s", qPrintable(sql), qPrintable(r.error()));
        return 0;
    }
    return *r;
}

// A failed query gives an invalid QVariant without a warning, unlike insert, which logs the SQL.
QVariant ShopFixture::scalar(engine::Connection &c, const QString &sql, const QVariantList &params)
{
    auto r = c.scalar(sql, params);
    return r ? *r : QVariant();
}

// Rows go in parents first, because the keys returned by insert are written into later rows.
void ShopFixture::seed()
{
    engine::Connection &v = *m_vado;
    engine::Connection &w = *m_vespera;
    const qint64 ooo = insert(v, "INSERT INTO S_Tip (Name_Smoll, Name_Large) VALUES (?, ?)",
                              {"ООО", "Общество с ограниченной ответственностью"});
    insert(v, "INSERT INTO S_Tip (Name_Smoll, Name_Large) VALUES (?, ?)",
           {"ЗАО", "Закрытое акционерное общество"});
    const QString client =
        "INSERT INTO Klient_ (NAME, INN, Tip, ADRES, BANK, OstOpen) VALUES (?, ?, ?, ?, ?, ?)";
    clientRomashka = insert(
        v, client, {"Ромашка", "7701000001", ooo, "Москва, ул. Лесная, 1", "Сбербанк", 100.0});
    clientRomb = insert(v, client, {"Ромб", "7702000002", ooo, "Москва", "ВТБ", 0.0});
    // The empty QVariant stores a null kind, giving one client without an ownership form.
    clientVasilek = insert(v, client, {"Василек", "5001000003", QVariant(), "Тула", "", 0.0});
    insert(v, client, {"Альфа-Снаб", "7703000004", ooo, "Калуга", "", 0.0});

    seller = insert(v, "INSERT INTO REKVIZ (NAME, ADRES, INN, BANK) VALUES (?, ?, ?, ?)",
                    {"Торговый дом", "Москва, ул. Складская, 5", "7700000000", "Сбербанк"});
    insert(v, "INSERT INTO system (KOdProdavca, N_SHET) VALUES (?, ?)", {double(seller), 0.0});

    for (const char *unit : {"шт", "кг", "л"})
        insert(v, "INSERT INTO CI (Name) VALUES (?)", {QString::fromUtf8(unit)});
    for (double rate : {0.0, 10.0, 20.0})
        insert(v, "INSERT INTO NDS (NDS) VALUES (?)", {rate});
    // The goods below refer to these categories as 1.0 and 2.0, so this order matters and the
    // table must start empty, numbering from 1.
    insert(v, "INSERT INTO Karteg (NAME) VALUES (?)", {"Крепёж"});
    insert(v, "INSERT INTO Karteg (NAME) VALUES (?)", {"Химия"});

    // Check is an SQL keyword, so the column name has to be quoted.
    const QString goods = "INSERT INTO Tovar (Kateg_Tovara, Name, Ed_Izm, In_Pack, NDS, Cena1, "
                          "Cena4, CenaGosReestr, \"Check\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    goodsNails = insert(v, goods, {1.0, "Гвозди 100", "шт", 10.0, 20.0, 5.0, 2.0, 4.0, 1});
    goodsGlue = insert(v, goods, {2.0, "Клей ПВА", "л", 0.0, 20.0, 80.0, 0.0, 0.0, 0});
    goodsScrews = insert(v, goods, {1.0, "Шурупы", "шт", 100.0, 20.0, 3.0, 0.0, 0.0, 0});

    const qint64 dok =
        insert(w, "INSERT INTO Dok (Data, Kod_Klienta, N_nakladnoi) VALUES (?, ?, ?)",
               {"2024-03-01", double(clientVasilek), 17.0});
    // The amounts agree: 20 pieces at a purchase price of 3.0 make the total of 60.0.
    receiptLine = insert(w,
                         "INSERT INTO Detail (Kod_Tovar, NAME, Kod_Kategorii, Nakladnaj, Kol_All, "
                         "Cena_Pokup, Cena_Prodag, Sum_All, Old, Artikul, KodTD) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {double(goodsNails), "Гвозди 100", 1.0, double(dok), 20.0, 3.0, 5.0, 60.0,
                          1, "GV-100", "TD-1"});
    const QString card = "INSERT INTO Karta (Kod_Tovar, NAME, Kod_Kategorii, Ostatok_Kol_SkladN1, "
                         "Ostatok_Kol_SkladN2) VALUES (?, ?, ?, ?, ?)";
    // Nails are spread over two cards and two warehouses: 10 + 2 + 3 + 0 = 15, which is the 20
    // received less the 5 sold. These inserts do not work the stock out, so change the three
    // figures together.
    insert(w, card, {double(goodsNails), "Гвозди 100", 1.0, 10.0, 2.0});
    insert(w, card, {double(goodsNails), "Гвозди 100", 1.0, 3.0, 0.0});
    insert(w, card, {double(goodsScrews), "Шурупы", 1.0, 0.0, 0.0});
    // The warehouses cancel out, -1 + 1 = 0, so this card counts as exhausted although neither
    // remainder is zero.
    insert(w, card, {double(goodsScrews), "Шурупы", 1.0, -1.0, 1.0});

    invoice = insert(w,
                     "INSERT INTO Naklad (Data, Kod_Klienta, N_nakladnoi, SumSkid) "
                     "VALUES (?, ?, ?, ?)",
                     {"2024-03-05", double(clientRomashka), 41.0, 25.0});
    // Five nails at 5.0 give 25.0, the same sum as in the invoice header. The article and KodTD
    // repeat those of the receipt line.
    insert(w,
           "INSERT INTO Rashod (Kod_Nakladnoi, Kod_Tovar1, Name, Kol, CenaSkid, SumSkid, "
           "Artikul, KodTD) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           {double(invoice), double(goodsNails), "Гвозди 100", 5.0, 5.0, 25.0, "GV-100", "TD-1"});
}

} // namespace kestrel::test
