#include "paradoxfixture.h"

#include "setup/import/fieldmapping.h"
#include "setup/import/paradoxtable.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

// The library's header declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

using kestrel::engine::FieldDef;
using kestrel::engine::TableDef;
using kestrel::setup::import::FieldMapping;
using kestrel::setup::import::ParadoxTable;
using paradoxfixture::Field;

Q_DECLARE_METATYPE(kestrel::engine::FieldDef)

using namespace Qt::StringLiterals;
namespace def = kestrel::engine::def;

class TestParadoxRead : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryType_data();
    void readsEveryType();
    void headerWithoutCodepageTakesTheFallback_data();
    void headerWithoutCodepageTakesTheFallback();
    void damagedFileGivesOneMessage_data();
    void damagedFileGivesOneMessage();
    void mapsFieldsByNameAndListsTheRest();
    void convertsToTheDeclaredField_data();
    void convertsToTheDeclaredField();

private:
    QTemporaryDir m_dir;
};

void TestParadoxRead::readsEveryType_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("codepage");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("expected");

    const QString russian = u"Счёт №5: Ёлки, щётка, ЪЫЬ эюя"_s;
    QTest::newRow("alpha 866") << int(pxfAlpha) << 40 << 0 << 866 << QVariant(russian)
                               << QVariant(russian);
    QTest::newRow("alpha 1251") << int(pxfAlpha) << 40 << 0 << 1251 << QVariant(russian)
                                << QVariant(russian);
    QTest::newRow("alpha full length")
        << int(pxfAlpha) << 5 << 0 << 1251 << QVariant(u"Пятьб"_s) << QVariant(u"Пятьб"_s);
    QTest::newRow("alpha empty") << int(pxfAlpha) << 10 << 0 << 866 << QVariant() << QVariant();
    QTest::newRow("date") << int(pxfDate) << 4 << 0 << 866 << QVariant(QDate(2024, 2, 29))
                          << QVariant(QDate(2024, 2, 29));
    QTest::newRow("date first day")
        << int(pxfDate) << 4 << 0 << 866 << QVariant(QDate(1, 1, 1)) << QVariant(QDate(1, 1, 1));
    QTest::newRow("date 30.12.1899 is a date")
        << int(pxfDate) << 4 << 0 << 866 << QVariant(QDate(1899, 12, 30))
        << QVariant(QDate(1899, 12, 30));
    QTest::newRow("date last day") << int(pxfDate) << 4 << 0 << 866 << QVariant(QDate(9999, 12, 31))
                                   << QVariant(QDate(9999, 12, 31));
    QTest::newRow("date empty") << int(pxfDate) << 4 << 0 << 866 << QVariant() << QVariant();
    QTest::newRow("time") << int(pxfTime) << 4 << 0 << 866 << QVariant(QTime(23, 59, 59, 999))
                          << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("time midnight")
        << int(pxfTime) << 4 << 0 << 866 << QVariant(QTime(0, 0)) << QVariant(QTime(0, 0));
    QTest::newRow("time empty") << int(pxfTime) << 4 << 0 << 866 << QVariant() << QVariant();
    const QDateTime stamp(QDate(2026, 12, 31), QTime(23, 59, 58));
    QTest::newRow("timestamp") << int(pxfTimestamp) << 8 << 0 << 866 << QVariant(stamp)
                               << QVariant(stamp);
    QTest::newRow("timestamp empty")
        << int(pxfTimestamp) << 8 << 0 << 866 << QVariant() << QVariant();
    QTest::newRow("short max") << int(pxfShort) << 2 << 0 << 866 << QVariant(32767LL)
                               << QVariant(32767LL);
    QTest::newRow("short min") << int(pxfShort) << 2 << 0 << 866 << QVariant(-32767LL)
                               << QVariant(-32767LL);
    QTest::newRow("short zero") << int(pxfShort) << 2 << 0 << 866 << QVariant(0LL) << QVariant(0LL);
    QTest::newRow("short empty") << int(pxfShort) << 2 << 0 << 866 << QVariant() << QVariant();
    QTest::newRow("long max") << int(pxfLong) << 4 << 0 << 866 << QVariant(2147483647LL)
                              << QVariant(2147483647LL);
    QTest::newRow("long min") << int(pxfLong) << 4 << 0 << 866 << QVariant(-2147483647LL)
                              << QVariant(-2147483647LL);
    QTest::newRow("autoincrement")
        << int(pxfAutoInc) << 4 << 0 << 866 << QVariant(4711LL) << QVariant(4711LL);
    QTest::newRow("number") << int(pxfNumber) << 8 << 0 << 866 << QVariant(1234.5678)
                            << QVariant(1234.5678);
    QTest::newRow("number negative")
        << int(pxfNumber) << 8 << 0 << 866 << QVariant(-0.01) << QVariant(-0.01);
    QTest::newRow("money") << int(pxfCurrency) << 8 << 0 << 866 << QVariant(12345678.99)
                           << QVariant(12345678.99);
    QTest::newRow("money empty") << int(pxfCurrency) << 8 << 0 << 866 << QVariant() << QVariant();
    QTest::newRow("logical true") << int(pxfLogical) << 1 << 0 << 866 << QVariant(true)
                                  << QVariant(true);
    QTest::newRow("logical false")
        << int(pxfLogical) << 1 << 0 << 866 << QVariant(false) << QVariant(false);
    QTest::newRow("logical empty") << int(pxfLogical) << 1 << 0 << 866 << QVariant() << QVariant();
    QTest::newRow("bcd") << int(pxfBCD) << 17 << 2 << 866 << QVariant(u"-123.45"_s)
                         << QVariant(u"-123.45"_s);
    QTest::newRow("bytes") << int(pxfBytes) << 4 << 0 << 866
                           << QVariant(QByteArray("\x01\x00\xfe\xff", 4))
                           << QVariant(QByteArray("\x01\x00\xfe\xff", 4));
}

void TestParadoxRead::readsEveryType()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(int, decimals);
    QFETCH(int, codepage);
    QFETCH(QVariant, written);
    QFETCH(QVariant, expected);

    // A second field after the tested one shows the offsets in the record are right.
    const QString path = m_dir.filePath(u"t.db"_s);
    QVERIFY(
        paradoxfixture::write(path, {{u"Value"_s, code, length, decimals}, {u"Kod"_s, pxfLong, 4}},
                              {{written, QVariant(7LL)}, {QVariant(), QVariant(8LL)}}, codepage));
    auto table = ParadoxTable::open(path, 866);
    QVERIFY2(table, qPrintable(table.error()));
    auto &t = **table;
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.codepage(), codepage);
    QVERIFY(t.unreadFields().isEmpty());
    auto row = t.row(0);
    QVERIFY2(row, qPrintable(row.error()));
    QCOMPARE(row->size(), 2);
    QCOMPARE(row->at(0).isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(row->at(0).typeId(), expected.typeId());
        QCOMPARE(row->at(0), expected);
    }
    QCOMPARE(row->at(1), QVariant(7LL));
    auto second = t.row(1);
    QVERIFY2(second, qPrintable(second.error()));
    QVERIFY(second->at(0).isNull());
    QCOMPARE(second->at(1), QVariant(8LL));
}

void TestParadoxRead::headerWithoutCodepageTakesTheFallback_data()
{
    QTest::addColumn<int>("fallback");
    QTest::newRow("866") << 866;
    QTest::newRow("1251") << 1251;
}

void TestParadoxRead::headerWithoutCodepageTakesTheFallback()
{
    QFETCH(int, fallback);
    const QString text = u"Накладная Ёж"_s;
    const QString path = m_dir.filePath(u"n.db"_s);
    // Written in the fallback's code page under a header that names none.
    QVERIFY(paradoxfixture::write(path, {{u"Name"_s, pxfAlpha, 20}}, {{QVariant(text)}}, fallback,
                                  false));
    auto table = ParadoxTable::open(path, fallback);
    QVERIFY2(table, qPrintable(table.error()));
    QVERIFY(!(*table)->codepageFromHeader());
    QCOMPARE((*table)->codepage(), fallback);
    auto row = (*table)->row(0);
    QVERIFY2(row, qPrintable(row.error()));
    QCOMPARE(row->at(0).toString(), text);
}

void TestParadoxRead::damagedFileGivesOneMessage_data()
{
    QTest::addColumn<int>("cutAt"); // -1: keep the length
    QTest::addColumn<int>("poke");  // header byte to overwrite, -1: none
    QTest::addColumn<int>("pokeWith");
    QTest::newRow("truncated header") << 40 << -1 << 0;
    QTest::newRow("empty file") << 0 << -1 << 0;
    QTest::newRow("wrong block size") << -1 << 5 << 9;
    QTest::newRow("wrong record size") << -1 << 0 << 0x7f;
}

void TestParadoxRead::damagedFileGivesOneMessage()
{
    QFETCH(int, cutAt);
    QFETCH(int, poke);
    QFETCH(int, pokeWith);
    const QString path = m_dir.filePath(u"bad.db"_s);
    QVERIFY(paradoxfixture::write(path, {{u"Name"_s, pxfAlpha, 20}, {u"Kod"_s, pxfLong, 4}},
                                  {{QVariant(u"Запись"_s), QVariant(1LL)}}, 866));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    if (cutAt >= 0)
        bytes.truncate(cutAt);
    if (poke >= 0)
        bytes[poke] = char(pokeWith);
    f.resize(0);
    f.seek(0);
    f.write(bytes);
    f.close();

    auto table = ParadoxTable::open(path, 866);
    bool allRead = bool(table);
    if (table) {
        for (int i = 0; i < (*table)->rowCount() && allRead; ++i)
            allRead = bool((*table)->row(i));
    }
    QVERIFY2(!allRead, "a damaged file read as a whole one");
    if (!table) {
        QVERIFY2(table.error().contains(u"bad.db"_s), qPrintable(table.error()));
        QVERIFY2(!table.error().contains(u'\n'), qPrintable(table.error()));
    }
}

void TestParadoxRead::mapsFieldsByNameAndListsTheRest()
{
    const TableDef declared{u"Klient_"_s,
                            {def::autoinc(u"Kod"_s), def::str(u"Name"_s, 50), def::memo(u"Prim"_s),
                             def::date(u"Data"_s)},
                            {u"Kod"_s},
                            {}};
    using K = kestrel::setup::import::ParadoxField::Kind;
    const QList<kestrel::setup::import::ParadoxField> file{{u"NAME"_s, K::Alpha, 50},
                                                           {u"kod"_s, K::AutoInc, 4},
                                                           {u"Prim"_s, K::Memo, 10},
                                                           {u"Lishnee"_s, K::Short, 2}};
    const FieldMapping m = FieldMapping::build(declared, file);
    QCOMPARE(m.sourceOf, (QList<int>{1, 0, 2, -1}));
    QCOMPARE(m.notInModel, QStringList{u"Lishnee"_s});
    QCOMPARE(m.notInFile, QStringList{u"Data"_s});
    QCOMPARE(m.unread, QStringList{u"Prim"_s});
}

void TestParadoxRead::convertsToTheDeclaredField_data()
{
    QTest::addColumn<FieldDef>("field");
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QVariant>("expected"); // null with a refusal: refused
    QTest::addColumn<bool>("refused");

    QTest::newRow("number to float") << def::flt(u"F"_s) << QVariant(2.5) << QVariant(2.5) << false;
    QTest::newRow("long to smallint")
        << def::smallint(u"F"_s) << QVariant(-32768LL) << QVariant(-32768LL) << false;
    QTest::newRow("smallint out of range")
        << def::smallint(u"F"_s) << QVariant(40000LL) << QVariant() << true;
    QTest::newRow("number to integer")
        << def::integer(u"F"_s) << QVariant(12.0) << QVariant(12LL) << false;
    QTest::newRow("fraction to integer")
        << def::integer(u"F"_s) << QVariant(12.5) << QVariant() << true;
    QTest::newRow("text too long")
        << def::str(u"F"_s, 3) << QVariant(u"Длинно"_s) << QVariant() << true;
    QTest::newRow("text fits") << def::str(u"F"_s, 6) << QVariant(u"Длинно"_s)
                               << QVariant(u"Длинно"_s) << false;
    QTest::newRow("empty stays empty") << def::date(u"F"_s) << QVariant() << QVariant() << false;
    QTest::newRow("timestamp to date")
        << def::date(u"F"_s) << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4)))
        << QVariant(QDate(2020, 1, 2)) << false;
    QTest::newRow("text to date") << def::date(u"F"_s) << QVariant(u"01.01.2020"_s) << QVariant()
                                  << true;
    QTest::newRow("bcd digits kept")
        << def::bcd(u"F"_s, 2) << QVariant(u"-123.45"_s) << QVariant(u"-123.45"_s) << false;
    QTest::newRow("logical") << def::logical(u"F"_s) << QVariant(true) << QVariant(true) << false;
}

void TestParadoxRead::convertsToTheDeclaredField()
{
    QFETCH(FieldDef, field);
    QFETCH(QVariant, read);
    QFETCH(QVariant, expected);
    QFETCH(bool, refused);
    auto v = FieldMapping::convert(read, field);
    QCOMPARE(!v, refused);
    if (refused) {
        QVERIFY(!v.error().isEmpty());
        return;
    }
    QCOMPARE(*v, expected);
}

QTEST_GUILESS_MAIN(TestParadoxRead)
#include "tst_paradoxread.moc"
