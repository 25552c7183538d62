// The key look-ups of the sales and stock commands (a write-off, a return, a re-pricing, a
// payment) seek along an index on both stores: on a store of a few thousand rows per table the
// plan of none of them reads a whole table. A server table whose key has no index of its own
// reads every row of its history for each `WHERE Kod = ?`, which the timings only show on a
// large installation; the plans show it on a small one.
#include "totalsfixture.h"

#include "support/verifyok.h"

#include "data/schemaupgrades.h"
#include "engine/connection.h"
#include "engine/schemaversion.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace kestrel;
using kestrel::test::TotalsFixture;

namespace {

// Rows per filled table: enough that the server's planner prefers an index to reading the
// table, few enough that the fixture fills them in a moment.
constexpr int kRows = 3000;

// The tables the fixture fills; a whole-table read of any of them fails a case.
const QStringList kFilled = {QStringLiteral("naklad"),  QStringLiteral("rashod"),
                             QStringLiteral("karta"),   QStringLiteral("historyp"),
                             QStringLiteral("sklad_r"), QStringLiteral("klient_")};

} // namespace

class TestKeyLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void seeksAlongAnIndex_data();
    void seeksAlongAnIndex();
    void anUpgradedStoreSeeksAlongItsKey();

private:
    // The plan's lines that read a whole filled table; empty when there are none.
    QStringList wholeTableReads(const QString &sql, const QVariantList &params);

    std::unique_ptr<TotalsFixture> m_fx;
};

void TestKeyLookups::initTestCase()
{
    m_fx = std::make_unique<TotalsFixture>();
    QVERIFY(m_fx->isValid());
    engine::Connection &c = m_fx->store();
    engine::Transaction tx(c);
    VERIFY_OK(tx.status());
    for (int i = 1; i <= kRows; ++i) {
        VERIFY_OK(c.exec(QStringLiteral("INSERT INTO Vado.Klient_ (Kod, NAME, Rashod) VALUES "
                                        "(?, 'Клиент', 0)"),
                         {i}));
        VERIFY_OK(c.exec(QStringLiteral("INSERT INTO Naklad (Kod, Kod_Klienta, Data, Operator) "
                                        "VALUES (?, ?, '2026-12-01', 1)"),
                         {i, 1 + i % 500}));
        VERIFY_OK(c.exec(QStringLiteral("INSERT INTO Karta (Kod, Kod_Tovar, NAME, Kol_All) "
                                        "VALUES (?, ?, 'Товар', 100)"),
                         {i, 1 + i % 1000}));
        VERIFY_OK(c.exec(QStringLiteral("INSERT INTO HistoryP (KOD, KOD_SHETA, KOD_PLAT, DATA, "
                                        "SUM) VALUES (?, ?, ?, '2026-12-01', 10)"),
                         {i, i, 1 + i % 500}));
        for (int n = 0; n < 2; ++n) {
            const int line = 2 * i - n;
            VERIFY_OK(c.exec(QStringLiteral("INSERT INTO Rashod (Kod, Kod_Nakladnoi, Kod_Tovar, "
                                            "Kol, Cena) VALUES (?, ?, ?, 1, 10)"),
                             {line, i, 1 + line % kRows}));
            VERIFY_OK(c.exec(QStringLiteral("INSERT INTO Sklad_R (Kod, KodPrihoda, Kol) VALUES "
                                            "(?, ?, 1)"),
                             {line, line}));
        }
    }
    VERIFY_OK(tx.commit());
    // The planner weighs an index against reading the table by the table's statistics, which
    // a store of this many rows has from its own autovacuum: here they are gathered at once.
    for (const QString &t :
         {QStringLiteral("Naklad"), QStringLiteral("Rashod"), QStringLiteral("Karta"),
          QStringLiteral("HistoryP"), QStringLiteral("Sklad_R"), QStringLiteral("Vado.Klient_")})
        VERIFY_OK(c.exec(QStringLiteral("ANALYZE ") + t));
}

void TestKeyLookups::cleanupTestCase()
{
    m_fx.reset();
}

QStringList TestKeyLookups::wholeTableReads(const QString &sql, const QVariantList &params)
{
    engine::Connection &c = m_fx->store();
    const bool server = c.kind() == engine::Connection::Kind::Postgres;
    auto plan = c.select(
        (server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql,
        params);
    if (!plan)
        return {QStringLiteral("EXPLAIN failed: ") + plan.error()};
    // The server names a whole-table read "Seq Scan on naklad"; SQLite "SCAN Naklad" (a scan
    // of a covering index reads the whole table as well); a seek is "Index Scan" or "SEARCH".
    static const QRegularExpression serverScan(QStringLiteral("Seq Scan on (?:\\w+\\.)?\"?(\\w+)"));
    static const QRegularExpression fileScan(QStringLiteral("^SCAN (?:TABLE )?(?:\\w+\\.)?(\\w+)"));
    QStringList reads;
    QStringList all;
    for (const QVariantList &row : *plan) {
        const QString line = (server ? row.value(0) : row.value(row.size() - 1)).toString();
        all.append(line);
        const QRegularExpressionMatch m = (server ? serverScan : fileScan).match(line.trimmed());
        if (m.hasMatch() && kFilled.contains(m.captured(1).toLower()))
            reads.append(line.trimmed());
    }
    if (!reads.isEmpty())
        reads.append(QStringLiteral("plan: ") + all.join(QStringLiteral(" | ")));
    return reads;
}

void TestKeyLookups::seeksAlongAnIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    const qint64 invoice = kRows / 2, line = kRows, card = kRows / 3;
    const auto add = [](const char *name, const char *sql, const QVariantList &params) {
        QTest::newRow(name) << QString::fromUtf8(sql) << params;
    };
    // The write-off (InvoiceTotals, InvoicePosting, StockCards).
    add("invoice locked", "SELECT 1 FROM Naklad WHERE Kod = ?", {invoice});
    add("invoice read", "SELECT * FROM Naklad WHERE Kod = ?", {invoice});
    add("invoice of a line locked",
        "SELECT 1 FROM Naklad WHERE Kod = (SELECT Kod_Nakladnoi FROM Rashod WHERE Kod = ?)",
        {line});
    add("invoice lines", "SELECT Kod, Kol, Cena FROM Rashod WHERE Kod_Nakladnoi = ? ORDER BY Kod",
        {invoice});
    add("line read", "SELECT * FROM Rashod WHERE Kod = ?", {line});
    add("line written", "UPDATE Rashod SET CenaSkid = ?, SumSkid = ?, Nds = ? WHERE Kod = ?",
        {10.0, 10.0, 20.0, line});
    add("header totals written", "UPDATE Naklad SET Sum_Prodagi = ?, SumSkid = ? WHERE Kod = ?",
        {10.0, 10.0, invoice});
    add("client total written",
        "UPDATE Vado.Klient_ SET Rashod = COALESCE(Rashod, 0) + ? WHERE Kod = ?",
        {10.0, qint64(7)});
    add("card locked", "SELECT 1 FROM Karta WHERE Kod = ?", {card});
    add("card read", "SELECT * FROM Karta WHERE Kod = ?", {card});
    add("card written",
        "UPDATE Karta SET Rashod_Kol_SkladN2 = ?, Ostatok_Kol_SkladN2 = ? WHERE Kod = ?",
        {1.0, 99.0, card});
    add("cards of the goods", "SELECT Kod FROM Karta WHERE Kod_Tovar = ?", {qint64(5)});
    // The return of a line and of a whole invoice.
    add("card of a line locked",
        "SELECT 1 FROM Karta WHERE Kod = (SELECT Kod_Tovar FROM Rashod WHERE Kod = ?)", {line});
    add("cards of an invoice locked",
        "SELECT 1 FROM Karta WHERE Kod IN (SELECT Kod_Tovar FROM Rashod WHERE Kod_Nakladnoi = ?)",
        {invoice});
    add("forwarded parts counted", "SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ?", {line});
    add("forwarded parts deleted", "DELETE FROM Sklad_R WHERE KodPrihoda = ?", {line});
    add("line deleted", "DELETE FROM Rashod WHERE Kod = ?", {line});
    // The re-pricing of an invoice (InvoicePricing).
    add("invoice sum read", "SELECT Sum_Prodagi FROM Naklad WHERE Kod = ?", {invoice});
    add("invoice lines re-marked", "UPDATE Rashod SET Met = ? WHERE Kod_Nakladnoi = ?",
        {2.0, invoice});
    add("invoice lines of a field",
        "SELECT Kod FROM Rashod WHERE Kod_Nakladnoi = ? AND Kod_Tovar = ?", {invoice, qint64(5)});
    add("invoice payment cleared", "UPDATE Naklad SET Payment = 0 WHERE Kod = ?", {invoice});
    // A payment received and taken back (Payments).
    add("payment read", "SELECT KOD_SHETA, SUM FROM HistoryP WHERE KOD = ?", {invoice});
    add("invoice of a payment locked",
        "SELECT 1 FROM Naklad WHERE Kod = (SELECT KOD_SHETA FROM HistoryP WHERE KOD = ?)",
        {invoice});
    add("payments of an invoice", "SELECT KOD, SUM FROM HistoryP WHERE KOD_SHETA = ?", {invoice});
    add("payment deleted", "DELETE FROM HistoryP WHERE KOD = ?", {invoice});
    // A code read from a floating field and looked up by the number itself.
    add("invoice by a fractional code", "SELECT * FROM Naklad WHERE Kod = ?", {double(invoice)});
}

void TestKeyLookups::seeksAlongAnIndex()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    const QStringList reads = wholeTableReads(sql, params);
    QVERIFY2(reads.isEmpty(), qPrintable(reads.join(u'\n')));
}

void TestKeyLookups::anUpgradedStoreSeeksAlongItsKey()
{
    // A server store made before the key indexes: the upgrade of version 5 gives them back;
    // on a file store the same step changes nothing and the key is sought along as before.
    engine::Connection &c = m_fx->store();
    const QString lookup = QStringLiteral("SELECT * FROM Naklad WHERE Kod = ?");
    const QString ofLine = QStringLiteral(
        "SELECT 1 FROM Naklad WHERE Kod = (SELECT Kod_Nakladnoi FROM Rashod WHERE Kod = ?)");
    if (c.kind() == engine::Connection::Kind::Postgres) {
        for (const char *index :
             {"naklad.primary", "naklad.primary_float", "rashod.primary", "rashod.primary_float"})
            VERIFY_OK(c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(QLatin1String(index))));
        QVERIFY(!wholeTableReads(lookup, {qint64(5)}).isEmpty());
    }
    VERIFY_OK(engine::setStoredSchemaVersion(c, 4));
    VERIFY_OK(data::upgradeStore(c, data::Db::Vespera));
    QCOMPARE(*engine::storedSchemaVersion(c), data::kSchemaVersion);
    QVERIFY2(wholeTableReads(lookup, {qint64(5)}).isEmpty(),
             qPrintable(wholeTableReads(lookup, {qint64(5)}).join(u'\n')));
    QVERIFY2(wholeTableReads(ofLine, {qint64(5)}).isEmpty(),
             qPrintable(wholeTableReads(ofLine, {qint64(5)}).join(u'\n')));
    // A second run of the step finds the indexes there and leaves them.
    VERIFY_OK(engine::setStoredSchemaVersion(c, 4));
    VERIFY_OK(data::upgradeStore(c, data::Db::Vespera));
}

QTEST_GUILESS_MAIN(TestKeyLookups)
#include "tst_keylookups.moc"
