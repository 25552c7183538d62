// The reads of the client page and the payment windows: the invoices of a period, the date
// filter of the page's invoice list, the payer, the payment methods and the firms.
#include "data/dmfixture.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "sales/rules/clientledger.h"
#include "sales/rules/paymentreferences.h"

#include <QtTest>

#include <algorithm>

using namespace kestrel;
using sales::ClientLedger;
using sales::PaymentReferences;
using sales::ReferenceChoice;

namespace {

/// Two clients and their invoices of March 2026, each named by a letter:
/// A, B, C, E of the first client (the 13th, 14th, 16th, 17th), D of the second (the 15th).
struct Invoices : test::DmFixture
{
    // Members are initialised in declaration order, so both connections, the two clients and the
    // empty letters map are ready before the constructor body inserts the first invoice.
    std::shared_ptr<engine::Connection> work = store(data::Db::Vespera);
    std::shared_ptr<engine::Connection> ref = store(data::Db::Vado);
    qint64 first = add(QStringLiteral("Klient_"), {{QStringLiteral("NAME"), "Ромашка"}});
    qint64 second = add(QStringLiteral("Klient_"), {{QStringLiteral("NAME"), "Василек"}});
    // Maps an invoice's Kod to its letter, so an expected list can be written as "BC" whatever
    // keys the database gives out. A failed insert adds no entry, which leaves the map smaller
    // than five.
    QMap<qint64, QString> letters;

    // D goes in after C although its date is a day earlier, so the order of the keys is not the
    // order of the dates.
    Invoices()
    {
        invoice("A", 13, first);
        invoice("B", 14, first);
        invoice("C", 16, first);
        invoice("D", 15, second);
        invoice("E", 17, first);
    }
    // Sum, method and payment are the same for every invoice, so only the date and the client can
    // decide whether a read returns it. The day must be valid for March.
    void invoice(const char *letter, int day, qint64 client)
    {
        // The date is bound as ISO text: day 13 becomes "2026-03-13", a form whose text order is
        // also its date order.
        auto kod = work->insert(QStringLiteral("INSERT INTO Naklad (Kod_Klienta, Data, SumSkid, "
                                               "Met, Payment) VALUES (?, ?, 100, 1, 0)"),
                                {double(client), QDate(2026, 3, day).toString(Qt::ISODate)});
        if (kod)
            letters.insert(*kod, QLatin1String(letter));
    }
    /// The letters of `kods`, in order of the alphabet.
    QString named(const QList<qint64> &kods) const
    {
        // A key without a letter becomes "?", so an unexpected invoice spoils the comparison
        // instead of vanishing. Sorting drops the order of the rows but keeps duplicates: B
        // returned twice gives "BB".
        QStringList out;
        for (qint64 kod : kods)
            out << letters.value(kod, QStringLiteral("?"));
        out.sort();
        return out.join(QString());
    }
};

QDate march(int day)
{
    return QDate(2026, 3, day);
}

} // namespace

// Each test row builds its own Invoices fixture inside the test method, so the rows do not depend
// on one another or on the order in which they run.
class TestClientLedger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void invoicesOfPeriod_data();
    void invoicesOfPeriod();
    void filterByPeriod_data();
    void filterByPeriod();
    void methodsAndFirmsByCode();
    void payer_data();
    void payer();
};

void TestClientLedger::invoicesOfPeriod_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("client"); // 0 every client, 1 the first, 2 the second
    QTest::addColumn<QString>("invoices");
    // B of the 14th and C of the 16th lie exactly on the bounds, with A and E one day outside
    // them. D falls inside, but belongs to the other client.
    QTest::newRow("both bounds are included") << 14 << 16 << 1 << "BC";
    QTest::newRow("every client") << 14 << 16 << 0 << "BCD";
    QTest::newRow("the other client") << 14 << 16 << 2 << "D";
    QTest::newRow("one day") << 15 << 15 << 0 << "D";
    QTest::newRow("one day without the client's") << 15 << 15 << 1 << "";
    QTest::newRow("the whole month") << 1 << 31 << 1 << "ABCE";
    // A reversed period is a successful read with an empty list, not an error: the test demands a
    // value before it compares.
    QTest::newRow("bounds the wrong way round") << 16 << 14 << 0 << "";
}

void TestClientLedger::invoicesOfPeriod()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, client);
    QFETCH(QString, invoices);
    Invoices f;
    QVERIFY(f.isValid());
    // The fixture's invoice() skips a failed insert silently, so the five rows are counted before
    // a short list is put down to the period.
    QCOMPARE(f.letters.size(), 5);
    // Left empty for 0, which asks for the invoices of both clients.
    std::optional<qint64> who;
    if (client)
        who = client == 1 ? f.first : f.second;
    auto kods = ClientLedger(*f.work).invoicesOfPeriod(march(from), march(to), who);
    QVERIFY2(kods, qPrintable(kods.error()));
    QCOMPARE(f.named(*kods), invoices);
}

void TestClientLedger::filterByPeriod_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("listed"); // of the first client, the current one
    QTest::newRow("the period") << true << 14 << 16 << "BC";
    QTest::newRow("the first day") << true << 13 << 13 << "A";
    QTest::newRow("no invoice in the period") << true << 18 << 31 << "";
    // The bounds are still passed but must have no effect when the filter is off. D stays out
    // because the list follows the current client.
    QTest::newRow("off lists every invoice") << false << 14 << 16 << "ABCE";
}

void TestClientLedger::filterByPeriod()
{
    QFETCH(bool, on);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, listed);
    Invoices f;
    QVERIFY(f.isValid());
    engine::Table &clients = f.view(QStringLiteral("Klient_"));
    engine::Table &invoices = f.view(QStringLiteral("Naklad_K"));
    QVERIFY(clients.refresh());
    // The client is made current before the invoices are read, since the invoice view shows the
    // current client's rows.
    QVERIFY(clients.locate(QStringLiteral("Kod"), double(f.first)));
    // Turned on over other bounds first: the last bounds given are the ones that hold.
    QVERIFY(ClientLedger::filterByPeriod(invoices, true, march(1), march(31)));
    QVERIFY(ClientLedger::filterByPeriod(invoices, on, march(from), march(to)));
    QCOMPARE(invoices.isFiltered(), on);
    QVERIFY(invoices.refresh());
    QList<qint64> shown;
    // The loop ends at the end of the rows or at the first failed step, so a read that breaks off
    // shows up as a list that is too short.
    for (Status s = invoices.first(); s && !invoices.eof(); s = invoices.next())
        shown << invoices.fieldByName(QStringLiteral("Kod")).asInteger();
    QCOMPARE(f.named(shown), listed);
}

// The rows are inserted out of code order (3, 1, 2 and 7, 2) and expected in ascending order.
// QCOMPARE on the lists checks the order along with the contents.
void TestClientLedger::methodsAndFirmsByCode()
{
    Invoices f;
    QVERIFY(f.isValid());
    // Both tables are emptied first, so rows the fixture may already hold cannot join the exact
    // lists expected below.
    QVERIFY(f.ref->exec("DELETE FROM Met"));
    QVERIFY(f.ref->exec("DELETE FROM REKVIZ"));
    QVERIFY(f.ref->exec("INSERT INTO Met (Kod, Name) VALUES (3, 'карта'), (1, 'наличные'), "
                        "(2, 'банк')"));
    QVERIFY(f.ref->exec("INSERT INTO REKVIZ (KOD, NAME) VALUES (7, 'Склад'), "
                        "(2, 'Торговый дом')"));
    PaymentReferences references(*f.ref);
    auto methods = references.methods();
    QVERIFY2(methods, qPrintable(methods.error()));
    QCOMPARE(*methods, (QList<ReferenceChoice>{{1, QStringLiteral("наличные")},
                                               {2, QStringLiteral("банк")},
                                               {3, QStringLiteral("карта")}}));
    auto firms = references.firms();
    QVERIFY2(firms, qPrintable(firms.error()));
    QCOMPARE(*firms, (QList<ReferenceChoice>{{2, QStringLiteral("Торговый дом")},
                                             {7, QStringLiteral("Склад")}}));
}

void TestClientLedger::payer_data()
{
    QTest::addColumn<QString>("type"); // "" for a client without a type
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortType");
    QTest::newRow("with its type") << "ООО" << true << "Лютик"
                                   << "ООО";
    QTest::newRow("without a type") << "" << true << "Лютик"
                                    << "";
    // An unknown key is not an error: the read succeeds and yields an empty name and type.
    QTest::newRow("no such client") << "" << false << ""
                                    << "";
}

void TestClientLedger::payer()
{
    QFETCH(QString, type);
    QFETCH(bool, exists);
    QFETCH(QString, name);
    QFETCH(QString, shortType);
    Invoices f;
    QVERIFY(f.isValid());
    QVariantMap values{{QStringLiteral("NAME"), QStringLiteral("Лютик")}};
    if (!type.isEmpty()) {
        // The client refers to this row through Tip = 5. The two names differ, so the expected
        // "ООО" shows that the payer's type comes from Name_Smoll and not from Name_Large.
        QVERIFY(f.ref->exec("INSERT INTO S_Tip (Kod, Name_Smoll, Name_Large) VALUES (5, ?, ?)",
                            {type, QStringLiteral("Общество")}));
        values.insert(QStringLiteral("Tip"), 5);
    }
    const qint64 kod = f.add(QStringLiteral("Klient_"), values);
    // For the missing client the key lies 100 above that of the client added last, where this test
    // has put no row.
    auto payer = PaymentReferences(*f.ref).payer(exists ? kod : kod + 100);
    QVERIFY2(payer, qPrintable(payer.error()));
    QCOMPARE(payer->name, name);
    QCOMPARE(payer->type, shortType);
}

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestClientLedger)
#include "tst_clientledger.moc"
