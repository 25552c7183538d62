/*
 * Qt Test cases check the rules for goods prices, rates, completeness and remainders, and the ways
 * goods and certificates are found. Rows built in a `_data` slot are fed one by one to the slot it
 * is named after, which reads them by column name. Pure rules get plain numbers or rows held in
 * memory. Cases that need tables build their own ShopFixture and check that it is valid before
 * using it.
 */
#include "shopfixture.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "stock/certificatesearch.h"
#include "stock/goodssearch.h"
#include "stock/rules/goodsremainder.h"
#include "stock/rules/goodsrules.h"

#include <QtTest>

using namespace kestrel;
using stock::GoodsRules;

class TestRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with its rows by name alone, so renaming `pricesFromCurrency` means
    // renaming its `_data` slot too, or QFETCH finds no data.
    void pricesFromCurrency_data();
    void pricesFromCurrency();
    void rate_data();
    void rate();
    void completeness_data();
    void completeness();
    void unitMustExist();
    void remainders();
    void wordFilter_data();
    void wordFilter();
    void searches();
    void certificateSearch_data();
    void certificateSearch();
    void priceAboveRegister();
};

void TestRules::pricesFromCurrency_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("currency");
    QTest::addColumn<double>("c1");
    QTest::addColumn<double>("c2");
    QTest::addColumn<double>("c3");
    QTest::newRow("30.50 × 2") << 30.5 << 2.0 << 61.0 << 67.1 << 73.2;
    // The second price shows that rounding comes last: 110 % of 31.333 is 34.4663, hence 34.47,
    // while 110 % of the already rounded 31.33 would be 34.463, hence 34.46.
    QTest::newRow("rounded to kopecks") << 31.333 << 1.0 << 31.33 << 34.47 << 37.6;
    QTest::newRow("no currency price") << 30.5 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestRules::pricesFromCurrency()
{
    QFETCH(double, rate);
    QFETCH(double, currency);
    QFETCH(double, c1);
    QFETCH(double, c2);
    QFETCH(double, c3);
    // The last three arguments are percentages of the base amount, not additions to it: 100 keeps
    // 30.5 × 2 = 61, and 110 makes it 67.1.
    const stock::GoodsPrices p = GoodsRules::pricesFromCurrency(rate, currency, 100, 110, 120);
    QCOMPARE(p.cena1, c1);
    QCOMPARE(p.cena2, c2);
    QCOMPARE(p.cena3, c3);
}

void TestRules::rate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal comma") << "30,50" << true << 30.5;
    QTest::newRow("decimal point") << " 28.1 " << true << 28.1;
    QTest::newRow("not a number") << "тридцать" << false << 0.0;
    QTest::newRow("zero") << "0" << true << 0.0;
    // These texts can be read as numbers, so reading alone does not settle the matter: the rate
    // must also be finite, not negative and within a limit, which 1e308 exceeds although it is
    // finite.
    for (const char *bad : {"inf", "-inf", "nan", "1e308", "-1", "-30,5"})
        QTest::addRow("%s", bad) << QString::fromLatin1(bad) << false << 0.0;
}

void TestRules::rate()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    auto r = GoodsRules::parseRate(text);
    // Has to come before the value is read: a mismatch leaves the slot here, so `*r` below is
    // reached only when a value exists.
    QCOMPARE(r.ok(), ok);
    if (ok)
        QCOMPARE(*r, value);
    else if (text != QStringLiteral("тридцать"))
        QVERIFY2(r.error().contains(QStringLiteral("«Курс»")), qPrintable(r.error()));
}

void TestRules::completeness_data()
{
    QTest::addColumn<QString>("name");
    // The code goes in as `qint64(1)` because the type streamed into a row must be exactly the
    // column's type; a plain `1` would be an int.
    QTest::addColumn<qint64>("kod");
    QTest::addColumn<double>("category");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<double>("pack");
    QTest::addColumn<bool>("complete");
    // The one complete row. Each row after it spoils a single argument, so a failure points to the
    // condition that was lost.
    QTest::newRow("complete") << "Гвозди" << qint64(1) << 1.0 << true << 10.0 << true;
    QTest::newRow("no name") << "" << qint64(1) << 1.0 << true << 10.0 << false;
    QTest::newRow("no code") << "Гвозди" << qint64(0) << 1.0 << true << 10.0 << false;
    QTest::newRow("no category") << "Гвозди" << qint64(1) << 0.0 << true << 10.0 << false;
    QTest::newRow("unknown unit") << "Гвозди" << qint64(1) << 1.0 << false << 10.0 << false;
    QTest::newRow("pack of zero") << "Гвозди" << qint64(1) << 1.0 << true << 0.0 << false;
}

void TestRules::completeness()
{
    QFETCH(QString, name);
    QFETCH(qint64, kod);
    QFETCH(double, category);
    QFETCH(bool, unit);
    QFETCH(double, pack);
    QFETCH(bool, complete);
    QCOMPARE(GoodsRules::isComplete(name, kod, category, unit, pack), complete);
}

void TestRules::unitMustExist()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    QVERIFY(GoodsRules::unitExists("Vado", "шт"));
    QVERIFY(!GoodsRules::unitExists("Vado", "ящ"));
    // The quotes must be compared as ordinary characters. Pasted into the query text, this value
    // would make the condition true for every row and the unit would seem to exist.
    QVERIFY(!GoodsRules::unitExists("Vado", "шт' OR '1'='1"));
}

void TestRules::remainders()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    QCOMPARE(*stock::GoodsRemainder::remainderOf("Vespera", f.goodsNails), 15.0);
    QCOMPARE(*stock::GoodsRemainder::remainderOf("Vespera", f.goodsScrews), 0.0);
    // Plants a wrong 7 first, so the zero expected below proves that the refresh overwrites old
    // figures even for goods with nothing left.
    test::ShopFixture::insert(*f.vado(), "UPDATE Tovar SET KolPut = 7 WHERE Kod = ?",
                              {f.goodsScrews});
    // The database holding Tovar comes first and the one the remainders are counted from second.
    QVERIFY(stock::GoodsRemainder::refreshAll("Vado", "Vespera"));
    // Reads the stored row with a query of its own, so the checks see what the refresh wrote.
    auto kolPut = [&](qint64 kod) {
        return test::ShopFixture::scalar(*f.vado(), "SELECT KolPut FROM Tovar WHERE Kod = ?",
                                         {kod});
    };
    QCOMPARE(kolPut(f.goodsNails).toDouble(), 15.0);
    QCOMPARE(kolPut(f.goodsScrews).toDouble(), 0.0); // only exhausted cards
    QCOMPARE(kolPut(f.goodsGlue).toDouble(), 0.0);   // no cards
}

void TestRules::wordFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");
    QTest::newRow("case ignored") << "гвоз" << 1;
    QTest::newRow("inside the name") << "ПВА" << 1;
    QTest::newRow("an empty text is contained in no name") << "" << 0;
    // As a LIKE pattern `%` would match every name; taken literally it is in none of them, so
    // nothing is shown.
    QTest::newRow("like characters are plain") << "%" << 0;
}

void TestRules::wordFilter()
{
    QFETCH(QString, text);
    QFETCH(int, shown);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    engine::Table &tovar = *f.dm().table(QStringLiteral("Tovar"));
    // Every category at once: the rule of the filter is under test, not the category link.
    tovar.setMasterSource(nullptr);
    // Loads the rows again now that no category restricts them; the count of 3 at the end relies
    // on this.
    QVERIFY(tovar.refresh());
    // A reference to the data module's own state: the assignments below change what `applyFilter`
    // reads, and they must come before that call.
    data::FilterState &state = f.dm().filterState();
    state.goodsSearchOn = true;
    state.goodsSearchText = text;
    QVERIFY(f.dm().applyFilter(QStringLiteral("Tovar")));
    QCOMPARE(tovar.recordCount(), shown);
    // Only the flag is cleared and the text stays, so the flag alone must decide whether the
    // filter works.
    state.goodsSearchOn = false;
    QVERIFY(f.dm().applyFilter(QStringLiteral("Tovar")));
    QCOMPARE(tovar.recordCount(), 3);
}

void TestRules::searches()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    engine::Table tovar;
    tovar.setDatabaseName("Vado");
    tovar.setTableName("Tovar.DB");
    QVERIFY(tovar.open());
    QVERIFY(tovar.setIndexName("Name_"));
    // Part of the name in lower case is enough to find the record.
    QVERIFY(stock::GoodsSearch::locateName(tovar, "шур"));
    QCOMPARE(tovar.fieldByName("Kod").asInteger(), f.goodsScrews);
    QVERIFY(!stock::GoodsSearch::locateName(tovar, "Яблоки"));
    // A search that finds nothing must leave the current record where it was, so the screws are
    // still current.
    QCOMPARE(tovar.fieldByName("Kod").asInteger(), f.goodsScrews);
    // The index is not changed after the name search, so the code and category searches must work
    // from the state that search left.
    QVERIFY(stock::GoodsSearch::locateCode(tovar, f.goodsGlue));
    QCOMPARE(tovar.fieldByName("Name").asString(), QStringLiteral("Клей ПВА"));
    QVERIFY(stock::GoodsSearch::locateCategory(tovar, 1));
    QCOMPARE(tovar.fieldByName("Kateg_Tovara").asFloat(), 1.0);
    QVERIFY(!stock::GoodsSearch::locateCategory(tovar, 9));
}

void TestRules::certificateSearch_data()
{
    using Mode = stock::CertificateSearch::Mode;
    // The mode travels as an int, which needs no metatype declaration, and is cast back when
    // `find` is called.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("error");
    // `RU-22` begins with `RU-2` and `RU-1` does not, so the answer is index 1, counted from zero.
    QTest::newRow("number prefix") << int(Mode::Num) << "RU-2" << 1 << false;
    QTest::newRow("registration prefix") << int(Mode::RegNum) << "77." << 0 << false;
    QTest::newRow("goods code") << int(Mode::GoodsCode) << "5" << 1 << false;
    // Unreadable input is an error, unlike a search without a match, which succeeds with -1. The
    // -1 in this row is not compared.
    QTest::newRow("goods code not a number") << int(Mode::GoodsCode) << "5x" << -1 << true;
    QTest::newRow("nothing") << int(Mode::Num) << "ZZ" << -1 << false;
    // An empty prefix would fit the first row, so a blank text has to be recognised and answered
    // with -1.
    QTest::newRow("blank") << int(Mode::Num) << " " << -1 << false;
}

void TestRules::certificateSearch()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(bool, error);
    const QList<QVariantMap> rows = {
        {{"Kod_Tovar", 3.0}, {"Num", "RU-1"}, {"Reg_Num", "77.01"}},
        {{"Kod_Tovar", 5.0}, {"Num", "RU-22"}, {"Reg_Num", "50.02"}},
    };
    auto found = stock::CertificateSearch::find(rows, stock::CertificateSearch::Mode(mode), text);
    QCOMPARE(!found.ok(), error);
    if (error)
        QCOMPARE(found.error(), QStringLiteral("Неправильное значение параметра поиска!"));
    else
        QCOMPARE(*found, row);
}

void TestRules::priceAboveRegister()
{
    QVERIFY(GoodsRules::aboveRegisteredPrice(5.0, 4.0));
    // The comparison is strict: a price equal to the registered one is allowed.
    QVERIFY(!GoodsRules::aboveRegisteredPrice(4.0, 4.0));
    // A registered price of zero means there is no limit, so 5.0 is not above it.
    QVERIFY(!GoodsRules::aboveRegisteredPrice(5.0, 0.0));
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file
// rather than a header.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
