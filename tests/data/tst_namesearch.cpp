/*
 * Checks the search for a client by the beginning of the name, where an opening quote in the
 * stored name may be left out of the typed text. Each row fills a new fixture with the same six
 * names, places the view on a known client and then searches. Both the returned flag and the row
 * the view ends on are compared, so a failed search must also leave the position alone.
 */
#include "dmfixture.h"

#include "data/namesearch.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

class TestNameSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void locate_data();
    void locate();
};

void TestNameSearch::locate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseless");
    QTest::addColumn<QString>("found"); // empty: nothing found, the row stays

    QTest::newRow("as stored") << "\"Продторг" << false << "\"Продторг\"";
    QTest::newRow("without the quote") << "Продт" << false << "\"Продторг\"";
    QTest::newRow("guillemets") << "Сельм" << false << "«Сельмаг»";
    QTest::newRow("no quote at all") << "Розн" << false << "Розничный покупатель";
    QTest::newRow("typed spaces trimmed") << "  Хозя " << false << "\"Хозяюшка\"";
    // Стройдом is stored both with and without quotes, and the quoted one is added first. The
    // exact prefix must still win over the match that skips a quote.
    QTest::newRow("a name without a quote first") << "Стр" << false << "Стройдом";
    QTest::newRow("caseless without the quote") << "продт" << true << "\"Продторг\"";
    QTest::newRow("case as typed") << "продт" << false << "";
    // Skipping works one way only: a typed straight quote does not match the guillemet of
    // «Сельмаг».
    QTest::newRow("a typed quote must be there") << "\"Сельм" << false << "";
    QTest::newRow("inside the name is no prefix") << "торг" << false << "";
    // After trimming nothing is left, and an empty prefix would fit every name, so it has to count
    // as not found.
    QTest::newRow("blank") << "  " << false << "";
}

void TestNameSearch::locate()
{
    QFETCH(QString, text);
    QFETCH(bool, caseless);
    QFETCH(QString, found);
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const char *n : {"Розничный покупатель", "\"Продторг\"", "«Сельмаг»", "\"Стройдом\"",
                          "Стройдом", "\"Хозяюшка\""})
        f.add("Klient_", {{"NAME", QString::fromUtf8(n)}});
    engine::Table &clients = f.view("Klient_");
    // Starts from a row that most searches must leave, so a move and a stay can be told apart.
    QVERIFY(clients.locate(QStringLiteral("NAME"), QStringLiteral("Розничный покупатель")));
    const bool moved = data::locateNamePrefix(clients, QStringLiteral("NAME"), text,
                                              caseless ? engine::Table::CaseInsensitive
                                                       : engine::Table::NoLocateOptions);
    QCOMPARE(moved, !found.isEmpty());
    QCOMPARE(clients.fieldByName(QStringLiteral("NAME")).asString(),
             found.isEmpty() ? QStringLiteral("Розничный покупатель") : found);
}

QTEST_MAIN(TestNameSearch)
#include "tst_namesearch.moc"
