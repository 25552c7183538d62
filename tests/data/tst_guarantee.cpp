/*
 * Checks the guarantee text made from an invoice date and an end date. The span is turned into
 * years and months by day count, and "14 дн." stands in when either date is missing or the end is
 * not later than the invoice.
 */
#include "data/guarantee.h"

#include <QtTest>

using namespace kestrel;

class TestGuarantee : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
};

void TestGuarantee::text_data()
{
    QTest::addColumn<QDate>("invoice");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QString>("expected");
    const QDate d(2003, 1, 1);
    QTest::newRow("456 days: a year and two months") << d << QDate(2004, 4, 1) << "1 г. 2 мес.";
    QTest::newRow("no guarantee date") << d << QDate() << "14 дн.";
    QTest::newRow("same day") << d << d << "14 дн.";
    QTest::newRow("date before the invoice") << d << d.addDays(-5) << "14 дн.";
    QTest::newRow("no invoice date") << QDate() << d << "14 дн.";
    QTest::newRow("one day") << d << d.addDays(1) << "1 дн.";
    // Days are named only below 31; from there on leftover days are dropped, as in the 456-day
    // row.
    QTest::newRow("30 days are not a month") << d << d.addDays(30) << "30 дн.";
    QTest::newRow("31 days are a month") << d << d.addDays(31) << "1 мес.";
    // The year starts at 366 days, so an ordinary calendar year, 1 January to 1 January, still
    // reads as 11 months.
    QTest::newRow("365 days are 11 months") << d << d.addDays(365) << "11 мес.";
    QTest::newRow("366 days are a year") << d << d.addDays(366) << "1 г.";
    QTest::newRow("730 days") << d << d.addDays(730) << "1 г. 11 мес.";
    QTest::newRow("731 days are two years") << d << d.addDays(731) << "2 г.";
}

void TestGuarantee::text()
{
    QFETCH(QDate, invoice);
    QFETCH(QDate, until);
    QTEST(data::guaranteeText(invoice, until), "expected");
}

QTEST_GUILESS_MAIN(TestGuarantee)
#include "tst_guarantee.moc"
