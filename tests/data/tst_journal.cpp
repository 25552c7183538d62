/*
 * Edits invoice and receipt rows through the data module and checks what reaches the Gurnal view
 * as a result. Each test builds its own fixture, turns the CheckBoxGurnal option on or off, adds a
 * row, sets a journal tag for the view and then runs edit, setValue and post on it. The outcome is
 * read back either as a row count by SQL or as the fields of the last Gurnal row. The option and
 * the tag have to be in place before the edit begins.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "engine/connection.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

namespace {

// Counts in the Vado store by SQL rather than through the Gurnal view, so the tests that use it
// need no refresh of that view first.
int journalRows(test::DmFixture &f)
{
    return f.store(data::Db::Vado)->scalar("SELECT COUNT(*) FROM Gurnal")->toInt();
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void invoiceEdit_data();
    void invoiceEdit();
    void theEntryHoldsBothTexts();
    void receiptDocumentIsKindTwo();
    void anAbandonedEditLeavesNoEntry();
};

void TestJournal::invoiceEdit_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("entries");
    // An entry needs three things at once: the option on, a nonzero tag and a changed value. The
    // other three rows each take away one of them and expect 0 entries.
    QTest::newRow("setting on, changed") << true << 1 << true << 1;
    QTest::newRow("setting on, unchanged") << true << 1 << false << 0;
    QTest::newRow("setting off") << false << 1 << true << 0;
    QTest::newRow("edit not journalled by the window") << true << 0 << true << 0;
}

void TestJournal::invoiceEdit()
{
    QFETCH(bool, setting);
    QFETCH(int, tag);
    QFETCH(bool, change);
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.setOption("CheckBoxGurnal", setting);
    QCOMPARE(f.dm().journalEnabled(), setting);
    f.add("Naklad", {{"SumSkid", 100}});
    f.dm().setJournalTag("Naklad", tag);
    engine::Table &n = f.view("Naklad");
    QVERIFY(n.edit());
    // The unchanged case still assigns the field, writing 100 over 100, so it shows that a post
    // whose values stay equal is not journalled, even though setValue was called.
    VERIFY_OK(n.fieldByName("SumSkid").setValue(change ? 150 : 100));
    QVERIFY(n.post());
    f.dm().setJournalTag("Naklad", 0);
    QTEST(journalRows(f), "entries");
}

void TestJournal::theEntryHoldsBothTexts()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.setOption("CheckBoxGurnal", true);
    // The label becomes the opening words of both texts, and the warehouse number comes back in
    // NumSklad.
    f.dm().workSession().setOperationLabel("Изменение накладной");
    f.dm().workSession().setWarehouse(3);
    // The returned key fills %1 in the expected text. Mostly different values show which field
    // feeds which part: N_SHET 7 gives №с/ф=7, N_nakladnoi 12 gives №накл=12 and Kod_Klienta 4
    // gives Клиент=4.
    const qint64 kod = f.add("Naklad", {{"N_SHET", 7},
                                        {"N_nakladnoi", 12},
                                        {"Data", QDate(2003, 1, 2)},
                                        {"SumSkid", 99.5},
                                        {"SUM_Pokupki", 80},
                                        {"Kod_Klienta", 4},
                                        {"Kod_Prodavca", 1},
                                        {"N_Zakaz", 0},
                                        {"Legal", true},
                                        {"Oplata", false},
                                        {"Met", 1}});
    f.dm().setJournalTag("Naklad", 1);
    engine::Table &n = f.view("Naklad");
    QVERIFY(n.edit());
    VERIFY_OK(n.fieldByName("SumSkid").setValue(120));
    QVERIFY(n.post());
    engine::Table &g = f.view("Gurnal");
    // The entry is written while Naklad is posted, so Gurnal is refreshed before moving to its
    // last row, which is taken to be the new entry.
    QVERIFY(g.refresh());
    QVERIFY(g.last());
    const QString before =
        QStringLiteral(
            "Изменение накладной * Код док.расх.=%1 * №с/ф=7 * №накл=12 * ДАТА=02.01.2003 * "
            "СУММА=99,5 * СУММАЗАКУП=80 * Клиент=4 * Фирма=1 * ДатаРеал= * №счета=0 * Статус=ВНЕШ "
            "* "
            "НСП+/в=в.т.ч.НСП * ТипОпл=1")
            .arg(kod);
    QString after = before;
    // Only the edited sum differs between the two texts. The number is written with a decimal
    // comma, 99,5, and without trailing zeros, 120. The operator suffix is expected in InfoNew
    // alone.
    after.replace("СУММА=99,5", "СУММА=120");
    QCOMPARE(g.fieldByName("InfoOld").asString(), before);
    QCOMPARE(g.fieldByName("InfoNew").asString(), after + QStringLiteral(" [Оператор]"));
    QCOMPARE(g.fieldByName("TipOper").asFloat(), 1.0);
    QCOMPARE(g.fieldByName("NumSklad").asFloat(), 3.0);
    QCOMPARE(g.fieldByName("KodSystem").asFloat(), 1.0);
    QCOMPARE(g.fieldByName("DateTimeOpen").asDate(), QDate::currentDate());
    QCOMPARE(g.fieldByName("DateTimeClose").asDate(), QDate::currentDate());
}

void TestJournal::receiptDocumentIsKindTwo()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.setOption("CheckBoxGurnal", true);
    // The supplier is added first because the receipt stores its key in Kod_Klienta, and the
    // expected text repeats that key.
    const qint64 supplier = f.add("Klient_", {{"NAME", "Поставщик"}});
    const qint64 kod = f.add("Dok", {{"Kod_Klienta", double(supplier)},
                                     {"N_nakladnoi", 5},
                                     {"SUM_Sertifikat", 10},
                                     {"Sum_Prodagi", 15},
                                     {"Firm", 2},
                                     {"Met", 2}});
    f.dm().setJournalTag("Dok", 1);
    engine::Table &d = f.view("Dok");
    QVERIFY(d.edit());
    VERIFY_OK(d.fieldByName("Sum_Prodagi").setValue(16));
    QVERIFY(d.post());
    engine::Table &g = f.view("Gurnal");
    QVERIFY(g.refresh());
    QVERIFY(g.last());
    QCOMPARE(g.fieldByName("TipOper").asFloat(), 2.0);
    // No operation label is set here, so the text begins with the separator, and the unset date
    // leaves ДАТА= empty. InfoOld must show 15, the sum before the edit to 16. The first arg fills
    // %1 with the receipt key, the second %2 with the supplier key.
    QCOMPARE(
        g.fieldByName("InfoOld").asString(),
        QStringLiteral(" * Код док.приход.=%1 * №с/ф=5 * ДАТА= * СУММАЗАКУП=10 * СУММАПРАЙС=15 * "
                       "Клиент=%2 * Фирма=2 * ТипОпл=2")
            .arg(kod)
            .arg(supplier));
}

void TestJournal::anAbandonedEditLeavesNoEntry()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.setOption("CheckBoxGurnal", true);
    f.add("Naklad", {{"SumSkid", 1}});
    f.dm().setJournalTag("Naklad", 1);
    engine::Table &n = f.view("Naklad");
    QVERIFY(n.edit());
    VERIFY_OK(n.fieldByName("SumSkid").setValue(2));
    // The cancelled change to 2 must leave nothing behind. The second edit to 3 is posted and
    // gives the single expected entry; a count of 2 would mean that the abandoned edit was
    // journalled too.
    n.cancel();
    QVERIFY(n.edit());
    VERIFY_OK(n.fieldByName("SumSkid").setValue(3));
    QVERIFY(n.post());
    QCOMPARE(journalRows(f), 1);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
