// A write-off of one card into an invoice line (the card, the line, the header totals and the
// client total in one transaction) against the same transaction on raw SQLite in the same run.
// Argument 0 runs it on a database generated into a temporary directory (500 cards, 1,000
// invoices of 5 lines), argument 1 on the large demo installation, generated once and kept in
// $KESTREL_BENCH_DIR/posting-large-<scale> (about 95 s): --benchmark_filter='/0' skips it.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "data/database.h"
#include "data/options.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "platform/settingsstore.h"
#include "sales/rules/invoiceposting.h"
#include "sales/rules/invoicetotals.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace kestrel;

namespace {

// In the small shop these 500 cards take five lines from each of the 1,000 invoices, so a card
// gets ten of the 5,000 lines.
constexpr int kCards = 500;
constexpr int kInvoices = 1000;

// The working store with the reference store attached, the operator at work and the cards and
// invoices the write-offs take turns over.
struct Shop
{
    // The raw side opens its files straight from work and ref, so by then they must be real
    // directories; root is what KESTREL_ROOT is set to.
    QString root, work, ref;
    std::shared_ptr<engine::Connection> store;
    // LargeShop replaces the user with an operator found in its data.
    sales::SalesContext context{1, QStringLiteral("Оператор"), 1, 1};
    QList<qint64> cards, invoices;

    // Points the process at this shop. The environment variable and the aliases are shared by both
    // shops, so the last call wins, and it has to be repeated when a benchmark turns to the other
    // one.
    void activate()
    {
        qputenv("KESTREL_ROOT", root.toUtf8());
        engine::Session &s = engine::Session::instance();
        s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
        s.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
        // The client's total follows every sale and no journal is kept, as the raw
        // transaction writes them.
        auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
        // A failure is reported and the run goes on; if the first write fails, the second is not
        // tried.
        if (!key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true) ||
            !key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), false))
            std::fprintf(stderr, "the sales options could not be set\n");
    }

    // Wraps around, so any i from 0 up will do as long as the list is not empty.
    qint64 card(qint64 i) const { return cards[i % cards.size()]; }
    // The step of 7 spreads neighbouring write-offs over the list: i = 1 gives index 7 and i = 143
    // gives 1,001 % 1,000 = 1. With 1,000 invoices each one is visited once before any comes
    // again.
    qint64 invoice(qint64 i) const { return invoices[(i * 7) % invoices.size()]; }
};

// Creates the two stores, sets the aliases, makes the tables and then fills them. The order
// matters: connections are asked for by alias, and the fill needs the tables of both databases.
struct SmallShop : Shop
{
    QTemporaryDir tmp;

    SmallShop()
    {
        root = tmp.path();
        engine::Connection::Options create;
        create.create = true;
        work = tmp.filePath(QStringLiteral("Sklad1"));
        ref = tmp.filePath(QStringLiteral("Db"));
        for (const QString &dir : {work, ref}) {
            QDir().mkpath(dir);
            BENCH_OK(engine::Connection::open(dir, create));
        }
        activate();
        engine::Session &s = engine::Session::instance();
        auto vado = *s.connection(QStringLiteral("Vado"));
        auto vespera = *s.connection(QStringLiteral("Vespera"));
        // Pairs each database with its own connection, so that the reference tables go to Vado and
        // the working tables to Vespera.
        for (const auto &[db, c] :
             {std::pair{data::Db::Vado, vado}, std::pair{data::Db::Vespera, vespera}}) {
            for (const engine::TableDef &t : data::tablesOf(db))
                BENCH_OK(c->createTable(t, true));
        }
        // A single connection for both databases, which lets fill() write Vado.Klient_ and Karta
        // in one transaction.
        store = *sales::InvoiceTotals::openStore();
        fill();
    }

    void fill()
    {
        // Holds all the seed rows in one commit.
        engine::Transaction tx(*store);
        // Codes 1 and 2 are the ones the invoices below alternate between.
        BENCH_OK(store->exec(QStringLiteral("INSERT INTO Vado.Met (Kod, Name, M) VALUES (1, "
                                            "'Наличные', 'T'), (2, 'Безналичные', 'F')")));
        // One hundred clients, to match the 1 + i % 100 of the invoices.
        for (int c = 0; c < 100; ++c)
            BENCH_OK(store->exec(
                QStringLiteral("INSERT INTO Vado.Klient_ (NAME, Rashod) VALUES ('Клиент', 0)")));
        for (int k = 0; k < kCards; ++k) {
            // Card 25 gets a price of 35 and a cost of 24.5. The quantity of 1e9 keeps the cards
            // from running out however many passes are made.
            const double price = 10 + k % 90, cost = price * 0.7, kol = 1e9;
            // The whole stock is put into the SkladN2 columns and SkladN1 stays at 0; the raw
            // write-off changes the SkladN2 columns alone.
            auto card = store->insert(
                QStringLiteral(
                    "INSERT INTO Karta (Kod_Tovar, Kod_Kategorii, NAME, Cena, Cena_Pokup, "
                    "Cena_Prodag, Nds, No, Kol_All, Kol_SkladN1, Sum_SkladN1, Kol_SkladN2, "
                    "Sum_SkladN2, Rashod_Kol_SkladN1, Rashod_Sum_SkladN1, Rashod_Kol_SkladN2, "
                    "Rashod_Sum_SkladN2, Ostatok_Kol_SkladN1, Ostatok_Sum_SkladN1, "
                    "Ostatok_Kol_SkladN2, Ostatok_Sum_SkladN2, BeginOstatok_Kol_SkladN1, "
                    "BeginOstatok_Sum_SkladN1, BeginOstatok_Kol_SkladN2, "
                    "BeginOstatok_Sum_SkladN2, Old) VALUES (?, 1, 'Товар', ?, ?, ?, ?, ?, ?, 0, "
                    "0, ?, ?, 0, 0, 0, 0, 0, 0, ?, ?, 0, 0, 0, 0, 0)"),
                {k, cost, cost, price, k % 2 ? 20.0 : 10.0, k % 3 == 0 ? 5.0 : 0.0, kol, kol,
                 kol * cost, kol, kol * cost});
            BENCH_OK(card);
            cards.append(*card);
        }
        for (int i = 0; i < kInvoices; ++i) {
            // Invoice i = 250 belongs to client 51 and has method 1. The totals start at 0 and not
            // NULL, because the raw side adds to them and NULL plus a number stays NULL.
            auto inv = store->insert(
                QStringLiteral("INSERT INTO Naklad (Kod_Klienta, Met, Oplata, Operator, Data, "
                               "KodPoruch, SUM_Pokupki, Sum_Prodagi, SumSkid, Dohod, NP3BazaSUM, "
                               "NP3SUM, NP5BazaSUM, NP5SUM, NDS10, SUMN10NDS, NDS20, SUMN20NDS, "
                               "SUM0NDS) VALUES (?, ?, 0, 1, '2026-12-01', 0, 0, 0, 0, 0, 0, 0, "
                               "0, 0, 0, 0, 0, 0, 0)"),
                {1 + i % 100, 1 + i % 2});
            BENCH_OK(inv);
            invoices.append(*inv);
        }
        // Committed before the lines are posted, as each write-off below is a transaction of its
        // own on the same connection.
        BENCH_OK(tx.commit());
        // Five lines in every invoice, written the way the program writes them.
        sales::InvoicePosting posting(*store, context);
        // Invoice 0 takes cards 0 to 4, invoice 99 cards 495 to 499, and invoice 100 starts again
        // at card 0.
        for (int i = 0; i < kInvoices; ++i) {
            for (int n = 0; n < 5; ++n)
                BENCH_OK(posting.writeOff(invoices[i], cards[(i * 5 + n) % kCards], 1));
        }
    }
};

// The demo installation of a busy shop's five years (200,000 invoices, 2,000,000 lines), a
// copy of its own since the write-offs change it; KESTREL_BENCH_SCALE makes it smaller. The
// write-offs take the 500 fullest cards into the operator's open invoices.
struct LargeShop : Shop
{
    LargeShop()
    {
        // The root comes first; activate() puts it into the environment before the aliases are
        // resolved and the store is opened.
        root = bench::largeRoot(QStringLiteral("posting-large"));
        work = setup::Installer::workingDir();
        ref = setup::Installer::referenceDir();
        activate();
        // The raw side opens the store files themselves.
        engine::Session &session = engine::Session::instance();
        // The installer's directories served to define the aliases; from here on the fields hold
        // what the session resolves them to.
        work = session.resolveDirectory(QStringLiteral("Vespera"));
        ref = session.resolveDirectory(QStringLiteral("Vado"));
        store = *sales::InvoiceTotals::openStore();
        // Takes the operator of an existing invoice, so that the query below has invoices to find.
        context.user =
            store->scalar(QStringLiteral("SELECT Operator FROM Naklad LIMIT 1"))->toLongLong();
        // Leaves out invoices with a positive KodPoruch and those with a nonzero Met_Raznoski in
        // ProdCust, the two cases in which RawWriteOff::run rolls back. At most 1,000, the highest
        // Kod first.
        auto open = store->select(
            QStringLiteral("SELECT Kod FROM Naklad WHERE Operator = ? AND COALESCE(KodPoruch, 0) "
                           "<= 0 AND Kod NOT IN (SELECT Nakladnaj FROM ProdCust WHERE "
                           "COALESCE(Met_Raznoski, 0) <> 0) ORDER BY Kod DESC LIMIT 1000"),
            {context.user});
        BENCH_OK(open);
        for (const QVariantList &r : *open)
            invoices.append(r.value(0).toLongLong());
        // The cards with the largest remainder in both warehouses together, so that taking one
        // piece at a time does not soon meet the stock check.
        auto full = store->select(
            QStringLiteral("SELECT Kod FROM Karta ORDER BY COALESCE(Ostatok_Kol_SkladN1, 0) + "
                           "COALESCE(Ostatok_Kol_SkladN2, 0) DESC LIMIT 500"));
        BENCH_OK(full);
        for (const QVariantList &r : *full)
            cards.append(r.value(0).toLongLong());
        // card() and invoice() take the remainder by the list size, so an empty list would mean a
        // division by zero.
        if (invoices.isEmpty() || cards.isEmpty()) {
            std::fprintf(stderr, "no open invoice or no card in the installation\n");
            std::abort();
        }
    }
};

// Argument 0 is the generated database, 1 the large installation.
Shop &shopFor(const benchmark::State &state)
{
    // Each shop is built when first asked for and kept for the rest of the process, so a run
    // filtered to argument 0 does not touch the large one.
    static SmallShop *small = nullptr;
    static LargeShop *large = nullptr;
    Shop *s = nullptr;
    if (state.range(0)) {
        if (!large)
            large = new LargeShop;
        s = large;
    } else {
        if (!small)
            small = new SmallShop;
        s = small;
    }
    // The other shop may have been the active one. openStore() takes no directory, so it is called
    // after the aliases have been set again.
    s->activate();
    s->store = *sales::InvoiceTotals::openStore();
    return *s;
}

// Writes off a quantity of 1, as the raw side does; i picks both the invoice and the card.
bool kestrelWriteOff(Shop &s, qint64 i)
{
    // A window makes the service for each command, as here.
    sales::InvoicePosting posting(*s.store, s.context);
    return posting.writeOff(s.invoice(i), s.card(i), 1).ok();
}

// The same write-off on raw SQLite: the header's lock, operator and manufacturing mark, the
// card read and checked, the line inserted, the card, the header and the client total written.
class RawWriteOff
{
public:
    explicit RawWriteOff(const Shop &s)
    {
        sqlite3_open((s.work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &m_db);
        // A rollback journal with full syncing, so a commit waits for the disk.
        sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        const QByteArray attach = "ATTACH DATABASE '" +
                                  (s.ref + QStringLiteral("/kestrel.sqlite")).toUtf8() +
                                  "' AS Vado";
        sqlite3_exec(m_db, attach.constData(), nullptr, nullptr, nullptr);
        // The statements are prepared once, which keeps parsing out of the timing. run() reads the
        // columns by position, so their order here must match the indexes there.
        m_head = prepare("SELECT Operator, KodPoruch, Kod_Klienta, Met, Oplata, Data, "
                         "N_nakladnoi, Legal, Kod_Prodavca FROM Naklad WHERE Kod = ?");
        m_busy = prepare(
            "SELECT COUNT(*) FROM ProdCust WHERE Nakladnaj = ? AND COALESCE(Met_Raznoski, 0) <> 0");
        // The last column, index 10, is the remainder of both warehouses together and serves the
        // stock check.
        m_card = prepare("SELECT Cena, Cena_Pokup, Cena_Prodag, Nds, No, Kod_Tovar, "
                         "Kod_Kategorii, NAME, Kol_SkladN2, Rashod_Kol_SkladN2, "
                         "Ostatok_Kol_SkladN1 + Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?");
        // Parameters 1 to 7 come from values, 8 is the name and 9 to 18 come from rest.
        m_line = prepare("INSERT INTO Rashod (Kod_Nakladnoi, Kol, Cena, Sum, Kod_Kateg, Kod_Tovar, "
                         "Kod_Tovar1, Name, Nds, No, Cena_Pokup, SUM_Pokup, Cena_Prodagi, "
                         "SUM_Prodag, CenaSkid, SumSkid, SumNo, Met, Oplata, Operator) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 1)");
        m_upCard = prepare("UPDATE Karta SET Rashod_Kol_SkladN2 = ?, Rashod_Sum_SkladN2 = ?, "
                           "Ostatok_Kol_SkladN2 = ?, Ostatok_Sum_SkladN2 = ? WHERE Kod = ?");
        // Adds shares to the totals in SQL, unlike the card, whose new figures are computed in
        // run() and written as they are.
        m_upHead = prepare("UPDATE Naklad SET SUM_Pokupki = SUM_Pokupki + ?, Sum_Prodagi = "
                           "Sum_Prodagi + ?, SumSkid = SumSkid + ?, Dohod = Dohod + ?, NDS20 = "
                           "NDS20 + ?, SUMN20NDS = SUMN20NDS + ? WHERE Kod = ?");
        m_upClient = prepare("UPDATE Vado.Klient_ SET Rashod = Rashod + ? WHERE Kod = ?");
    }
    ~RawWriteOff()
    {
        // The statements have to go before the connection, which would otherwise not close.
        for (sqlite3_stmt *st : {m_head, m_busy, m_card, m_line, m_upCard, m_upHead, m_upClient})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    // Does the whole write-off in one transaction and returns true once it is committed. A missing
    // invoice or card, a busy invoice or too little stock ends in rollback() and false before
    // anything is written.
    bool run(qint64 invoice, qint64 card, double qty)
    {
        // Takes the write lock before the first read, so the stock that is checked cannot change
        // until the new figures are written.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(m_head, 1, invoice);
        if (sqlite3_step(m_head) != SQLITE_ROW || sqlite3_column_double(m_head, 1) > 0)
            return rollback(m_head);
        // Copied out before the reset, which ends access to the row.
        const double client = sqlite3_column_double(m_head, 2),
                     method = sqlite3_column_double(m_head, 3);
        sqlite3_reset(m_head);
        sqlite3_bind_int64(m_busy, 1, invoice);
        // COUNT(*) gives one row even when nothing matches, so there is no empty result to handle.
        sqlite3_step(m_busy);
        const bool busy = sqlite3_column_int(m_busy, 0) > 0;
        sqlite3_reset(m_busy);
        if (busy)
            return rollback(nullptr);
        sqlite3_bind_int64(m_card, 1, card);
        // Taking exactly what is left is allowed: 1 in stock and a quantity of 1 passes.
        if (sqlite3_step(m_card) != SQLITE_ROW || sqlite3_column_double(m_card, 10) < qty)
            return rollback(m_card);
        // out is the quantity gone after this write-off: with 100 received, 9 gone before and 1
        // now it is 10, and kol - out leaves 90.
        const double cena = sqlite3_column_double(m_card, 0),
                     cost = sqlite3_column_double(m_card, 1),
                     price = sqlite3_column_double(m_card, 2),
                     vat = sqlite3_column_double(m_card, 3), kol = sqlite3_column_double(m_card, 8),
                     out = sqlite3_column_double(m_card, 9) + qty;
        // In the order of the line's columns: Kod_Tovar gets the key of the card, and Kod_Tovar1
        // the card's own Kod_Tovar.
        const double values[] = {double(invoice),
                                 qty,
                                 cena,
                                 qty * cena,
                                 sqlite3_column_double(m_card, 6),
                                 double(card),
                                 sqlite3_column_double(m_card, 5)};
        for (int k = 0; k < 7; ++k)
            sqlite3_bind_double(m_line, k + 1, values[k]);
        // The text belongs to the current row of m_card, which is reset before m_line is stepped,
        // so SQLite has to take a copy.
        sqlite3_bind_text(m_line, 8, reinterpret_cast<const char *>(sqlite3_column_text(m_card, 7)),
                          -1, SQLITE_TRANSIENT);
        const double sum = qty * price;
        // Price and sum stand twice, since the discounted columns get the same figures here; the
        // closing 0 is Oplata.
        const double rest[] = {
            vat, sqlite3_column_double(m_card, 4), cost, qty * cost, price, sum, price, sum, method,
            0};
        for (int k = 0; k < 10; ++k)
            sqlite3_bind_double(m_line, k + 9, rest[k]);
        // The last card column has been read by now; the reset also readies the statement for the
        // next call.
        sqlite3_reset(m_card);
        stepAll(m_line);
        // Absolute values, with the sums worked out again from quantity and cost: 10 gone at 24.5
        // make 245.
        sqlite3_bind_double(m_upCard, 1, out);
        sqlite3_bind_double(m_upCard, 2, out * cost);
        sqlite3_bind_double(m_upCard, 3, kol - out);
        sqlite3_bind_double(m_upCard, 4, (kol - out) * cost);
        sqlite3_bind_int64(m_upCard, 5, card);
        stepAll(m_upCard);
        // The tax is contained in the price. For one piece at 35 with a cost and Cena of 24.5 and
        // 20 per cent: cost 24.5, sales 35 twice, income 10.5, tax 35 / 120 * 20 = 5.83 and the
        // net sum 35 * 100 / 120 = 29.17.
        const double share[] = {qty * cost,
                                sum,
                                sum,
                                sum - qty * cena,
                                sum / (vat + 100) * vat,
                                sum * 100 / (vat + 100)};
        for (int k = 0; k < 6; ++k)
            sqlite3_bind_double(m_upHead, k + 1, share[k]);
        sqlite3_bind_int64(m_upHead, 7, invoice);
        stepAll(m_upHead);
        // The client is in the attached reference database, so the commit below covers both files.
        sqlite3_bind_double(m_upClient, 1, sum);
        sqlite3_bind_double(m_upClient, 2, client);
        stepAll(m_upClient);
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    // A statement that does not compile is printed and comes back as null, which sqlite3_finalize
    // accepts.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
        return st;
    }
    // Runs a statement to its end and resets it, so that it can be bound again in the next
    // write-off.
    static void stepAll(sqlite3_stmt *st)
    {
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
    }
    // Resets the statement in hand, so that its read is over before the ROLLBACK; null means it
    // has been reset already. The fixed false lets run() return the call directly.
    bool rollback(sqlite3_stmt *st)
    {
        if (st)
            sqlite3_reset(st);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    // Has to be open before the constructor prepares the statements, as they all belong to it.
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_head, *m_busy, *m_card, *m_line, *m_upCard, *m_upHead, *m_upClient;
};

void BM_WriteOff(benchmark::State &state)
{
    Shop &s = shopFor(state);
    qint64 i = 0;
    for (auto _ : state) {
        // i starts at 1 and goes up before use, as in the raw run, so both go through the same
        // sequence of invoices and cards.
        if (!kestrelWriteOff(s, ++i)) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError("write-off failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteOff)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_WriteOffRaw(benchmark::State &state)
{
    Shop &s = shopFor(state);
    // Opened and prepared ahead of the loop, on a connection separate from the one the shop holds.
    RawWriteOff raw(s);
    qint64 i = 0;
    for (auto _ : state) {
        ++i;
        if (!raw.run(s.invoice(i), s.card(i), 1)) {
            state.SkipWithError("commit failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteOffRaw)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// Kestrel and raw SQLite taking turns, so that both see the same disk and the same load of the
// machine: the counters are each side's mean time and their ratio.
void BM_WriteOffPaired(benchmark::State &state)
{
    Shop &s = shopFor(state);
    RawWriteOff raw(s);
    QElapsedTimer clock;
    qint64 oursNs = 0, theirsNs = 0, rounds = 0;
    for (auto _ : state) {
        clock.start();
        // Timed by its own clock, as the benchmark's time for a pass covers both sides.
        const bool a = kestrelWriteOff(s, rounds);
        oursNs += clock.nsecsElapsed();
        clock.start();
        // Three places ahead, so that the two sides of a round work on different rows: in round 0
        // of the small shop, invoice 0 and card 0 against invoice 21 and card 3.
        const bool b = raw.run(s.invoice(rounds + 3), s.card(rounds + 3), 1);
        theirsNs += clock.nsecsElapsed();
        ++rounds;
        // Checked after both clocks have been read, so the check is in neither side's time.
        if (!a || !b) {
            state.SkipWithError("a transaction failed");
            break;
        }
    }
    // Without a finished round there is no mean, and the divisions below would be by zero.
    if (rounds == 0)
        return;
    // Nanoseconds to milliseconds per round: 6,000,000 ns over 3 rounds are 2 ms.
    state.counters["kestrel_ms"] = double(oursNs) / rounds / 1e6;
    state.counters["raw_ms"] = double(theirsNs) / rounds / 1e6;
    // Above 1 the program is the slower side: 6 ms against 4 ms give 1.5. The lower bound of 1 ns
    // keeps the divisor from being zero.
    state.counters["ratio"] = double(oursNs) / double(std::max<qint64>(1, theirsNs));
}
BENCHMARK(BM_WriteOffPaired)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    // No shop is built here; shopFor() does it inside the benchmarks that the filter lets through.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
