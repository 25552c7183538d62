#include "shopfixture.h"

#include "stock/goodsreportparts.h"
#include "stock/tqrgarant.h"
#include "stock/tqrlkod.h"
#include "stock/tqrlkodp.h"
#include "stock/tqrlkodputout.h"

#include <QtTest>

using namespace kestrel;

class TestReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodText();
    void receiptsOfTheGoods_data();
    void receiptsOfTheGoods();
    void salesOfTheGoods();
    void movementCard();
    void guaranteeCard();
};

void TestReports::periodText()
{
    QCOMPARE(stock::goodsreport::periodText(QDate(2024, 3, 1), QDate(2024, 3, 31)),
             QStringLiteral("за период с 01 марта 2024 г. по 31 марта 2024 г."));
}

void TestReports::receiptsOfTheGoods_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("rows");
    QTest::newRow("period covers the receipt") << QDate(2024, 3, 1) << 1;
    QTest::newRow("period after it") << QDate(2024, 3, 2) << 0;
}

void TestReports::receiptsOfTheGoods()
{
    QFETCH(QDate, start);
    QFETCH(int, rows);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    stock::TQRLKodP report;
    QVERIFY(report.open("Vespera", f.goodsNails, "Гвозди 100", start, QDate(2024, 12, 31)));
    QCOMPARE(report.rowCount(), rows);
    const QStringList texts = report.layout().texts();
    QVERIFY(texts.contains(QStringLiteral("Приход товара")));
    QCOMPARE(texts.contains(QStringLiteral("Василек")), rows > 0);
}

void TestReports::salesOfTheGoods()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    stock::TQRLKod report;
    QVERIFY(report.open("Vespera", f.goodsNails, "Гвозди 100", QDate(2024, 1, 1), QDate(2024, 12, 31)));
    QCOMPARE(report.rowCount(), 1);
    const QStringList texts = report.layout().texts();
    QVERIFY(texts.contains(QStringLiteral("Ромашка")));
    QVERIFY(texts.contains(QStringLiteral("за период с 01 января 2024 г. по 31 декабря 2024 г.")));
}

void TestReports::movementCard()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    auto rows = stock::TQRLKodPutOut::movementRows("Vespera", f.goodsNails);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).value("Kol").toDouble(), 20.0);
    QCOMPARE(rows->at(0).value("NAME").toString(), QStringLiteral("Василек"));
    QCOMPARE(rows->at(1).value("Kol").toDouble(), -5.0);
    QCOMPARE(rows->at(1).value("NAME").toString(), QStringLiteral("Ромашка"));
    stock::TQRLKodPutOut report;
    QVERIFY(report.open("Vespera", f.goodsNails, "Гвозди 100"));
    QVERIFY(report.layout().texts().contains(QStringLiteral("Карточка движения товара")));
}

void TestReports::guaranteeCard()
{
    stock::TQRGarant report({{"StrTitle", "<b>ООО Торговый дом</b>"}, {"StrFooter", "Гарантия 12 месяцев"}});
    const QStringList texts = report.layout().texts();
    QVERIFY(texts.contains(QStringLiteral("ГАРАНТИЙНЫЙ ТАЛОН")));
    QVERIFY(texts.join(u' ').contains(QStringLiteral("Гарантия 12 месяцев")));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
