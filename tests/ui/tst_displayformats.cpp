// One display format per kind of field, the same in every grid: money with two decimals grouped
// by thousands, codes as whole numbers, percents with two decimals.
#include "data/fieldformats.h"
#include "ui/fieldformat.h"

#include <QtTest>

using namespace kestrel;
using engine::FieldType;

// Runs one table of fields through the display text, the editing text and the parser.
class TestDisplayFormats : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shownByKind_data();
    void shownByKind();
};

// `shown` is the text in a grid, with grouped thousands; `typed` is the text offered for editing,
// without them. The field type travels as an int and is cast back in shownByKind().
void TestDisplayFormats::shownByKind_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    const QString nb(QChar(0x00A0)); // the Russian thousands separator
    const int flt = int(FieldType::Float);
    const int money = int(FieldType::Money);
    QTest::newRow("a sum kept as a floating number")
        << "Naklad"
        << "SumSkid" << flt << 7345.6 << "7" + nb + "345,60"
        << "7345,60";
    QTest::newRow("the same kind kept as money")
        << "Naklad"
        << "Sum_Prodagi" << money << 7281.7 << "7" + nb + "281,70"
        << "7281,70";
    QTest::newRow("a payment") << "Naklad"
                               << "Payment" << flt << 100.0 << "100,00"
                               << "100,00";
    QTest::newRow("a price") << "Rashod"
                             << "CenaSkid" << money << 16789.68 << "16" + nb + "789,68"
                             << "16789,68";
    // The third decimal is lost in both texts: 13445.724 becomes 13445,72.
    QTest::newRow("a client's running total")
        << "Klient_"
        << "Rashod" << flt << 13445.724 << "13" + nb + "445,72"
        << "13445,72";
    // The field decides, not its stored type: this Money value gets no decimals, while
    // Sum_Prodagi, also Money, gets two.
    QTest::newRow("the default client's code kept as money") << "system"
                                                             << "Sum_User" << money << 1.0 << "1"
                                                             << "1";
    QTest::newRow("a client code") << "Naklad"
                                   << "Kod_Klienta" << flt << 12.0 << "12"
                                   << "12";
    QTest::newRow("a document number") << "Naklad"
                                       << "N_SHET" << flt << 1234.0 << "1234"
                                       << "1234";
    // Rounded, not cut: 27.907 gives 27,91.
    QTest::newRow("a percent") << "Rashod"
                               << "Proc_nac" << flt << 27.907 << "27,91"
                               << "27,91";
    // No zero is added here; a two-decimal format would give 2,50.
    QTest::newRow("a quantity keeps its own form") << "Rashod"
                                                   << "Kol" << flt << 2.5 << "2,5"
                                                   << "2,5";
}

// Takes the mask from the table and field names, formats the value both ways, then parses the
// editing text back.
void TestDisplayFormats::shownByKind()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    const engine::FieldDef def{field, FieldType(type)};
    const QString mask = data::displayFormatOf(table, field);
    QCOMPARE(ui::displayText(value, def, mask), shown);
    QCOMPARE(ui::editText(value, def, mask), typed);
    // What the box shows for typing reads back as the value shown.
    const Result<QVariant> back = ui::parseFieldText(typed, def);
    // Checked before `back` is dereferenced below.
    QVERIFY(back);
    // Compares texts, not numbers: 13445.724 is typed as 13445,72 and so reads back as a slightly
    // different value that still looks the same.
    QCOMPARE(ui::displayText(*back, def, mask), shown);
}

QTEST_MAIN(TestDisplayFormats)
#include "tst_displayformats.moc"
