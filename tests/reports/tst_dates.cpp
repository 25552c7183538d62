/*
 * Checks the Russian wording of dates on printed forms: the month name in the genitive and the
 * full phrase built around it. Both tests are table-driven, with one row per month or date.
 */
#include "reports/dateformat.h"

#include <QTest>

using namespace kestrel::reports;

class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void monthGenitive_data();
    void monthGenitive();
    void longDate_data();
    void longDate();
};

void TestDates::monthGenitive_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");

    const char *names[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                           "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    for (int m = 1; m <= 12; ++m)
        QTest::addRow("%d", m) << m << QString::fromUtf8(names[m - 1]);
    // Outside 1 to 12 the second argument comes back unchanged; 0 and 13 are the nearest values on
    // each side.
    QTest::newRow("0 leaves the text") << 0 << "как было";
    QTest::newRow("13 leaves the text") << 13 << "как было";
    QTest::newRow("-1 leaves the text") << -1 << "как было";
}

void TestDates::monthGenitive()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    // The full name is needed because the test method of the same name hides the function here.
    QCOMPARE(kestrel::reports::monthGenitive(month, QStringLiteral("как было")), name);
}

void TestDates::longDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    QTest::newRow("day without leading zero") << QDate(2024, 3, 5) << "от 5 марта 2024 г.";
    QTest::newRow("two-digit day") << QDate(2002, 12, 31) << "от 31 декабря 2002 г.";
    QTest::newRow("first of january") << QDate(2003, 1, 1) << "от 1 января 2003 г.";
    QTest::newRow("may") << QDate(1999, 5, 9) << "от 9 мая 1999 г.";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "от 29 февраля 2024 г.";
    // A null date gives no text at all, not a phrase with gaps. Null and empty strings compare
    // equal, so either result passes.
    QTest::newRow("invalid") << QDate() << "";
}

void TestDates::longDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(kestrel::reports::longDate(date), text);
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
