/*
 * Exercises the static KeyboardLayout interface: setting a layout by code, toggling between two,
 * and refusing other codes. The current layout is shared by all the tests, so each one that
 * depends on a starting layout sets it first.
 */
#include "platform/keyboardlayout.h"

#include <QtTest>

using kestrel::platform::KeyboardLayout;

// Under the offscreen platform the in-memory stand-in is in use.
class TestKeyboardLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, so it sees the starting layout before any of them
    // changes it.
    void initTestCase();
    void set_data();
    void set();
    void toggle();
    void unknownCodeIsRefused();
};

void TestKeyboardLayout::initTestCase()
{
    QVERIFY(!KeyboardLayout::usesX11());
    QCOMPARE(KeyboardLayout::current(), QStringLiteral("00000409"));
}

void TestKeyboardLayout::set_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("Russian") << "00000419";
    QTest::newRow("English") << "00000409";
}

void TestKeyboardLayout::set()
{
    QFETCH(QString, code);
    QVERIFY(KeyboardLayout::set(code));
    QCOMPARE(KeyboardLayout::current(), code);
}

void TestKeyboardLayout::toggle()
{
    QVERIFY(KeyboardLayout::set(KeyboardLayout::english));
    QVERIFY(KeyboardLayout::toggle());
    QCOMPARE(KeyboardLayout::current(), KeyboardLayout::russian);
    QVERIFY(KeyboardLayout::toggle());
    QCOMPARE(KeyboardLayout::current(), KeyboardLayout::english);
}

void TestKeyboardLayout::unknownCodeIsRefused()
{
    // Starts from Russian, not the initial layout, so that a refused code which reset the layout
    // to its starting value would be noticed.
    QVERIFY(KeyboardLayout::set(KeyboardLayout::russian));
    QVERIFY(!KeyboardLayout::set(QStringLiteral("00000407")));
    QVERIFY(!KeyboardLayout::set(QString()));
    QCOMPARE(KeyboardLayout::current(), KeyboardLayout::russian);
}

QTEST_MAIN(TestKeyboardLayout)
#include "tst_keyboardlayout.moc"
