/*
 * Pins down which values a typed field takes and which it refuses, with rows of test data on both
 * sides of the limits. The refused and accepted tests build the same table in a fresh store for
 * each row, set one field of an appended record, post it and read the column back with plain SQL,
 * so both the buffer and the stored result are covered. The refused values also go straight to the
 * conversion functions. The domain limits need no store: they call checkedValue on a field
 * definition.
 */
#include "fixture.h"

#include "engine/value.h"
#include "engine/valuecheck.h"

#include <cmath>
#include <limits>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// A value a field cannot hold is refused with a message naming the field; it is never stored
// as something else.
class TestValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row.
    // Renaming one without the other leaves QFETCH without its columns.
    void refusedValues_data();
    void refusedValues();
    void acceptedValues_data();
    void acceptedValues();
    void domainLimits_data();
    void domainLimits();
};

namespace {
// The key is an autoincrement field, so a test can post a record after setting just the field it
// is about. The definition is returned by value: a result of field() that points into it is good
// only until the end of the full expression.
TableDef numbersDef()
{
    using namespace def;
    TableDef d;
    d.name = QStringLiteral("Numbers");
    d.fields = {autoinc("Kod"), smallint("Small"), integer("Whole"),   flt("Real"),
                money("Sum"),   date("Day"),       datetime("Moment"), logical("Flag")};
    d.primaryKey = {QStringLiteral("Kod")};
    return d;
}

constexpr double Inf = std::numeric_limits<double>::infinity();
} // namespace

void TestValues::refusedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("NaN in a float") << "Real" << QVariant(std::nan(""));
    QTest::newRow("infinity in a float") << "Real" << QVariant(Inf);
    QTest::newRow("minus infinity in money") << "Sum" << QVariant(-Inf);
    QTest::newRow("NaN in money") << "Sum" << QVariant(std::nan(""));
    QTest::newRow("\"inf\" typed into money") << "Sum" << QVariant("inf");
    // 32768 fits an int, so the field's own 16-bit range must refuse it; a plain narrowing would
    // wrap it to -32768.
    QTest::newRow("small integer above 32767") << "Small" << QVariant(32768);
    QTest::newRow("small integer below -32768") << "Small" << QVariant(-32769);
    QTest::newRow("small integer from text") << "Small" << QVariant("40000");
    QTest::newRow("1e300 into an integer") << "Whole" << QVariant(1e300);
    QTest::newRow("-1e300 into an integer") << "Whole" << QVariant(-1e300);
    // The largest signed 64-bit number, 2^63-1, has no exact double and rounds up to 2^63. A
    // comparison with that rounded limit would let this value through and overflow in the
    // conversion.
    QTest::newRow("2^63 into an integer") << "Whole" << QVariant(9223372036854775808.0);
    QTest::newRow("unsigned beyond 64-bit signed")
        << "Whole" << QVariant(quint64(9223372036854775808ULL));
    QTest::newRow("NaN into an integer") << "Whole" << QVariant(std::nan(""));
    QTest::newRow("fraction into an integer") << "Whole" << QVariant(2.5);
    // Truncation would turn -0.1 into a harmless looking 0, so the fraction must be noticed before
    // the conversion.
    QTest::newRow("fraction into a small integer") << "Small" << QVariant(-0.1);
    QTest::newRow("text fraction into an integer") << "Whole" << QVariant("3,7");
    QTest::newRow("date before 1800") << "Day" << QVariant(QDate(1799, 12, 31));
    QTest::newRow("date after 9999") << "Day" << QVariant(QDate(10000, 1, 1));
    // QDateTime takes midnight for a null time with a valid date, so this moment is valid and is
    // refused for its year alone.
    QTest::newRow("moment before 1800") << "Moment" << QVariant(QDateTime(QDate(1, 1, 1), QTime()));
    QTest::newRow("date text before 1800") << "Day" << QVariant("1700-05-01");
    // February 2024 has 29 days; the text must not roll over to 2 March.
    QTest::newRow("date typed 31.02.2024") << "Day" << QVariant("31.02.2024");
    QTest::newRow("date text 10000") << "Day" << QVariant("01.01.10000");
    QTest::newRow("1e308 as money") << "Sum" << QVariant(1e308);
    // With 9999999999999 among the accepted rows, this places the money limit above that number
    // and no higher than 1e13.
    QTest::newRow("1e13 as money") << "Sum" << QVariant(1e13);
    QTest::newRow("\"abc\" as money") << "Sum" << QVariant("abc");
    QTest::newRow("\"maybe\" as a logical") << "Flag" << QVariant("maybe");
    // Of the numbers, a logical takes 0 and 1; the usual C++ conversion would make true of 2, -1
    // and 0.5.
    QTest::newRow("2 as a logical") << "Flag" << QVariant(2);
    QTest::newRow("-1 as a logical") << "Flag" << QVariant(-1);
    QTest::newRow("0.5 as a logical") << "Flag" << QVariant(0.5);
    QTest::newRow("\"yes please\" as a logical") << "Flag" << QVariant("yes please");
}

void TestValues::refusedValues()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    EngineFixture fx;
    QVERIFY(fx.conn->createTable(numbersDef()).ok());
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Numbers.DB");
    QVERIFY(t.open().ok());
    QVERIFY(t.append().ok());
    // The buffer gets a known 1 before the bad value, so a refusal that clears or changes it shows
    // up later. The date fields are excused here, and the read below expects null in them.
    QVERIFY(t.fieldByName(field).setValue(1).ok() || field == "Day" || field == "Moment");
    const Status s = t.fieldByName(field).setValue(value);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(field), qPrintable(s.error()));
    // The buffer keeps what it had, and what is posted is that.
    QVERIFY(t.post().ok());
    const QVariant stored =
        fx.conn->scalar(QStringLiteral("SELECT \"%1\" FROM Numbers").arg(field)).value();
    // The conditional binds looser than ||, so both date names form its condition: null for them,
    // 1 for the rest.
    QVERIFY(field == "Day" || field == "Moment" ? stored.isNull() : stored.toInt() == 1);
    // The stored form itself refuses too, for callers that write without a table.
    QVERIFY(!storedValue(value, *numbersDef().field(field)).ok());
    // toStored gets just the type and has no message to give, so a null variant is its refusal.
    QVERIFY(toStored(value, numbersDef().field(field)->type).isNull());
}

void TestValues::acceptedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("small integer edge") << "Small" << QVariant(-32768) << QVariant(-32768);
    QTest::newRow("whole number as double") << "Whole" << QVariant(42.0) << QVariant(42);
    // This must stay an integer all the way: through a double it would become 2^63 and no longer
    // fit.
    QTest::newRow("64-bit edge") << "Whole" << QVariant(std::numeric_limits<qlonglong>::max())
                                 << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("huge but finite float") << "Real" << QVariant(1e300) << QVariant(1e300);
    QTest::newRow("first date") << "Day" << QVariant(QDate(1800, 1, 1)) << QVariant("1800-01-01");
    QTest::newRow("last date") << "Day" << QVariant(QDate(9999, 12, 31)) << QVariant("9999-12-31");
    QTest::newRow("date as typed") << "Day" << QVariant("28.02.2024") << QVariant("2024-02-28");
    QTest::newRow("money below the limit")
        << "Sum" << QVariant(9999999999999.0) << QVariant(9999999999999.0);
    QTest::newRow("true") << "Flag" << QVariant(true) << QVariant(1);
    QTest::newRow("false") << "Flag" << QVariant(false) << QVariant(0);
    QTest::newRow("1 as a logical") << "Flag" << QVariant(1) << QVariant(1);
    QTest::newRow("0 as a logical") << "Flag" << QVariant(0.0) << QVariant(0);
    QTest::newRow("\"Да\"") << "Flag" << QVariant(QStringLiteral("Да")) << QVariant(1);
    QTest::newRow("\"нет\"") << "Flag" << QVariant(QStringLiteral("нет")) << QVariant(0);
    // The trailing space here and the capitals in the next row show that words are matched trimmed
    // and without regard to case.
    QTest::newRow("\"false \"") << "Flag" << QVariant("false ") << QVariant(0);
    QTest::newRow("\"TRUE\"") << "Flag" << QVariant("TRUE") << QVariant(1);
}

void TestValues::acceptedValues()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    EngineFixture fx;
    QVERIFY(fx.conn->createTable(numbersDef()).ok());
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Numbers.DB");
    QVERIFY(t.open().ok());
    QVERIFY(t.append().ok());
    const Status s = t.fieldByName(field).setValue(value);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QVERIFY(t.post().ok());
    const QVariant got =
        fx.conn->scalar(QStringLiteral("SELECT \"%1\" FROM Numbers").arg(field)).value();
    // Compared as text, since a driver may return another numeric type than the row names: 42
    // matches as int or as 64-bit. A logical must come back as a number, because a bool would read
    // "true" and not "1".
    QCOMPARE(got.toString(), stored.toString());
}

void TestValues::domainLimits_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("percent 0") << QVariant(0.0) << "percent" << true;
    QTest::newRow("percent 100") << QVariant(100.0) << "percent" << true;
    QTest::newRow("percent 100.01") << QVariant(100.01) << "percent" << false;
    QTest::newRow("percent -0.01") << QVariant(-0.01) << "percent" << false;
    QTest::newRow("percent typed 12,5") << QVariant("12,5") << "percent" << true;
    QTest::newRow("not negative 0") << QVariant(0.0) << "notNegative" << true;
    QTest::newRow("not negative -1") << QVariant(-1.0) << "notNegative" << false;
    QTest::newRow("not negative 1e-300") << QVariant(1e-300) << "notNegative" << true;
    QTest::newRow("quantity 0") << QVariant(0.0) << "quantity" << true;
    QTest::newRow("quantity 0.001") << QVariant(0.001) << "quantity" << true;
    // Zero and 0.001 pass as a quantity but this does not, so a positive amount can be too small;
    // notNegative takes the same number.
    QTest::newRow("quantity 1e-300") << QVariant(1e-300) << "quantity" << false;
    QTest::newRow("quantity -3") << QVariant(-3.0) << "quantity" << false;
    // NaN compares false with both ends of a range, so a test for "below or above" alone would
    // miss it.
    QTest::newRow("quantity nan") << QVariant(std::nan("")) << "quantity" << false;
    QTest::newRow("between 1 and 3: 4") << QVariant(4.0) << "between" << false;
    QTest::newRow("between 1 and 3: 2") << QVariant(2.0) << "between" << true;
}

// The domain's limits over the field's own checks, refused with the caption and the value
// cut short, never the whole of a long text.
void TestValues::domainLimits()
{
    QFETCH(QVariant, value);
    QFETCH(QString, limits);
    QFETCH(bool, accepted);
    // A name not listed here falls through to between(1, 3), so a misspelt row would quietly test
    // the wrong limits.
    const ValueLimits l = limits == u"percent"       ? ValueLimits::percent()
                          : limits == u"notNegative" ? ValueLimits::notNegative()
                          : limits == u"quantity"    ? ValueLimits::quantity()
                                                     : ValueLimits::between(1, 3);
    const auto v = checkedValue(*numbersDef().field("Real"), value, QStringLiteral("Доля"), l);
    QCOMPARE(v.ok(), accepted);
    if (!accepted)
        QVERIFY2(v.error().contains(QStringLiteral("«Доля»")), qPrintable(v.error()));

    // The length limit is inclusive: ten characters fit a field of size 10. Without a caption the
    // message names the field itself.
    FieldDef text{QStringLiteral("Note"), FieldType::String, 10};
    QVERIFY(checkedValue(text, QStringLiteral("0123456789")).ok());
    const auto tooLong = checkedValue(text, QString(10 * 1024 * 1024, u'x'));
    QVERIFY(!tooLong.ok());
    QVERIFY2(tooLong.error().contains(QStringLiteral("«Note»")) && tooLong.error().size() < 200,
             qPrintable(tooLong.error().left(300)));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
