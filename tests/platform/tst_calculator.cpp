/*
 * Checks which calculator program is picked from a setting and a set of installed programs, and
 * what the message says when there is none to start. The installed set is a plain list asked
 * through a callback, so the outcome does not depend on the machine running the tests.
 */
#include "platform/calculator.h"

#include <QtTest>

namespace platform = kestrel::platform;

class TestCalculator : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void messageNamesTheSetting();
};

void TestCalculator::choose_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("the setting's program") << "xcalc" << QStringList{"xcalc", "kcalc"} << "xcalc";
    QTest::newRow("the setting trimmed") << " kcalc " << QStringList{"kcalc"} << "kcalc";
    // The installed list names mate-calc first, yet galculator is expected: preference comes from
    // the order of the known programs, not from the order of the installed ones.
    QTest::newRow("setting missing: first known")
        << "gnome-calculator" << QStringList{"mate-calc", "galculator"} << "galculator";
    QTest::newRow("empty setting: first known") << "" << QStringList{"xcalc"} << "xcalc";
    QTest::newRow("order of the known ones")
        << "" << QStringList{"xcalc", "qalculate-gtk", "kcalc"} << "kcalc";
    // With nothing installed the result is an empty string.
    QTest::newRow("none installed") << "speedcrunch" << QStringList{} << "";
}

void TestCalculator::choose()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(platform::chooseCalculator(
                 configured, [&](const QString &name) { return installed.contains(name); }),
             chosen);
}

void TestCalculator::messageNamesTheSetting()
{
    const QString text = platform::calculatorMissingMessage(QStringLiteral("speedcrunch"),
                                                            QStringLiteral("Main\\Calculator"));
    QVERIFY2(text.contains(QStringLiteral("«speedcrunch»")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("«Main\\Calculator»")), qPrintable(text));
    for (const QString &name : platform::knownCalculators())
        QVERIFY2(text.contains(name), qPrintable(name));
    // An empty setting has no name to quote, so the message must say that it is empty.
    QVERIFY(platform::calculatorMissingMessage({}, QStringLiteral("X")).contains("пуста"));
}

QTEST_APPLESS_MAIN(TestCalculator)
#include "tst_calculator.moc"
