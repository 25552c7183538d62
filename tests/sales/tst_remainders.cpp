// The remainders of the sales counter without a window: the rows per goods read in pages by
// keyset, the information about one card, and the reserve report of an account.
#include "totalsfixture.h"

#include "engine/connection.h"
#include "reports/documentrenderer.h"
#include "reports/formregistry.h"
#include "reports/goldenfile.h"
#include "reports/pagemodel.h"
#include "sales/goodsquantitywindow.h"
#include "sales/reserveremaindersreport.h"
#include "sales/rules/cardinformation.h"
#include "sales/rules/goodsremainders.h"
#include "ui/messages.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace kestrel;

namespace {

// A fixed time for the report tests, so that nothing on a laid-out page depends on the clock.
// Change it and the golden file has to follow.
const QDateTime kPrintTime(QDate(2024, 3, 5), QTime(12, 30));

// One stock card of the test data. kCards fills it by position, so a new field belongs at the end
// and needs a default, or the existing rows shift.
struct Card
{
    double category;
    double goods;
    const char *name;
    double price;
    double remainder;
    // Zero stands for a card without a pack size, for which a goods row gives no number of
    // packages.
    double pack = 0;
    // Goes to N_Zakaz. The two cards with 7 here are what the reserve tests expect to find for
    // account 7, and zero leaves a card free.
    double account = 0;
    double cost = 0;
};

// Cards of three categories; two cards of "Гвозди" at one price make one goods row, an empty
// card makes none.
const Card kCards[] = {
    {1, 10, "Гвозди 100", 5, 6, 10},       {1, 10, "Гвозди 100", 5, 7, 10},
    {1, 10, "Гвозди 100", 6, 2, 10},       {1, 11, "Клей ПВА", 40, 3, 0, 0, 45},
    {2, 20, "Шурупы 4x40", 2, 100, 50, 7}, {2, 21, "Саморезы", 3, 0},
    {3, 30, "Краска белая", 300, 4, 0, 7}, {3, 31, "кисть малая", 25, 9},
};

// Puts kCards into Karta and the three category names into Vado.Karteg. The tests compare against
// kAll and exact row counts, so a card added here changes the expectations of several of them.
void addCards(test::TotalsFixture &fx)
{
    for (const Card &c : kCards) {
        // The whole remainder goes to the second store, Ostatok_Kol_SkladN2, and the first is left
        // unset. The remainders must therefore cope with a store that has no value.
        fx.insert(QStringLiteral("Karta"), {{"Kod_Kategorii", c.category},
                                            {"Kod_Tovar", c.goods},
                                            {"NAME", QString::fromUtf8(c.name)},
                                            {"Cena_Prodag", c.price},
                                            {"Cena", c.cost},
                                            {"Ci", QStringLiteral("шт")},
                                            {"Orig_pak", c.pack},
                                            {"N_Zakaz", c.account},
                                            {"Data", QStringLiteral("2024-02-01")},
                                            {"Ostatok_Kol_SkladN2", c.remainder}});
    }
    for (const auto &[kod, name] :
         {std::pair{1, "Крепёж"}, std::pair{2, "Метизы"}, std::pair{3, "Краски"}})
        fx.insert(QStringLiteral("Vado.Karteg"), {{"KOD", kod}, {"NAME", QString::fromUtf8(name)}});
}

// Turns rows into short texts that compare in one step and read well in a failure, such as "Гвозди
// 100/5". The price has to be part of the text, because the same goods at two prices are two rows.
QStringList names(const QList<sales::GoodsRemainderRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.name + u'/' + QString::number(r.price);
    return out;
}

// The six rows that the eight cards must give, in order: two nail cards merge and "Саморезы" with
// remainder 0 drops out, so 8 - 1 - 1 = 6. In category 3 "Краска белая" stands before "кисть
// малая"; a sort by name that ignores case would swap them.
const QStringList kAll{"Гвозди 100/5",  "Гвозди 100/6",     "Клей ПВА/40",
                       "Шурупы 4x40/2", "Краска белая/300", "кисть малая/25"};

} // namespace

// Qt Test runs each slot on its own, and a slot with a _data partner once per data row. The tests
// that need a database build and fill their own fixture, so none depends on what another left
// behind.
class TestRemainders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goodsRowsGroupTheCards();
    void pagesForwardAndBackCoverEveryRowOnce_data();
    void pagesForwardAndBackCoverEveryRowOnce();
    void nameFilter_data();
    void nameFilter();
    void locate();
    void cardInformation();
    void reserveOfOneAccount();
    void reserveGolden();
    void reservePdfText();
    void quantityWindow_data();
    void quantityWindow();
};

void TestRemainders::goodsRowsGroupTheCards()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    sales::GoodsRemainders r(fx.store());
    // No start row means the beginning of the list, and 50 is more than the six rows, so one page
    // holds everything.
    auto rows = r.page(std::nullopt, 50);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE(names(*rows), kAll);
    // Two cards of one price sum up; the packages follow the pack size.
    QCOMPARE(rows->at(0).remainder, 13.0);
    // The remainders 6 and 7 give 13, and 13 / 10 per pack is 1.3. A missing value turns into -1
    // and fails the comparison with a readable number.
    QCOMPARE(rows->at(0).packages().value_or(-1), 1.3);
    QVERIFY(!rows->at(2).packages()); // no pack size, no packages
}

void TestRemainders::pagesForwardAndBackCoverEveryRowOnce_data()
{
    QTest::addColumn<int>("count");
    // The page sizes meet the end of the list differently. With 1, six full pages are followed by
    // an empty one; with 4 the pages hold 4 and 2 rows; with 50 the first page is already short.
    QTest::newRow("one at a time") << 1;
    QTest::newRow("pages of 4") << 4;
    QTest::newRow("one page") << 50;
}

// Walks the list from the start and then from the end, each time handing the last row of a page
// back as the key of the next. A row lost or repeated at a page seam shows up as a difference from
// kAll.
void TestRemainders::pagesForwardAndBackCoverEveryRowOnce()
{
    QFETCH(int, count);
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    sales::GoodsRemainders r(fx.store());
    QList<sales::GoodsRemainderRow> forward;
    std::optional<sales::GoodsRemainderRow> at;
    // The bound ends the loop if the key does not advance. The longest regular walk, one row at a
    // time, takes seven reads.
    for (int guard = 0; guard < 20; ++guard) {
        auto page = r.page(at, count);
        QVERIFY(page.ok());
        forward += *page;
        // A short page means the end. This also keeps last() below from being called on an empty
        // page, as count is at least 1.
        if (page->size() < count)
            break;
        at = page->last();
    }
    QCOMPARE(names(forward), kAll);
    QList<sales::GoodsRemainderRow> backward;
    // Without a key the backward walk starts at the end of the list.
    at.reset();
    for (int guard = 0; guard < 20; ++guard) {
        auto page = r.page(at, count, false);
        QVERIFY(page.ok());
        backward += *page;
        if (page->size() < count)
            break;
        // Backward pages run from the end towards the start, so the last row read is the one
        // nearest the start and the right key for the next page.
        at = page->last();
    }
    // The rows were collected in descending order and must be turned round before they can match
    // kAll.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(names(backward), kAll);
}

void TestRemainders::nameFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("lower case finds upper")
        << "гвозди" << QStringList{"Гвозди 100/5", "Гвозди 100/6"};
    QTest::newRow("upper case finds lower") << "КИСТЬ" << QStringList{"кисть малая/25"};
    QTest::newRow("inside the name") << "4x" << QStringList{"Шурупы 4x40/2"};
    // The quote must reach the query as plain text: the read succeeds and finds nothing, as no
    // name contains one.
    QTest::newRow("a quote is a character") << "'" << QStringList{};
    QTest::newRow("empty is off") << "" << kAll;
}

void TestRemainders::nameFilter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    sales::GoodsRemainders r(fx.store());
    // The filter has to be set before the page is read, since it narrows what page() returns.
    r.setNameFilter(text);
    auto rows = r.page(std::nullopt, 50);
    QVERIFY(rows.ok());
    QCOMPARE(names(*rows), shown);
}

void TestRemainders::locate()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    sales::GoodsRemainders r(fx.store());
    auto goods = r.firstOfGoods(20);
    // Two answers in one value: ok() says that the query ran, and the inner optional says whether
    // a row was found.
    QVERIFY(goods.ok() && *goods);
    QCOMPARE((*goods)->name, QStringLiteral("Шурупы 4x40"));
    // Goods 21 exist as a card, but with remainder 0 they have no goods row. That is an empty
    // answer and not an error.
    auto empty = r.firstOfGoods(21); // its only card is empty
    QVERIFY(empty.ok() && !*empty);
    auto category = r.firstOfCategory(3);
    QVERIFY(category.ok() && *category);
    QCOMPARE((*category)->name, QStringLiteral("Краска белая"));
    // The lower-case text has to find the capitalised name, as the filter does.
    auto named = r.firstNamed(QStringLiteral("кле"));
    QVERIFY(named.ok() && *named);
    QCOMPARE((*named)->name, QStringLiteral("Клей ПВА"));
    auto none = r.firstNamed(QStringLiteral("Ящик"));
    QVERIFY(none.ok() && !*none);
}

void TestRemainders::cardInformation()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    // The supplier goes in first, because the card refers to it by the number this insert returns.
    const qint64 supplier =
        fx.insert(QStringLiteral("Vado.Klient_"), {{"NAME", QStringLiteral("ООО Василек")}});
    const qint64 card = fx.insert(QStringLiteral("Karta"), {{"Cena", 12.5},
                                                            {"Kol_All", 10.0},
                                                            {"Orig_pak", 3.0},
                                                            {"Nakladnaj", 44.0},
                                                            {"Data", QStringLiteral("2024-02-01")},
                                                            {"No", 5.0},
                                                            {"Nds", 20.0},
                                                            {"Kod_Postavshika", double(supplier)},
                                                            {"KodPrihoda", 901.0},
                                                            {"N_Zakaz", 17.0}});
    auto rows = sales::CardInformation::read(QStringLiteral("Vespera"), card);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // The order of the lines counts as well as their text. Each value starts with a space,
    // decimals take a comma, and the stored 2024-02-01 appears as 01.02.2024. The packages are 10
    // / 3, shown as 3,33.
    const sales::CardInformation::Rows expected{{"Цена закупки", " 12,5"},
                                                {"Кол-во прихода", " 10"},
                                                {"Кол-во в упаковке", " 3"},
                                                {"Кол-во упаковок", " 3,33"},
                                                {"Код накладной прихода", " 44"},
                                                {"Дата прихода", " 01.02.2024"},
                                                {"Налог с продаж", " 5"},
                                                {"НДС", " 20"},
                                                {"Поставщик товара", " ООО Василек"},
                                                {"Стикер/код прихода", " 901"},
                                                {"Номер заказа", " 17"}};
    QCOMPARE(*rows, expected);
    // No pack size: no packages.
    const qint64 loose = fx.insert(QStringLiteral("Karta"), {{"Kol_All", 4.0}});
    auto other = sales::CardInformation::read(QStringLiteral("Vespera"), loose);
    QVERIFY(other.ok());
    // Index 3 is the line with the number of packages. The line stays in the list, but its value
    // is empty, without even the leading space.
    QCOMPARE(other->at(3).second, QString());
    // An unknown card number is an error, not a list of empty lines.
    QVERIFY(!sales::CardInformation::read(QStringLiteral("Vespera"), 999).ok());
}

void TestRemainders::reserveOfOneAccount()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    const qint64 client =
        fx.insert(QStringLiteral("Vado.Klient_"), {{"NAME", QStringLiteral("ИП Ромашка")}});
    // Links account 7 to the client. The client's name checked on the page below can be reached
    // only through this row.
    fx.insert(QStringLiteral("Zakaz"), {{"N_SHET", 7.0}, {"Kod_Klienta", double(client)}});
    sales::ReserveRemaindersReport all;
    QVERIFY(all.open(QStringLiteral("Vespera"), 0, QStringLiteral("Остатки"), false).ok());
    // Account 0 takes the whole stock. Seven cards have a remainder, but the two equal nail cards
    // share a line, which leaves six.
    QCOMPARE(all.rowCount(), 6);
    sales::ReserveRemaindersReport one;
    one.report().setPrintDateTime(kPrintTime);
    QVERIFY(one.open(QStringLiteral("Vespera"), 7,
                     sales::ReserveRemaindersReport::reserveHeading(7, QStringLiteral("Склад 1")),
                     true)
                .ok());
    // "Шурупы 4x40" and "Краска белая" are the only cards with account 7.
    QCOMPARE(one.rowCount(), 2);
    QCOMPARE(one.report().pageSetup().marginTop, 0.0);
    QCOMPARE(one.report().pageSetup().marginBottom, 50.0);
    const reports::Document d = one.report().layout();
    // The page model as text lets the contents be checked without drawing anything.
    const QString text = reports::pageModelText(d);
    QVERIFY(text.contains(QStringLiteral("Резерв по счету 7 - Склад 1")));
    QVERIFY(text.contains(QStringLiteral("ИП Ромашка")));
    QVERIFY(text.contains(QStringLiteral("Шурупы 4x40")));
    QVERIFY(!text.contains(QStringLiteral("Гвозди")));
}

void TestRemainders::reserveGolden()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    reports::FormRegistry registry;
    // The form must be registered under its name; the report below is nevertheless built directly
    // and not through the registry.
    QVERIFY(sales::registerRemaindersForms(registry).ok());
    QVERIFY(registry.contains(QStringLiteral("TQRLOstatki")));
    sales::ReserveRemaindersReport r;
    r.report().setPrintDateTime(kPrintTime);
    QVERIFY(r.open(QStringLiteral("Vespera"), 0, QStringLiteral("Остатки на складе"), false).ok());
    // One layout serves both the picture and the comparison, so the picture shows exactly what was
    // compared.
    const reports::Document d = r.report().layout();
    // A copy to look at by eye.
    reports::renderPageToImage(d, 0, 110).save(QStringLiteral("/tmp/kestrel-TQRLOstatki.png"));
    const Status s =
        reports::GoldenFile::compare(d, QStringLiteral(KESTREL_GOLDEN_DIR "/TQRLOstatki.txt"));
    QVERIFY2(s.ok(), qPrintable(s.error()));
}

void TestRemainders::reservePdfText()
{
    // Checked first, so that a missing tool is named plainly and does not appear as an unexplained
    // empty text later.
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")),
             "pdftotext is missing: scripts/deps.sh installs poppler-utils");
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    addCards(fx);
    sales::ReserveRemaindersReport r;
    r.report().setPrintDateTime(kPrintTime);
    QVERIFY(r.open(QStringLiteral("Vespera"), 7,
                   sales::ReserveRemaindersReport::reserveHeading(7, QStringLiteral("Склад 1")),
                   false)
                .ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("reserve.pdf"));
    QVERIFY(reports::exportPdf(r.report().layout(), pdf).ok());
    QProcess p;
    // The dash as output name makes pdftotext write to its standard output, which is read below.
    p.start(QStringLiteral("/usr/bin/pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    // Line breaks and runs of spaces from the page layout become single spaces; otherwise a
    // heading broken over two lines would not be found.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    QVERIFY2(text.contains(QStringLiteral("Резерв по счету 7 - Склад 1")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Шурупы 4x40")));
    QVERIFY(text.contains(QStringLiteral("Краска белая")));
    // These names belong to cards without an account, so they must not reach the reserve of
    // account 7.
    for (const char *other : {"Гвозди", "Клей", "кисть"})
        QVERIFY2(!text.contains(QString::fromUtf8(other)), other);
}

void TestRemainders::quantityWindow_data()
{
    QTest::addColumn<QString>("typed");
    // Zero can stand for a refusal because it is never a valid quantity itself.
    QTest::addColumn<double>("accepted"); // 0: refused
    QTest::addColumn<QString>("message");
    const QString wrong = QStringLiteral("Ошибка в кол-ве товара!");
    QTest::newRow("all of it") << "3" << 3.0 << QString();
    QTest::newRow("a part, decimal comma") << "1,5" << 1.5 << QString();
    QTest::newRow("more than there is") << "4" << 0.0 << wrong;
    QTest::newRow("nothing") << "0" << 0.0 << wrong;
    QTest::newRow("below nothing") << "-1" << 0.0 << wrong;
    QTest::newRow("empty") << "" << 0.0 << wrong;
    QTest::newRow("not a number") << "abc" << 0.0 << "'abc' - неверное значение числа";
}

// "&Выбор" of TFOborotPrais takes a quantity above 0 and not above the row's remainder;
// anything else is refused with its message and the box cleared.
void TestRemainders::quantityWindow()
{
    QFETCH(QString, typed);
    QFETCH(double, accepted);
    QFETCH(QString, message);
    QStringList shown;
    // Takes the place of the message box, which would wait for a user, and keeps title and text
    // for the checks.
    ui::setMessageHandler([&shown](ui::MessageKind, const QString &title, const QString &text) {
        shown << title + u'|' + text;
        return true;
    });
    sales::GoodsRemainderRow row;
    row.goods = 10;
    row.name = QStringLiteral("Гвозди 100");
    // The limit the data rows are built around: 3 is still accepted, 4 is one too many.
    row.remainder = 3;
    sales::GoodsQuantityWindow w(row);
    w.show();
    QVERIFY(w.quantityBox()->text().isEmpty());
    w.quantityBox()->setText(typed);
    w.chooseButton()->click();
    // The handler refers to the local list, so it is removed before the comparisons below, which
    // leave the method when they fail.
    ui::setMessageHandler({});
    QCOMPARE(w.quantity(), accepted);
    // A refused quantity must not close the window as accepted, and quantity() stays 0.
    QCOMPARE(w.result() == QDialog::Accepted, accepted > 0);
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        // Comparing the whole list also proves that the refusal was reported once and not twice.
        QCOMPARE(shown, QStringList{QStringLiteral("Сообщение|") + message});
        QVERIFY(w.quantityBox()->text().isEmpty());
    }
}

QTEST_MAIN(TestRemainders)
#include "tst_remainders.moc"
