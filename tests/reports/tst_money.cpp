/*
 * Checks the functions that turn amounts into printed text: Russian words, rounding to kopecks,
 * decimal strings, suppressed zeros and mask formatting. The slots come in pairs: a slot ending in
 * _data fills a table, and the slot of the same name without that ending runs once per row and
 * reads the cells with QFETCH. Column names and types must therefore agree within a pair. Expected
 * strings are compared character for character, so the doubled spaces and no-break spaces in them
 * are part of the contract.
 */
#include "base/moneytext.h"
#include "reports/displayformat.h"

#include <QTest>

using namespace kestrel::reports;

// Qt Test calls the private slots by name and finds a data table by appending _data to the test's
// name, so both slots of a pair must be renamed together. Because Q_OBJECT stands in a .cpp file,
// the generated moc file has to be included at the end.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void amountInWords_data();
    void amountInWords();
    void amountInWordsKopecks_data();
    void amountInWordsKopecks();
    void amountInWordsOutOfRange_data();
    void amountInWordsOutOfRange();
    void roundMoney_data();
    void roundMoney();
    void roundMoneyText_data();
    void roundMoneyText();
    void roundedDecimalText_data();
    void roundedDecimalText();
    void zeroBlank_data();
    void zeroBlank();
    void displayFormat_data();
    void displayFormat();
};

void TestMoney::amountInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");

    // One space stands before the kopecks when the whole part is zero, two spaces from one ruble
    // on. The comparison is exact, so tidying the spacing in the function breaks almost the whole
    // table.
    QTest::newRow("zero") << 0.0 << "Ноль рублей 00 копеек";
    // 11 ends in 1 but takes the plural "копеек", while 21 below takes the singular "копейка". The
    // teens have to be told apart before the last digit is looked at.
    QTest::newRow("0.11 teen kopecks") << 0.11 << "Ноль рублей 11 копеек";
    QTest::newRow("0.22") << 0.22 << "Ноль рублей 22 копейки";
    QTest::newRow("0.45") << 0.45 << "Ноль рублей 45 копеек";
    QTest::newRow("0.01") << 0.01 << "Ноль рублей 01 копейка";
    QTest::newRow("0.12") << 0.12 << "Ноль рублей 12 копеек";
    QTest::newRow("0.21") << 0.21 << "Ноль рублей 21 копейка";
    // Rounding has to come before the split into rubles and kopecks: 0.999 becomes 1.00 and prints
    // one ruble. Splitting first would leave zero rubles and 100 kopecks.
    QTest::newRow("0.999 rounds to a ruble") << 0.999 << "Один рубль  00 копеек";
    QTest::newRow("one ruble") << 1.0 << "Один рубль  00 копеек";
    QTest::newRow("two rubles") << 2.0 << "Два рубля  00 копеек";
    QTest::newRow("five rubles") << 5.0 << "Пять рублей  00 копеек";
    QTest::newRow("ten") << 10.0 << "Десять рублей  00 копеек";
    QTest::newRow("eleven") << 11.0 << "Одиннадцать рублей  00 копеек";
    QTest::newRow("twelve") << 12.0 << "Двенадцать рублей  00 копеек";
    QTest::newRow("fourteen") << 14.0 << "Четырнадцать рублей  00 копеек";
    QTest::newRow("fifteen") << 15.0 << "Пятнадцать рублей  00 копеек";
    QTest::newRow("nineteen") << 19.0 << "Девятнадцать рублей  00 копеек";
    QTest::newRow("twenty") << 20.0 << "Двадцать рублей  00 копеек";
    QTest::newRow("twenty one") << 21.0 << "Двадцать один рубль  00 копеек";
    QTest::newRow("twenty two") << 22.0 << "Двадцать два рубля  00 копеек";
    QTest::newRow("forty") << 40.0 << "Сорок рублей  00 копеек";
    QTest::newRow("ninety nine") << 99.0 << "Девяносто девять рублей  00 копеек";
    QTest::newRow("hundred") << 100.0 << "Сто рублей  00 копеек";
    QTest::newRow("hundred eleven") << 111.0 << "Сто одиннадцать рублей  00 копеек";
    QTest::newRow("two hundred three") << 203.0 << "Двести три рубля  00 копеек";
    QTest::newRow("999") << 999.0 << "Девятьсот девяносто девять рублей  00 копеек";
    // Thousands are feminine in Russian ("одна", "две"), while rubles, millions and milliards are
    // masculine ("один", "два"). After a whole thousand the ruble word is the plural "рублей".
    QTest::newRow("one thousand") << 1000.0 << "Одна тысяча рублей  00 копеек";
    QTest::newRow("two thousand") << 2000.0 << "Две тысячи рублей  00 копеек";
    QTest::newRow("four thousand") << 4000.0 << "Четыре тысячи рублей  00 копеек";
    QTest::newRow("five thousand") << 5000.0 << "Пять тысяч рублей  00 копеек";
    QTest::newRow("eleven thousand") << 11000.05 << "Одиннадцать тысяч рублей  05 копеек";
    // Both genders in one amount: 21 thousand ends in "одна", the single ruble in "один".
    QTest::newRow("twenty one thousand") << 21001.0 << "Двадцать одна тысяча один рубль  00 копеек";
    QTest::newRow("twenty two thousand") << 22002.0 << "Двадцать две тысячи два рубля  00 копеек";
    QTest::newRow("hundred thousand") << 100000.0 << "Сто тысяч рублей  00 копеек";
    QTest::newRow("1234.56") << 1234.56 << "Одна тысяча двести тридцать четыре рубля  56 копеек";
    QTest::newRow("one million") << 1000000.0 << "Один миллион рублей  00 копеек";
    QTest::newRow("two million one") << 2000001.21 << "Два миллиона один рубль  21 копейка";
    // A teen inside the thousands group: 011 gives "одиннадцать тысяч", and the empty units group
    // adds only the word "рублей".
    QTest::newRow("1 011 000") << 1011000.0 << "Один миллион одиннадцать тысяч рублей  00 копеек";
    QTest::newRow("five million") << 5000000.0 << "Пять миллионов рублей  00 копеек";
    QTest::newRow("million and thousand")
        << 1001000.0 << "Один миллион одна тысяча рублей  00 копеек";
    QTest::newRow("one milliard") << 1e9 << "Один миллиард рублей  00 копеек";
    QTest::newRow("three milliards") << 3e9 << "Три миллиарда рублей  00 копеек";
    // Groups of three zeros are left out: the millions and thousands here are empty, so the text
    // goes straight from the milliards to "два рубля".
    QTest::newRow("twelve milliards two")
        << 12000000002.0 << "Двенадцать миллиардов два рубля  00 копеек";
    // One kopeck more makes 10^12, which amountInWordsOutOfRange expects to be refused.
    QTest::newRow("largest in words")
        << 999999999999.99
        << "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов "
           "девятьсот девяносто девять тысяч девятьсот девяносто девять рублей  99 копеек";
    QTest::newRow("negative") << -1234.56
                              << "Минус одна тысяча двести тридцать четыре рубля  56 копеек";
    // The minus stays because 45 kopecks remain after rounding, even though the ruble part is
    // zero. In the next row the amount rounds to zero and the sign has to go with it.
    QTest::newRow("negative below a ruble") << -0.45 << "Минус ноль рублей 45 копеек";
    QTest::newRow("negative rounding to zero") << -0.001 << "Ноль рублей 00 копеек";
    // The double nearest to 1.005 lies slightly below it, so plain rounding of the binary value
    // would give 00 kopecks.
    QTest::newRow("half kopeck rounds up") << 1.005 << "Один рубль  01 копейка";
}

void TestMoney::amountInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(kestrel::reports::amountInWords(amount), words);
}

void TestMoney::amountInWordsKopecks_data()
{
    QTest::addColumn<int>("kopecks");
    // Covers the kopeck values that are not zero; 00 is covered by the table above.
    for (int k = 1; k <= 99; ++k)
        QTest::addRow("%02d", k) << k;
}

// Works out the expected ending by its own small rule instead of a table, then tries each kopeck
// value after three different ruble parts.
void TestMoney::amountInWordsKopecks()
{
    QFETCH(int, kopecks);
    const int last = kopecks % 10;
    QString word = QStringLiteral("копеек");
    // Dividing by 10 gives the tens digit, and 1 there marks 10 to 19, which keep the default
    // "копеек". So 21 (tens 2, last 1) gets "копейка", 23 gets "копейки", and 12 stays "копеек".
    if (kopecks / 10 != 1 && last == 1)
        word = QStringLiteral("копейка");
    else if (kopecks / 10 != 1 && last >= 2 && last <= 4)
        word = QStringLiteral("копейки");
    // Padded to two digits, so 5 is expected as "05".
    const QString figures = QStringLiteral("%1").arg(kopecks, 2, 10, QLatin1Char('0'));

    // The divisor is 100.0 because integer division would turn 45 / 100 into 0. This zero-ruble
    // case expects one space before the figures, the two below expect two.
    QCOMPARE(kestrel::reports::amountInWords(kopecks / 100.0),
             QStringLiteral("Ноль рублей ") + figures + QLatin1Char(' ') + word);
    QCOMPARE(kestrel::reports::amountInWords(3 + kopecks / 100.0),
             QStringLiteral("Три рубля  ") + figures + QLatin1Char(' ') + word);
    QCOMPARE(kestrel::reports::amountInWords(1000 + kopecks / 100.0),
             QStringLiteral("Одна тысяча рублей  ") + figures + QLatin1Char(' ') + word);
}

void TestMoney::amountInWordsOutOfRange_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("10^12") << 1e12;
    // Still below 10^12 as given, but .996 rounds up to a full ruble, so the limit has to be
    // applied to the rounded amount.
    QTest::newRow("rounds up to 10^12") << 999999999999.996;
    QTest::newRow("10^15") << 1e15;
    QTest::newRow("negative 10^12") << -1e12;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    // NaN compares false with every number, so a range check written only as "amount >= limit"
    // would let it through.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
}

void TestMoney::amountInWordsOutOfRange()
{
    QFETCH(double, amount);
    QCOMPARE(kestrel::reports::amountInWords(amount), amountTooLargeNotice());
    // Without this, two empty strings would satisfy the comparison above.
    QVERIFY(!amountTooLargeNotice().isEmpty());
}

void TestMoney::roundMoney_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");

    QTest::newRow("12.345 up") << 12.345 << 12.35;
    QTest::newRow("12.344 down") << 12.344 << 12.34;
    // Halves move away from zero on both sides, so -12.345 gives -12.35 and not -12.34.
    QTest::newRow("-12.345 away from zero") << -12.345 << -12.35;
    QTest::newRow("-12.344") << -12.344 << -12.34;
    QTest::newRow("0.005") << 0.005 << 0.01;
    QTest::newRow("0.004") << 0.004 << 0.0;
    QTest::newRow("whole 7") << 7.0 << 7.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    // 1.005 and 2.675 have no exact binary form and are stored a little below the half. The result
    // must follow the decimal number as written, not the stored bits.
    QTest::newRow("1.005 binary below half") << 1.005 << 1.01;
    QTest::newRow("2.675 binary below half") << 2.675 << 2.68;
    QTest::newRow("1.015") << 1.015 << 1.02;
    QTest::newRow("8.325") << 8.325 << 8.33;
    QTest::newRow("0.285") << 0.285 << 0.29;
    QTest::newRow("sum with error 1.1+0.045") << (1.1 + 0.045) << 1.15;
    // Arithmetic adds its own binary error. The exact product is 1.005, and the computed one must
    // still round up to 1.01.
    QTest::newRow("product with error 3*0.335") << (3 * 0.335) << 1.01;
    QTest::newRow("0.1+0.2") << (0.1 + 0.2) << 0.3;
    QTest::newRow("carry 9.995") << 9.995 << 10.0;
    QTest::newRow("carry 99.999") << 99.999 << 100.0;
    QTest::newRow("two decimals kept") << 12.34 << 12.34;
    QTest::newRow("one decimal kept") << 12.5 << 12.5;
    QTest::newRow("large") << 123456789012.345 << 123456789012.35;
    QTest::newRow("tiny") << 1e-10 << 0.0;
    QTest::newRow("negative tiny gives plus zero") << -1e-10 << 0.0;
    // 1e20 does not fit in a 64-bit integer, so rounding by way of such an integer would spoil
    // this row.
    QTest::newRow("huge whole") << 1e20 << 1e20;
}

void TestMoney::roundMoney()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    const double result = kestrel::reports::roundMoney(value);
    QCOMPARE(result, rounded);
    // Minus zero compares equal to zero, so QCOMPARE cannot see it. This rejects a zero whose sign
    // bit is set, as could come from -1e-10.
    QVERIFY(!std::signbit(result) || result != 0.0);
}

void TestMoney::roundMoneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Trailing zeros are dropped here: 12.5 gives "12,5" and 12.0 gives "12". The last row also
    // shows that thousands are not grouped.
    QTest::newRow("12.5") << 12.5 << "12,5";
    QTest::newRow("12.00") << 12.0 << "12";
    QTest::newRow("12.345") << 12.345 << "12,35";
    QTest::newRow("-12.345") << -12.345 << "-12,35";
    QTest::newRow("2.675") << 2.675 << "2,68";
    QTest::newRow("0.004") << 0.004 << "0";
    QTest::newRow("large") << 1234567.8 << "1234567,8";
}

void TestMoney::roundMoneyText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The locale is passed in, so the decimal comma does not depend on the machine's settings.
    QCOMPARE(kestrel::reports::roundMoneyText(value, QLocale(QLocale::Russian)), text);
}

void TestMoney::roundedDecimalText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    // Unlike roundMoneyText, this takes no locale: the separator is a point and the number of
    // decimals is fixed, with zeros filled in.
    QTest::newRow("1.005 to 2") << 1.005 << 2 << "1.01";
    QTest::newRow("negative zero") << -0.004 << 2 << "0.00";
    QTest::newRow("padding") << 0.5 << 2 << "0.50";
    // 2.5 goes to 3; rounding halves to the even digit would give 2.
    QTest::newRow("zero decimals") << 2.5 << 0 << "3";
    QTest::newRow("three decimals") << 1.0005 << 3 << "1.001";
    QTest::newRow("quantity") << 12.0 << 3 << "12.000";
}

void TestMoney::roundedDecimalText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(kestrel::reports::roundedDecimalText(value, decimals), text);
}

void TestMoney::zeroBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");

    // These nine spellings count as zero, some with a trailing space. The whole text must match
    // one of them, which is why "0.0" further down is printed as it stands.
    for (const char *zero : {".00 ", ".00", ",00 ", ",00", "0,00", "0.00", "0", "0.00 ", "0,00 "})
        QTest::addRow("zero '%s'", zero) << QString::fromLatin1(zero) << QString();
    QTest::newRow("kopeck") << "0,01"
                            << "0,01";
    QTest::newRow("ten") << "10,00"
                         << "10,00";
    QTest::newRow("0.0 is not in the list") << "0.0"
                                            << "0.0";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("text") << "Итого"
                          << "Итого";
}

void TestMoney::zeroBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QCOMPARE(kestrel::reports::zeroBlank(text), printed);
    // Ties the two functions together: isZeroBlankText must be true exactly where a text that had
    // characters was turned into nothing.
    QCOMPARE(isZeroBlankText(text), printed.isEmpty() && !text.isEmpty());
}

void TestMoney::displayFormat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("money") << "0.00" << QVariant(1234.5) << "1234,50";
    QTest::newRow("money rounds half up") << "0.00" << QVariant(2.675) << "2,68";
    QTest::newRow("money zero") << "0.00" << QVariant(0.0) << "0,00";
    QTest::newRow("money negative zero") << "0.00" << QVariant(-0.001) << "0,00";
    // The mask has no digit before the point, so the leading zero is not printed: 0.5 becomes
    // ",50".
    QTest::newRow("mask without leading zero") << ".00" << QVariant(0.0) << ",00";
    QTest::newRow("mask without leading zero, half") << ".00" << QVariant(0.5) << ",50";
    // The mask is written with a comma and a point, but the output takes its separators from the
    // locale: U+00A0 between groups and a decimal comma.
    QTest::newRow("grouped") << "#,##0.00" << QVariant(1234567.891) << "1\u00a0234\u00a0567,89";
    QTest::newRow("whole") << "0" << QVariant(12.5) << "13";
    QTest::newRow("integer value") << "0.00" << QVariant(7) << "7,00";
    QTest::newRow("date") << "dd.MM.yyyy" << QVariant(QDate(2024, 3, 5)) << "05.03.2024";
    // Lowercase "mm" must be read as the month here; in Qt's own date formats it means minutes.
    QTest::newRow("short date mask") << "dd.mm.yy" << QVariant(QDate(2024, 3, 5)) << "05.03.24";
    QTest::newRow("general date") << "" << QVariant(QDate(2024, 12, 31)) << "31.12.2024";
    QTest::newRow("general number") << "" << QVariant(12.5) << "12,5";
    QTest::newRow("general text") << "" << QVariant(QStringLiteral("Болт")) << "Болт";
    QTest::newRow("null") << "0.00" << QVariant() << "";
}

void TestMoney::displayFormat()
{
    QFETCH(QString, mask);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QCOMPARE(DisplayFormat::fromMask(mask).format(value, russian), text);
}

// Only strings and numbers are handled, so no GUI application, display or fonts are needed.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
