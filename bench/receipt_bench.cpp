// The receipt and stock commands on a busy shop's five years (the large demo installation,
// generated once into $KESTREL_BENCH_DIR/receipt-large-<scale>), each beside the same
// statements run on raw SQLite in the same run: a write-off, an automatic write-off over
// three cards, a LotSend, a new line with last-receipt prices, the set-based
// "Пересчет нового прихода=>расхода", and opening the receipt window warm.
#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "platform/paths.h"
#include "setup/installer.h"
#include "stock/receiptwindow.h"
#include "stock/rules/receiptrules.h"
#include "stock/rules/stockcards.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "benchcheck.h"
#include "largeinstallation.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace kestrel;

namespace {

// A root of its own: these benchmarks write into the stock.
QString largeRoot()
{
    return bench::largeRoot(QStringLiteral("receipt-large"));
}

// Both the engine's aliases and the raw connection build their paths from this directory, so the
// two sides of each comparison work on the same store file.
QString working()
{
    return platform::Paths::map(setup::Installer::workingDir());
}

QString reference()
{
    return platform::Paths::map(setup::Installer::referenceDir());
}

// The first call prepares the installation, defines both aliases and opens the connection; later
// calls return the same one. Raw takes its paths for granted, so each raw benchmark calls this,
// directly or through sample(), before it constructs a Raw.
engine::Connection &vespera()
{
    // The static shared pointer keeps the connection alive until the process ends, so the returned
    // reference can be held by any benchmark.
    static std::shared_ptr<engine::Connection> c = [] {
        largeRoot();
        engine::Session &s = engine::Session::instance();
        s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + working()});
        s.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + reference()});
        return *s.connection(QStringLiteral("Vespera"));
    }();
    return *c;
}

// The store's case-insensitive collation, as any tool that writes the tables must register.
int noCase(void *, int n1, const void *s1, int n2, const void *s2)
{
    // SQLite passes the lengths in bytes and does not promise a terminating zero, so both lengths
    // must go into the conversion.
    const QString a = QString::fromUtf8(static_cast<const char *>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char *>(s2), n2);
    return a.compare(b, Qt::CaseInsensitive);
}

// The store's Unicode upper case: the search triggers of the cards fold the names with it, so a
// tool that writes cards must register it as it registers the collation.
void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL stays NULL here; converting it like any other value would turn it into an empty string.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray up =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                          sqlite3_value_bytes(argv[0]))
            .toUpper()
            .toUtf8();
    // The byte array dies when this function returns, so SQLite is told to take its own copy.
    sqlite3_result_text(ctx, up.constData(), int(up.size()), SQLITE_TRANSIENT);
}

// Raw SQLite on the same files: one prepared statement per text, bound and stepped by hand.
class Raw
{
public:
    // sqlite3_open creates an empty database when the file is missing, so the installation has to
    // exist before this runs. The collation and upper() belong to the connection, not to the file,
    // and therefore also serve the attached Vado tables.
    Raw()
    {
        const QByteArray path = (working() + "/kestrel.sqlite").toUtf8();
        sqlite3_open(path.constData(), &m_db);
        // The engine's connection writes to the same file from this process; a statement that
        // meets its lock waits up to 10 seconds instead of failing at once.
        sqlite3_busy_timeout(m_db, 10000);
        sqlite3_create_collation(m_db, "UNOCASE", SQLITE_UTF8, nullptr, noCase);
        sqlite3_create_function(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                upper, nullptr, nullptr);
        exec("PRAGMA journal_mode=DELETE");
        // With FULL, a commit waits until the data is synced to disk, and that wait is part of the
        // measured time. The setting holds for this connection only.
        exec("PRAGMA synchronous=FULL");
        const QByteArray vado =
            ("ATTACH DATABASE '" + reference() + "/kestrel.sqlite' AS Vado").toUtf8();
        exec(vado.constData());
    }
    ~Raw()
    {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // prepared ones. A text that failed to prepare leaves a null entry, which sqlite3_finalize
        // ignores.
        for (sqlite3_stmt *s : std::as_const(m_cache))
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    // For texts without parameters, such as BEGIN and COMMIT. They bypass the statement cache and
    // are parsed on each call.
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Runs a statement with numeric parameters; returns the first column of the first row.
    double run(const char *sql, std::initializer_list<double> params = {})
    {
        // The cache key is the address of the text, not its content, so callers must pass string
        // literals. A reused buffer with new text would run the old statement. The reference lets
        // the prepare below write straight into the cache, and a failed one stays null and is
        // tried again next time.
        sqlite3_stmt *&st = m_cache[sql];
        if (!st && sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sql, sqlite3_errmsg(m_db));
            return 0;
        }
        int i = 1;
        // Keys travel as doubles too, which is exact up to 2^53; SQLite compares 5.0 and 5 as
        // equal.
        for (double p : params)
            sqlite3_bind_double(st, i++, p);
        double out = 0;
        bool first = true;
        // All rows are stepped through although only the first value is kept, so that the time
        // covers the whole result.
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (first)
                out = sqlite3_column_double(st, 0);
            first = false;
        }
        // Without the reset the next call could not bind new values, and a statement left in
        // mid-run would hold its lock.
        sqlite3_reset(st);
        return out;
    }
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QHash<const char *, sqlite3_stmt *> m_cache;
};

struct Sample
{
    qint64 invoice = 0, card = 0, goods = 0, dok = 0, lot = 0;
};

// Takes the highest invoice and document keys and the card with the largest remainder, which gives
// the repeated one-unit write-offs the deepest stock to draw on. The goods item is read from that
// card, so the two belong together.
Sample sample()
{
    engine::Connection &c = vespera();
    Sample s;
    s.invoice = c.scalar("SELECT MAX(Kod) FROM Naklad")->toLongLong();
    s.card =
        c.scalar("SELECT Kod FROM Karta ORDER BY Ostatok_Kol_SkladN2 DESC LIMIT 1")->toLongLong();
    s.goods = c.scalar("SELECT Kod_Tovar FROM Karta WHERE Kod = ?", {s.card})->toLongLong();
    s.dok = c.scalar("SELECT MAX(Kod) FROM Dok")->toLongLong();
    return s;
}

// ---- write-off ------------------------------------------------------------------------------

void BM_WriteOff(benchmark::State &state)
{
    const Sample s = sample();
    stock::StockCards cards(vespera());
    for (auto _ : state) {
        auto line = cards.writeOff(s.invoice, s.card, 1);
        if (!line)
            state.SkipWithError(qPrintable(line.error()));
    }
}
// The count is fixed, and equal to the raw one, because each iteration changes the stock for good.
// Left to itself, the library would choose the count by running time and the amount written would
// vary.
BENCHMARK(BM_WriteOff)->Unit(benchmark::kMillisecond)->Iterations(200);

// The statements of one write-off: the checks, the line, the card.
void rawWriteOff(Raw &r, const Sample &s, double card, double quantity)
{
    // The caller opens and commits the transaction. The three reads are run for their cost alone;
    // their values are not used.
    r.run("SELECT COUNT(*) FROM ProdCust WHERE Nakladnaj = ? AND Met_Raznoski = 1",
          {double(s.invoice)});
    r.run("SELECT * FROM Karta WHERE Kod = ?", {card});
    r.run("SELECT Data, N_nakladnoi, Legal, Oplata, Kod_Prodavca, Kod_Klienta, Met FROM Naklad "
          "WHERE Kod = ?",
          {double(s.invoice)});
    // One card joined with one invoice gives one row, or none if either is missing. In Rashod,
    // Kod_Tovar receives the card's key and Kod_Tovar1 the goods key, while KodPrihoda is copied
    // from the card. The recalculation further down relies on the last two.
    r.run("INSERT INTO Rashod (Kod_Nakladnoi, Kol, Cena, Sum, Kod_Kateg, Kod_Tovar, Kod_Tovar1, "
          "Name, Nds, Cena_Pokup, SUM_Pokup, Cena_Prodagi, SUM_Prodag, CenaSkid, N_Zakaz, "
          "CreateDate, Time_, Operator, Data_Min, Data_Max, No, Sklad, KodPrihoda, Orig_pak, Ci, "
          "KodTD, Country, Artikul, Data, N_Nakladnoi, Legal, Oplata, Kod_Prodavca, Kod_klienta, "
          "Met) SELECT ?, ?, k.Cena, ? * k.Cena, k.Kod_Kategorii, k.Kod, k.Kod_Tovar, k.NAME, "
          "k.Nds, k.Cena_Pokup, ? * k.Cena_Pokup, k.Cena_Prodag, ? * k.Cena_Prodag, k.Cena_Prodag, "
          "k.N_Zakaz, '2026-12-19', '10:00:00.000', 1, k.Data_Min, k.Data_Max, k.No, k.Sklad, "
          "k.KodPrihoda, k.Orig_pak, k.Ci, k.KodTD, k.Country, k.Artikul, n.Data, n.N_nakladnoi, "
          "n.Legal, n.Oplata, n.Kod_Prodavca, n.Kod_Klienta, n.Met FROM Karta k, Naklad n WHERE "
          "k.Kod = ? AND n.Kod = ?",
          {double(s.invoice), quantity, quantity, quantity, quantity, card, double(s.invoice)});
    // Every right-hand side sees the row as it was before the update, so each expression applies
    // the quantity itself. For a card of 100 units at a purchase price of 1 with nothing taken
    // yet, a quantity of 1 gives 1 taken, 99 left and a remaining sum of 99.
    r.run("UPDATE Karta SET Rashod_Kol_SkladN2 = Rashod_Kol_SkladN2 + ?, Ostatok_Kol_SkladN2 = "
          "Kol_SkladN2 - Rashod_Kol_SkladN2 - ?, Sum_SkladN2 = Kol_SkladN2 * Cena_Pokup, "
          "Ostatok_Sum_SkladN2 = (Kol_SkladN2 - Rashod_Kol_SkladN2 - ?) * Cena_Pokup, "
          "Rashod_Sum_SkladN2 = (Rashod_Kol_SkladN2 + ?) * Cena_Pokup WHERE Kod = ?",
          {quantity, quantity, quantity, quantity, card});
}

void BM_WriteOffRaw(benchmark::State &state)
{
    const Sample s = sample();
    Raw r;
    for (auto _ : state) {
        // One transaction around all the statements means one sync at the commit instead of one
        // per writing statement. IMMEDIATE takes the write lock at the start, not at the first
        // write.
        r.exec("BEGIN IMMEDIATE");
        rawWriteOff(r, s, double(s.card), 1);
        r.exec("COMMIT");
    }
}
BENCHMARK(BM_WriteOffRaw)->Unit(benchmark::kMillisecond)->Iterations(200);

// Three cards of one goods item holding 1, 1 and 100 units; Q = 3 takes from all three.
QList<qint64> threeCards(qint64 goods)
{
    engine::Connection &c = vespera();
    QList<qint64> out;
    // The cards share category and name, so the raw query's order falls back to Kod, the order of
    // insertion: 1, 1, then 100. A request for 3 empties the first two and leaves 99 on the third.
    for (double kol : {1.0, 1.0, 100.0})
        out << *c.insert(
            "INSERT INTO Karta (Kod_Tovar, NAME, Kod_Kategorii, Cena, Cena_Pokup, "
            "Cena_Prodag, Kol_All, Kol_SkladN2, Ostatok_Kol_SkladN2, "
            "Rashod_Kol_SkladN2, Sklad) VALUES (?, 'Бенчмарк', 0, 1, 1, 2, ?, ?, ?, 0, 1)",
            {double(goods), kol, kol, kol});
    return out;
}

// Without this, the second iteration would find two empty cards and take all 3 units from the last
// one, giving one line instead of three. The sums need no reset, as the raw update derives them
// from the quantities.
void restoreThree(const QList<qint64> &cards)
{
    for (qint64 k : cards)
        (void)vespera().exec("UPDATE Karta SET Ostatok_Kol_SkladN2 = Kol_SkladN2, "
                             "Rashod_Kol_SkladN2 = 0 WHERE Kod = ?",
                             {k});
}

void BM_WriteOffGoods(benchmark::State &state)
{
    const Sample s = sample();
    // The closing DELETE removes cards by this code alone, so it must not be the code of a real
    // goods item. The raw benchmark uses a different one.
    const qint64 goods = 900000001;
    const QList<qint64> cards = threeCards(goods);
    stock::StockCards stock(vespera());
    for (auto _ : state) {
        auto lines = stock.writeOffGoods(s.invoice, goods, 3);
        if (!lines || lines->size() != 3)
            state.SkipWithError("automatic write-off failed");
        state.PauseTiming();
        restoreThree(cards);
        state.ResumeTiming();
    }
    (void)vespera().exec("DELETE FROM Karta WHERE Kod_Tovar = ?", {double(goods)});
}
BENCHMARK(BM_WriteOffGoods)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_WriteOffGoodsRaw(benchmark::State &state)
{
    const Sample s = sample();
    const qint64 goods = 900000002;
    const QList<qint64> cards = threeCards(goods);
    Raw r;
    for (auto _ : state) {
        r.exec("BEGIN IMMEDIATE");
        r.run(
            "SELECT SUM(Ostatok_Kol_SkladN1 + Ostatok_Kol_SkladN2) FROM Karta WHERE Kod_Tovar = ?",
            {double(goods)});
        r.run("SELECT Kod, Ostatok_Kol_SkladN2 FROM Karta WHERE Kod_Tovar = ? AND "
              "Ostatok_Kol_SkladN2 > 0 ORDER BY Kod_Kategorii, NAME, Kod",
              {double(goods)});
        // The split of 3 into 1 + 1 + 1 is written out, not computed from the rows just read, so
        // it holds only while the cards are restored after each iteration.
        rawWriteOff(r, s, double(cards[0]), 1);
        rawWriteOff(r, s, double(cards[1]), 1);
        rawWriteOff(r, s, double(cards[2]), 1);
        r.exec("COMMIT");
        state.PauseTiming();
        // The restore runs on the engine's connection, so it has to follow the COMMIT; before it,
        // the raw transaction would still hold the write lock.
        restoreThree(cards);
        state.ResumeTiming();
    }
    (void)vespera().exec("DELETE FROM Karta WHERE Kod_Tovar = ?", {double(goods)});
}
BENCHMARK(BM_WriteOffGoodsRaw)->Unit(benchmark::kMillisecond)->Iterations(100);

// ---- LotSend --------------------------------------------------------------------------------

stock::ReceiptOptions options()
{
    stock::ReceiptOptions o;
    o.operatorKod = 1;
    o.currentWarehouse = 1;
    o.lastPurchasePrice = o.lastSalePrice = true;
    return o;
}

// A distributed line of the newest document with one unsent lot.
qint64 freshLot()
{
    engine::Connection &c = vespera();
    const qint64 dok = c.scalar("SELECT MAX(Kod) FROM Dok")->toLongLong();
    // The figures agree with each other: 10 units at a purchase price of 3 make 30, and at a sale
    // price of 5 make 50. The lot below takes all 10 units, so nothing of the line is left
    // undistributed.
    const qint64 line = *c.insert(
        "INSERT INTO Detail (Sklad, Nakladnaj, Kod_Postavshika, Data, NAME, Kod_Tovar, "
        "Kod_Kategorii, Ci, Orig_pak, Begin_kol, Kol_All, Rashod_Sum_SkladN1, Sum_SkladN2, "
        "Cena_Prodag, Sum_SkladN1, Cena_Pokup, Sum_All, Old) SELECT 1, Kod, Kod_Klienta, Data, "
        "'Бенчмарк', 1, 1, 'шт', 1, 10, 10, 3, 30, 5, 50, 3, 30, 1 FROM Dok WHERE Kod = ?",
        {dok});
    // Sklad.KodPrihoda points to the receipt line, whereas Karta.KodPrihoda, filled when the lot
    // is sent, points to the lot. Move_ = 0 marks the lot as not sent.
    return *c.insert("INSERT INTO Sklad (KodPrihoda, Sklad, Kol, CenaProdag, Move_) VALUES (?, 1, "
                     "10, 5, 0)",
                     {line});
}

void BM_LotSend(benchmark::State &state)
{
    vespera();
    const qint64 lot = freshLot();
    stock::ReceiptRules rules(vespera(), options());
    for (auto _ : state) {
        auto card = rules.lotSend(lot);
        // A call can succeed and still return 0 for the card; that counts as a failure here, since
        // nothing would have been measured.
        if (!card || *card == 0)
            state.SkipWithError(card ? "not sent" : qPrintable(card.error()));
        // Outside the timing, the new card is deleted and the mark cleared, so the next iteration
        // can send the same lot again.
        state.PauseTiming();
        (void)vespera().exec("DELETE FROM Karta WHERE KodPrihoda = ?", {lot});
        (void)vespera().exec("UPDATE Sklad SET Move_ = 0 WHERE Kod = ?", {lot});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LotSend)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_LotSendRaw(benchmark::State &state)
{
    vespera();
    const qint64 lot = freshLot();
    Raw r;
    for (auto _ : state) {
        r.exec("BEGIN IMMEDIATE");
        r.run("SELECT s.Kol, s.CenaProdag, s.Sklad, s.Move_, (SELECT COUNT(*) FROM Sklad x WHERE "
              "x.KodPrihoda = d.Kod), d.* FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda "
              "WHERE s.Kod = ?",
              {double(lot)});
        r.run("SELECT s.Kol, s.CenaProdag, s.Sklad, d.* FROM Sklad s JOIN Detail d ON d.Kod = "
              "s.KodPrihoda WHERE s.Kod = ?",
              {double(lot)});
        // The card's Cena comes from the line's Rashod_Sum_SkladN1, which holds a unit price
        // despite its name. For the lot from freshLot() the card gets 10 units, Cena 3, a sum of
        // 30 and a sale price of 5, with all 10 units remaining.
        r.run("INSERT INTO Karta (Cena, Sklad, KodPrihoda, N_Zakaz, Cena_Prodag, Kol_All, "
              "Sum_All, Kol_SkladN2, Sum_SkladN2, Ostatok_Kol_SkladN2, Ostatok_Sum_SkladN2, "
              "Met_Raznoski, Old, Time_, Kol_SkladN1, Sum_SkladN1, Rashod_Kol_SkladN1, "
              "Rashod_Sum_SkladN1, Ostatok_Kol_SkladN1, Ostatok_Sum_SkladN1, Rashod_Kol_SkladN2, "
              "Rashod_Sum_SkladN2, BeginOstatok_Kol_SkladN1, BeginOstatok_Sum_SkladN1, "
              "BeginOstatok_Kol_SkladN2, BeginOstatok_Sum_SkladN2, KodTD, Artikul, Country, "
              "Kod_Tovar, Kod_Kategorii, Nakladnaj, Kod_Postavshika, Data, Data_Max, Data_Min, "
              "NAME, Cena_Pokup, Orig_pak, Nds, Ci, No) SELECT d.Rashod_Sum_SkladN1, s.Sklad, "
              "s.Kod, d.Kol_SkladN1, s.CenaProdag, s.Kol, s.Kol * d.Cena_Pokup, s.Kol, s.Kol * "
              "d.Cena_Pokup, s.Kol, s.Kol * d.Cena_Pokup, 1, 0, '10:00:00.000', 0, 0, 0, 0, 0, 0, "
              "0, 0, 0, 0, 0, 0, d.KodTD, d.Artikul, d.Country, d.Kod_Tovar, d.Kod_Kategorii, "
              "d.Nakladnaj, d.Kod_Postavshika, d.Data, d.Data_Max, d.Data_Min, d.NAME, "
              "d.Cena_Pokup, d.Orig_pak, d.Nds, d.Ci, d.No FROM Sklad s JOIN Detail d ON d.Kod = "
              "s.KodPrihoda WHERE s.Kod = ?",
              {double(lot)});
        r.run("UPDATE Sklad SET Move_ = 1 WHERE Kod = ?", {double(lot)});
        r.exec("COMMIT");
        state.PauseTiming();
        (void)vespera().exec("DELETE FROM Karta WHERE KodPrihoda = ?", {lot});
        (void)vespera().exec("UPDATE Sklad SET Move_ = 0 WHERE Kod = ?", {lot});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LotSendRaw)->Unit(benchmark::kMillisecond)->Iterations(100);

// ---- a new line with last-receipt prices ----------------------------------------------------

void BM_NewLineLastPrices(benchmark::State &state)
{
    const Sample s = sample();
    (void)vespera().exec("UPDATE Dok SET Operator = 1 WHERE Kod = ?", {s.dok});
    // The document now carries Operator 1, the same as operatorKod in options().
    stock::ReceiptRules rules(vespera(), options());
    for (auto _ : state) {
        auto line = rules.insertDetail(s.dok, s.goods, false);
        if (!line)
            state.SkipWithError(qPrintable(line.error()));
    }
}
BENCHMARK(BM_NewLineLastPrices)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_NewLineLastPricesRaw(benchmark::State &state)
{
    const Sample s = sample();
    Raw r;
    for (auto _ : state) {
        r.exec("BEGIN IMMEDIATE");
        r.run("SELECT Operator FROM Dok WHERE Kod = ?", {double(s.dok)});
        r.run("SELECT Kod_Klienta, Data, Kod_Prodavca FROM Dok WHERE Kod = ?", {double(s.dok)});
        r.run("SELECT Name, Kateg_Tovara, NDS, Ed_Izm, In_Pack, Artikul FROM Vado.Tovar WHERE Kod "
              "= ?",
              {double(s.goods)});
        // IS matches NULL with NULL, so goods without a category, pack or unit still find their
        // earlier lines, which = would miss. Among lines of the same date the highest Kod wins.
        r.run(
            "SELECT d.Rashod_Sum_SkladN1, d.Cena_Prodag FROM Detail d, Vado.Tovar t WHERE "
            "t.Kod = ? AND d.Kod_Kategorii IS t.Kateg_Tovara AND d.Kod_Tovar = t.Kod AND "
            "d.Orig_pak IS t.In_Pack AND d.Ci IS t.Ed_Izm ORDER BY d.Data DESC, d.Kod DESC LIMIT 1",
            {double(s.goods)});
        r.run("INSERT INTO Detail (Sklad, Nakladnaj, Data, Kod_Postavshika, NAME, Kod_Tovar, "
              "Kod_Kategorii, Nds, Ci, Orig_pak, Artikul, Old, CreateDate, Operator, Begin_kol, "
              "Kol_All, Rashod_Sum_SkladN1, Sum_SkladN2, Cena_Prodag, Sum_SkladN1, Cena_Pokup, "
              "Sum_All) SELECT 1, k.Kod, k.Data, k.Kod_Klienta, t.Name, t.Kod, t.Kateg_Tovara, "
              "t.NDS, t.Ed_Izm, t.In_Pack, t.Artikul, 0, '2026-12-19', 1, 0, 0, 0, 0, 0, 0, 0, 0 "
              "FROM Dok k, Vado.Tovar t WHERE k.Kod = ? AND t.Kod = ?",
              {double(s.dok), double(s.goods)});
        // Read before the next INSERT, which would replace it with the key of the lot.
        const double line = double(sqlite3_last_insert_rowid(r.db()));
        r.run("INSERT INTO Sklad (KodPrihoda, Sklad, Kol, CenaProdag, Data, Time_, Move_) VALUES "
              "(?, 1, 0, 0, '2026-12-19', '10:00:00.000', 0)",
              {line});
        r.exec("COMMIT");
    }
}
BENCHMARK(BM_NewLineLastPricesRaw)->Unit(benchmark::kMillisecond)->Iterations(100);

// ---- "Пересчет нового прихода=>расхода" over every sales line -------------------------------

void BM_RecalculateSalesFromLots(benchmark::State &state)
{
    stock::ReceiptRules rules(vespera(), options());
    int changed = 0;
    for (auto _ : state) {
        auto n = rules.recalculateSalesFromLots();
        if (!n)
            state.SkipWithError(qPrintable(n.error()));
        else
            changed = *n;
    }
    state.counters["lines"] = changed;
}
BENCHMARK(BM_RecalculateSalesFromLots)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RecalculateSalesFromLotsRaw(benchmark::State &state)
{
    vespera();
    Raw r;
    for (auto _ : state) {
        r.exec("BEGIN IMMEDIATE");
        // A sales line finds its lot by KodPrihoda and the receipt line through that lot; the
        // goods code must match as well. Lines without such a match keep their price. With a
        // receipt price of 3, a sale of 2 units gets Cena 3 and Sum 6. Lines that are already
        // right are rewritten too, so the second iteration does the same work as the first.
        r.exec("UPDATE Rashod SET Cena = d.Rashod_Sum_SkladN1, Sum = Rashod.Kol * "
               "d.Rashod_Sum_SkladN1 FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda WHERE "
               "s.Kod = Rashod.KodPrihoda AND d.Kod_Tovar = Rashod.Kod_Tovar1");
        r.exec("COMMIT");
    }
    // COMMIT does not alter this count, so it is still that of the last UPDATE.
    state.counters["lines"] = sqlite3_changes(r.db());
}
BENCHMARK(BM_RecalculateSalesFromLotsRaw)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- opening the receipt window, warm -------------------------------------------------------

void BM_ReceiptWindowOpen(benchmark::State &state)
{
    vespera();
    data::DataModule dm;
    BENCH_OK(dm.connectDatabases(setup::Installer::workingDir(), setup::Installer::referenceDir()));
    dm.openAll(nullptr, 1);
    {
        // Built and destroyed once before the loop, so that costs paid only by the first window
        // stay out of the figures.
        stock::ReceiptWindow warm(dm, 1);
    }
    for (auto _ : state) {
        stock::ReceiptWindow w(dm, 1);
        w.show();
        // Handles the events that show() has queued, so their work falls inside the timing. The
        // window is destroyed at the end of each pass, and that is timed as well.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReceiptWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, because that is when Qt chooses its
    // platform plugin. With offscreen the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the benchmark library's own flags out of the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
