// "Документ" of a 50-line account (every goods item's remainder read under the cards' locks,
// each line written off its card into the invoice with the header and client totals, in one
// transaction) against the same statements on raw SQLite in the same run. Each run writes into
// an invoice of its own, made outside the measured time.
#include "benchcheck.h"

#include "data/options.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "platform/settingsstore.h"
#include "sales/rules/accountinvoice.h"
#include "sales/rules/invoicetotals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace kestrel;

namespace {

// Times the writing of one account into an invoice by sales::AccountInvoice, next to a
// hand-written SQLite transaction on the same files. One Firm is built once and shared: two
// databases, the sales options, a client, 50 goods cards and an account with one line for each.
// Both benchmarks take a new invoice header from newInvoice() with the timer stopped, then write
// the account's lines into it. Card and client totals carry over from pass to pass, so the cards
// start with far more stock than a run uses. main() builds the fixture after QCoreApplication and
// before the benchmarks start.
constexpr int kLines = 50;

// The store both benchmarks write to. tmp is declared first and so destroyed last: the folder is
// removed after store has let go of its connection.
struct Firm
{
    QTemporaryDir tmp;
    QString work, ref;
    std::shared_ptr<engine::Connection> store;
    sales::SalesContext context{1, QStringLiteral("Оператор"), 1, 1};
    // Key of the Zakaz row whose DetZakaz lines both benchmarks read; it does not change after
    // set-up.
    qint64 account = 0;

    Firm()
    {
        // Set before the session and the settings store are first used here, so whatever reads the
        // variable from then on finds the temporary folder.
        qputenv("KESTREL_ROOT", tmp.path().toUtf8());
        engine::Connection::Options create;
        create.create = true;
        work = tmp.filePath(QStringLiteral("Sklad1"));
        ref = tmp.filePath(QStringLiteral("Db"));
        engine::Session &s = engine::Session::instance();
        for (const auto &[dir, alias, db] :
             {std::tuple{work, QStringLiteral("Vespera"), data::Db::Vespera},
              std::tuple{ref, QStringLiteral("Vado"), data::Db::Vado}}) {
            QDir().mkpath(dir);
            // Opened with the create option so that the database exists before the alias is used.
            // The result is a temporary that ends with this statement; the tables are made over
            // the connection the session gives for the alias.
            BENCH_OK(engine::Connection::open(dir, create));
            s.defineAlias(alias, {QStringLiteral("PATH=") + dir});
            auto c = *s.connection(alias);
            for (const engine::TableDef &t : data::tablesOf(db))
                BENCH_OK(c->createTable(t, true));
        }
        // The client's total follows every sale and no journal is kept, as the raw
        // transaction writes them.
        auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
        if (!key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true) ||
            !key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), false))
            std::fprintf(stderr, "the sales options could not be set\n");
        // The statements below name both Zakaz and Vado.Klient_, so this connection has to reach
        // both databases.
        auto opened = sales::InvoiceTotals::openStore();
        BENCH_OK(opened);
        store = *opened;
        // One transaction for the whole seeding, which saves a commit for each of the hundred-odd
        // inserts.
        engine::Transaction tx(*store);
        BENCH_OK(store->exec(QStringLiteral("INSERT INTO Vado.Met (Kod, Name, M) VALUES (1, "
                                            "'Наличные', 'T')")));
        // Rashod starts at 0 and not at NULL: the raw benchmark adds to it in SQL, and NULL plus a
        // number stays NULL.
        BENCH_OK(store->exec(QStringLiteral(
            "INSERT INTO Vado.Klient_ (Kod, NAME, Rashod) VALUES (1, 'Клиент', 0)")));
        account = *store->insert(QStringLiteral("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data) "
                                                "VALUES (1, 1, '2027-01-05')"),
                                 {});
        for (int g = 1; g <= kLines; ++g) {
            // Goods 1 sells at 11 and costs 7.7, goods 50 sells at 60 and costs 42. A pass takes
            // one piece of each, so a stock of 1e9 does not run out and no pass is turned down for
            // lack of goods.
            const double price = 10 + g, cost = price * 0.7, kol = 1e9;
            // One card for each goods item, with the whole stock in SkladN2 and zeros in SkladN1.
            // The raw card query filters on the SkladN2 remainder, so the stock has to lie there.
            BENCH_OK(store->exec(
                QStringLiteral(
                    "INSERT INTO Karta (Kod_Tovar, Kod_Kategorii, NAME, Cena, Cena_Pokup, "
                    "Cena_Prodag, Nds, No, Kol_All, Kol_SkladN1, Sum_SkladN1, Kol_SkladN2, "
                    "Sum_SkladN2, Rashod_Kol_SkladN1, Rashod_Sum_SkladN1, Rashod_Kol_SkladN2, "
                    "Rashod_Sum_SkladN2, Ostatok_Kol_SkladN1, Ostatok_Sum_SkladN1, "
                    "Ostatok_Kol_SkladN2, Ostatok_Sum_SkladN2, BeginOstatok_Kol_SkladN1, "
                    "BeginOstatok_Sum_SkladN1, BeginOstatok_Kol_SkladN2, "
                    "BeginOstatok_Sum_SkladN2, Old) VALUES (?, 1, 'Товар', ?, ?, ?, 20, 0, ?, 0, "
                    "0, ?, ?, 0, 0, 0, 0, 0, 0, ?, ?, 0, 0, 0, 0, 0)"),
                {g, cost, cost, price, kol, kol, kol * cost, kol, kol * cost}));
            // Kod_Tovar1 carries the same number as the card's Kod_Tovar; that is how a line finds
            // its card.
            BENCH_OK(store->exec(QStringLiteral("INSERT INTO DetZakaz (Kod_Nakladnoi, Kod_Tovar1, "
                                                "Name, Kol) VALUES (?, ?, 'Товар', 1)"),
                                 {double(account), g}));
        }
        // Has to be committed before the raw benchmark runs, since its separate connection sees
        // committed rows only.
        BENCH_OK(tx.commit());
    }

    // Adds an empty invoice header and returns its key. The totals are written as 0 because the
    // raw header update adds to them in place. Operator 1 and KodPoruch 0 are the values that let
    // the raw benchmark's header check pass.
    qint64 newInvoice()
    {
        auto inv = store->insert(
            QStringLiteral(
                "INSERT INTO Naklad (Kod_Klienta, Met, Oplata, Operator, Data, KodPoruch, "
                "SUM_Pokupki, Sum_Prodagi, SumSkid, Dohod, NP3BazaSUM, NP3SUM, NP5BazaSUM, NP5SUM, "
                "NDS10, SUMN10NDS, NDS20, SUMN20NDS, SUM0NDS) VALUES (1, 1, 0, 1, '2027-01-05', 0, "
                "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
            {});
        BENCH_OK(inv);
        return *inv;
    }
};

Firm &firm()
{
    // Built by the first call and kept until the program ends, so both benchmarks work on the same
    // rows.
    static Firm f;
    return f;
}

void AccountDocument50(benchmark::State &state)
{
    Firm &f = firm();
    for (auto _ : state) {
        // The header's insert and its commit stay out of the figure; the service's construction
        // and writeOff() are inside it.
        state.PauseTiming();
        const qint64 invoice = f.newInvoice();
        state.ResumeTiming();
        // A window makes the service for each command, as here.
        sales::AccountInvoice document(*f.store, f.context);
        BENCH_OK(document.writeOff(f.account, invoice));
    }
}
BENCHMARK(AccountDocument50)->Unit(benchmark::kMillisecond);

// The same transaction by hand: the header's lock and operator, the account's lines, every
// goods item's remainder, then per goods its card read, the line inserted and the card, the
// header and the client total written.
void RawAccountDocument50(benchmark::State &state)
{
    Firm &f = firm();
    sqlite3 *db = nullptr;
    sqlite3_open((f.work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &db);
    // f.store stays open on the same files and inserts the headers, so a lock held by the other
    // connection is waited for, up to 10 seconds, and does not fail the statement at once.
    sqlite3_busy_timeout(db, 10000);
    const QByteArray attach =
        "ATTACH DATABASE '" + (f.ref + QStringLiteral("/kestrel.sqlite")).toUtf8() + "' AS Vado";
    // The alias must be Vado, the prefix the client update uses. Being attached, the client's
    // table is written in the same transaction as the invoice.
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    auto prepare = [db](const char *sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return st;
    };
    sqlite3_stmt *head =
        prepare("SELECT Operator, KodPoruch, Kod_Klienta, Met FROM Naklad WHERE Kod = ?");
    sqlite3_stmt *lines =
        prepare("SELECT Kod_Tovar1, Kol, Name FROM DetZakaz WHERE Kod_Nakladnoi = ? ORDER BY Kod");
    // Adds up both warehouses over the cards of one goods item. The outer COALESCE turns the NULL
    // sum of an item without cards into 0, so the query gives a number in any case.
    sqlite3_stmt *left = prepare("SELECT COALESCE(SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                 "COALESCE(Ostatok_Kol_SkladN2, 0)), 0) FROM Karta WHERE "
                                 "Kod_Tovar = ?");
    // Cards with nothing left in SkladN2 are skipped and the rest come in key order; the loop
    // below takes the first row.
    sqlite3_stmt *card = prepare("SELECT Kod, Cena, Cena_Pokup, Cena_Prodag, Nds, Kol_SkladN2, "
                                 "Rashod_Kol_SkladN2, NAME, Kod_Kategorii FROM Karta WHERE "
                                 "Kod_Tovar = ? AND Ostatok_Kol_SkladN2 > 0 ORDER BY Kod");
    // Kod_Tovar receives the card's key and Kod_Tovar1 the goods code. The sixteen parameters are
    // bound in three groups: 1 to 7 from values, 8 the name, 9 to 16 from rest.
    sqlite3_stmt *line = prepare(
        "INSERT INTO Rashod (Kod_Nakladnoi, Kol, Cena, Sum, Kod_Kateg, Kod_Tovar, Kod_Tovar1, "
        "Name, Nds, No, Cena_Pokup, SUM_Pokup, Cena_Prodagi, SUM_Prodag, CenaSkid, SumSkid, "
        "SumNo, Met, Oplata, Operator) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0, "
        "?, 0, 1)");
    sqlite3_stmt *upCard = prepare("UPDATE Karta SET Rashod_Kol_SkladN2 = ?, Rashod_Sum_SkladN2 "
                                   "= ?, Ostatok_Kol_SkladN2 = ?, Ostatok_Sum_SkladN2 = ? WHERE "
                                   "Kod = ?");
    sqlite3_stmt *upHead = prepare("UPDATE Naklad SET SUM_Pokupki = SUM_Pokupki + ?, Sum_Prodagi "
                                   "= Sum_Prodagi + ?, SumSkid = SumSkid + ?, Dohod = Dohod + ?, "
                                   "NDS20 = NDS20 + ?, SUMN20NDS = SUMN20NDS + ? WHERE Kod = ?");
    sqlite3_stmt *upClient = prepare("UPDATE Vado.Klient_ SET Rashod = Rashod + ? WHERE Kod = ?");
    // Runs a statement to its end and resets it, so that it can be bound again for the next line.
    auto stepAll = [](sqlite3_stmt *st) {
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
    };
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 invoice = f.newInvoice();
        state.ResumeTiming();
        // Takes the write lock before the first read, so the remainders checked below cannot be
        // changed by another connection before they are written.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(head, 1, invoice);
        sqlite3_step(head);
        const double client = sqlite3_column_double(head, 2),
                     method = sqlite3_column_double(head, 3);
        // The header is turned down when KodPoruch is above 0 or its operator is not 1. The
        // columns are read before the reset, after which they are no longer valid.
        const bool refused =
            sqlite3_column_double(head, 1) > 0 || sqlite3_column_double(head, 0) != 1;
        sqlite3_reset(head);
        // The lines are copied out because they are walked twice, first to check the stock and
        // then to write, and the query is closed before any write begins.
        QList<std::pair<qint64, double>> need;
        sqlite3_bind_double(lines, 1, double(f.account));
        while (sqlite3_step(lines) == SQLITE_ROW)
            need.append({sqlite3_column_int64(lines, 0), sqlite3_column_double(lines, 1)});
        sqlite3_reset(lines);
        bool enough = !refused;
        for (const auto &[goods, qty] : std::as_const(need)) {
            sqlite3_bind_int64(left, 1, goods);
            sqlite3_step(left);
            // Once false, enough stays false. Comparing line by line is sufficient here because
            // the account has one line for each goods item.
            enough = enough && sqlite3_column_double(left, 0) >= qty;
            sqlite3_reset(left);
        }
        // The check covers the whole account before the first write, so a shortage leaves no
        // half-written invoice.
        if (!enough) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            continue;
        }
        for (const auto &[goods, qty] : std::as_const(need)) {
            sqlite3_bind_int64(card, 1, goods);
            sqlite3_step(card);
            const qint64 cardKod = sqlite3_column_int64(card, 0);
            // out is what had left the card before plus this line's quantity; kol is what came in
            // and does not change.
            const double cena = sqlite3_column_double(card, 1),
                         cost = sqlite3_column_double(card, 2),
                         price = sqlite3_column_double(card, 3),
                         vat = sqlite3_column_double(card, 4), kol = sqlite3_column_double(card, 5),
                         out = sqlite3_column_double(card, 6) + qty;
            const double sum = qty * price;
            const double values[] = {
                double(invoice), qty,          cena, qty * cena, sqlite3_column_double(card, 8),
                double(cardKod), double(goods)};
            for (int k = 0; k < 7; ++k)
                sqlite3_bind_double(line, k + 1, values[k]);
            // SQLite has to copy the name: the pointer belongs to the card query, which is reset
            // before the insert runs.
            sqlite3_bind_text(line, 8, reinterpret_cast<const char *>(sqlite3_column_text(card, 7)),
                              -1, SQLITE_TRANSIENT);
            const double rest[] = {vat, cost, qty * cost, price, sum, price, sum, method};
            for (int k = 0; k < 8; ++k)
                sqlite3_bind_double(line, k + 9, rest[k]);
            sqlite3_reset(card);
            stepAll(line);
            // The remainder is worked out again from received less issued. Goods 1 on its first
            // pass: out 1, value 7.7, remainder 1e9 - 1 = 999,999,999.
            sqlite3_bind_double(upCard, 1, out);
            sqlite3_bind_double(upCard, 2, out * cost);
            sqlite3_bind_double(upCard, 3, kol - out);
            sqlite3_bind_double(upCard, 4, (kol - out) * cost);
            sqlite3_bind_int64(upCard, 5, cardKod);
            stepAll(upCard);
            // In the order of upHead's parameters. The sale price includes the VAT: one piece of
            // goods 1 gives cost 7.7, sale 11 twice, income 11 - 7.7 = 3.3, VAT 11 / 120 * 20 =
            // 1.83 and net 1100 / 120 = 9.17. The VAT goes to the 20% columns, the rate on each
            // card.
            const double share[] = {qty * cost,
                                    sum,
                                    sum,
                                    sum - qty * cena,
                                    sum / (vat + 100) * vat,
                                    sum * 100 / (vat + 100)};
            for (int k = 0; k < 6; ++k)
                sqlite3_bind_double(upHead, k + 1, share[k]);
            sqlite3_bind_int64(upHead, 7, invoice);
            stepAll(upHead);
            sqlite3_bind_double(upClient, 1, sum);
            sqlite3_bind_double(upClient, 2, client);
            stepAll(upClient);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalized before the close, because sqlite3_close() refuses a connection that still has
    // statements.
    for (sqlite3_stmt *st : {head, lines, left, card, line, upCard, upHead, upClient})
        sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(RawAccountDocument50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built here so that a failed set-up step stops the program before anything is measured.
    firm();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
