/*
 * Exercises the goods directory window, the editor it opens and the picker built on it, then reads
 * the outcome from the database, the settings store or the grid. The window and the tests share
 * one Tovar table, so a test moves its cursor to a row and the window's next action applies to
 * that row. Calls that open a modal window don't return until it closes, so the steps to perform
 * inside it are queued on a zero timer beforehand. Message boxes are answered and recorded by
 * MessageLog, whose texts are compared afterwards.
 */
#include "../support/verifyok.h"
#include "messagelog.h"
#include "shopfixture.h"
#include "typing.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "stock/goodscertificateswindow.h"
#include "stock/goodsdirectory.h"
#include "stock/goodseditor.h"
#include "stock/pricecolourdelegate.h"
#include "stock/stockapi.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace kestrel;

namespace {

// Returns the table the window itself works on, not a copy: locating a row here changes the
// window's current row, and after an insert or copy the new row's code can be read from it.
engine::Table &goods(test::ShopFixture &f)
{
    return *f.dm().table(QStringLiteral("Tovar"));
}

// Queries the database directly, so it sees posted values and not an edit still in progress. A
// missing row gives an invalid QVariant, which is how the tests recognise a deletion. The field
// name is inserted into the SQL as it stands, so a name that is an SQL keyword must arrive already
// quoted.
QVariant stored(test::ShopFixture &f, const QString &field, qint64 kod)
{
    return test::ShopFixture::scalar(
        *f.vado(), QStringLiteral("SELECT %1 FROM Tovar WHERE Kod = ?").arg(field), {kod});
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own ShopFixture before the window, so the window is
// destroyed first, while the tables it uses still exist.
class TestGoodsWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickOnlyCompleteGoods_data();
    void pickOnlyCompleteGoods();
    void addEditAndDeleteGoods();
    void copyTakesTheListedFields();
    void deletedGoodsLeavesTheDocumentCodes();
    void currencyPricesForTheWholeTable_data();
    void currencyPricesForTheWholeTable();
    void editorRecalcUsesTheWindowsRate_data();
    void editorRecalcUsesTheWindowsRate();
    void remainderOfOneRow();
    void settingsAreKept();
    void linkModesSurviveReopening();
    void priceAboveRegisterIsMarked();
    void pricesReadableAtTheSmallestScreen();
};

void TestGoodsWindow::pickOnlyCompleteGoods_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picked");
    QTest::newRow("complete goods") << "Гвозди" << true;
    QTest::newRow("no pack size") << "Клей" << false;
}

// The typed text is only the beginning of the stored name: "Гвозди" has to lead to the goods named
// "Гвозди 100". Goods without a pack size must be refused with a message, and pickGoods then
// returns false.
void TestGoodsWindow::pickOnlyCompleteGoods()
{
    QFETCH(QString, name);
    QFETCH(bool, picked);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    qint64 kod = 0;
    // pickGoods blocks in its own event loop, so this has to be queued first; the timer fires once
    // that loop is running and the picker is the active modal window.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<stock::GoodsDirectory *>(QApplication::activeModalWidget());
        QVERIFY(w);
        // Independent mode lifts the category filter, so the search can reach the glue, which is
        // in another category than the nails.
        w->setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
        test::typeText(w->findChild<QLineEdit *>("Edit1"), name);
        w->findChild<QPushButton *>("ButtonChoice")->click();
        // After a refusal the window stays open. Without this exit pickGoods would never return
        // and the test would hang.
        if (w->isVisible())
            w->findChild<QPushButton *>("ButtonExit")->click();
    });
    QCOMPARE(stock::pickGoods(f.dm(), nullptr, &kod), picked);
    if (picked) {
        QCOMPARE(kod, f.goodsNails);
        QCOMPARE(log.texts, QStringList());
    } else {
        QCOMPARE(log.texts, QStringList{"Введите все параметры товара!"});
    }
}

// Follows one new row through insert, edit and delete. It remains the current row of Tovar between
// the steps, so it isn't located again.
void TestGoodsWindow::addEditAndDeleteGoods()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    w.show();
    // Insert: the editor opens on the new row; closing it stores what was typed.
    QTimer::singleShot(0, [] {
        auto *e = qobject_cast<stock::GoodsEditor *>(QApplication::activeModalWidget());
        QVERIFY(e);
        auto *name = e->findChild<ui::DBMemo *>("DBMemoName");
        name->setFocus();
        test::typeText(name, QStringLiteral("Саморезы"));
        auto *pack = e->findChild<ui::DBEdit *>("DBEditIn_Pack");
        pack->setFocus();
        test::typeText(pack, QStringLiteral("50"));
        e->findChild<QPushButton *>("ButtonExit")->click();
    });
    w.navigator()->click(ui::DBNavigator::Insert);
    // The click returns only after the editor has closed, and the cursor is then on the new row. A
    // code above goodsScrews shows that it isn't that fixture row being edited.
    const qint64 added = goods(f).fieldByName("Kod").asInteger();
    QVERIFY(added > f.goodsScrews);
    QCOMPARE(stored(f, "Name", added).toString(), QStringLiteral("Саморезы"));
    QCOMPARE(stored(f, "In_Pack", added).toDouble(), 50.0);

    // Edit: the discount mark flips and is stored at once.
    QTimer::singleShot(0, [] {
        auto *e = qobject_cast<stock::GoodsEditor *>(QApplication::activeModalWidget());
        QVERIFY(e);
        auto *mark = e->findChild<QPushButton *>("ButtonSkid");
        QCOMPARE(mark->text(), QStringLiteral("Нет"));
        mark->click();
        QCOMPARE(mark->text(), QStringLiteral("Да"));
        e->accept();
    });
    w.navigator()->click(ui::DBNavigator::Edit);
    // Check is an SQL keyword, hence the quotes inside the string. The button text "Да"
    // corresponds to a stored 1.
    QCOMPARE(stored(f, "\"Check\"", added).toInt(), 1);

    // Delete asks first; No keeps the row, Yes removes it.
    log.setAnswer(false);
    // The answer is set before the click, because the question is asked and answered while the
    // click is being handled.
    w.navigator()->click(ui::DBNavigator::Delete);
    QVERIFY(stored(f, "Kod", added).isValid());
    log.setAnswer(true);
    w.navigator()->click(ui::DBNavigator::Delete);
    QVERIFY(!stored(f, "Kod", added).isValid());
    w.reject();
}

void TestGoodsWindow::copyTakesTheListedFields()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    QVERIFY(goods(f).locate("Kod", f.goodsNails));
    // copyRow opens a modal window after making the copy; closing it from the timer lets the call
    // return.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    w.copyRow();
    QCOMPARE(log.texts, QStringList{"Сделать копию строки?"});
    QCOMPARE(log.titles, QStringList{"Подтверждение"});
    const qint64 copy = goods(f).fieldByName("Kod").asInteger();
    // The cursor must have moved to the copy. If it were still on the nails, the comparisons below
    // would pass without anything having been copied.
    QVERIFY(copy != f.goodsNails);
    QCOMPARE(stored(f, "Name", copy).toString(), QStringLiteral("Гвозди 100"));
    QCOMPARE(stored(f, "In_Pack", copy).toDouble(), 10.0);
    QCOMPARE(stored(f, "Ed_Izm", copy).toString(), QStringLiteral("шт"));
    // Prices are not copied.
    QVERIFY(stored(f, "Cena1", copy).isNull());
}

// Goods are read through one connection and the documents through another. Deleting the nails must
// leave their code in both Rashod and Detail, so old documents keep a code that no longer has
// goods behind it.
void TestGoodsWindow::deletedGoodsLeavesTheDocumentCodes()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log(true);
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    QVERIFY(goods(f).locate("Kod", f.goodsNails));
    w.navigator()->click(ui::DBNavigator::Delete);
    QVERIFY(!stored(f, "Kod", f.goodsNails).isValid());
    QCOMPARE(test::ShopFixture::scalar(*f.vespera(), "SELECT Kod_Tovar1 FROM Rashod").toLongLong(),
             f.goodsNails);
    QCOMPARE(test::ShopFixture::scalar(*f.vespera(), "SELECT Kod_Tovar FROM Detail").toLongLong(),
             f.goodsNails);
    engine::Table *lineGoods = f.dm().table("Tovar_R");
    // The deletion went through the Tovar table, so Tovar_R has to be read again before it can
    // show that the goods are gone.
    VERIFY_OK(lineGoods->refresh());
    QVERIFY(lineGoods->isEmpty());
}

void TestGoodsWindow::currencyPricesForTheWholeTable_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<double>("cena1");
    QTest::addColumn<double>("cena2");
    QTest::addColumn<double>("cena3");
    // Nails have a currency price of 2; glue and screws have none and keep their own prices.
    QTest::newRow("currency price 2") << "nails" << 61.0 << 67.1 << 73.2;
    QTest::newRow("no currency price, price 80") << "glue" << 80.0 << 0.0 << 0.0;
    QTest::newRow("no currency price, price 3") << "screws" << 3.0 << 0.0 << 0.0;
}

void TestGoodsWindow::currencyPricesForTheWholeTable()
{
    // This local variable hides the goods() helper for the rest of the method, so the row's code
    // is taken from the fixture instead.
    QFETCH(QString, goods);
    QFETCH(double, cena1);
    QFETCH(double, cena2);
    QFETCH(double, cena3);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    const qint64 kod = goods == "nails"  ? f.goodsNails
                       : goods == "glue" ? f.goodsGlue
                                         : f.goodsScrews;
    test::MessageLog log(true);
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    // The rate is entered with a decimal comma, and it must be in the field before recalcPrices
    // reads it.
    w.findChild<QLineEdit *>("Edit2")->setText("30,50");
    w.recalcPrices();
    QCOMPARE(log.texts.value(0),
             QStringLiteral("Пересчитать цены по курсу и по % по всему складу?"));
    // QCOMPARE compares doubles with a small relative tolerance, which matters for results such as
    // 67.1 that have no exact binary form.
    QCOMPARE(stored(f, "Cena1", kod).toDouble(), cena1);
    QCOMPARE(stored(f, "Cena2", kod).toDouble(), cena2);
    QCOMPARE(stored(f, "Cena3", kod).toDouble(), cena3);
}

// At rate 40 the base is 2 * 40 = 80, and 100, 150 and 200 percent of it give 80, 120 and 160.
// With "abc" as the rate the stored 5 / 0 / 0 must survive and the message must quote the rejected
// text.
void TestGoodsWindow::editorRecalcUsesTheWindowsRate_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("percent1");
    QTest::addColumn<int>("percent2");
    QTest::addColumn<int>("percent3");
    QTest::addColumn<double>("cena1");
    QTest::addColumn<double>("cena2");
    QTest::addColumn<double>("cena3");
    QTest::addColumn<QString>("message");
    // Nails: currency price 2, stored prices 5 / 0 / 0.
    QTest::newRow("rate 40, percents 100 150 200")
        << "40,00" << 100 << 150 << 200 << 80.0 << 120.0 << 160.0 << QString();
    QTest::newRow("rate 30.50, default percents")
        << "30,50" << 100 << 110 << 120 << 61.0 << 67.1 << 73.2 << QString();
    QTest::newRow("rate not a number") << "abc" << 100 << 110 << 120 << 5.0 << 0.0 << 0.0
                                       << QStringLiteral("Неправильное значение курса: abc");
}

// The rate and percentages are set in the directory window, but the recalculation is started in
// the editor. Correct prices therefore show that the editor takes its figures from the window that
// opened it.
void TestGoodsWindow::editorRecalcUsesTheWindowsRate()
{
    QFETCH(QString, rate);
    QFETCH(int, percent1);
    QFETCH(int, percent2);
    QFETCH(int, percent3);
    QFETCH(double, cena1);
    QFETCH(double, cena2);
    QFETCH(double, cena3);
    QFETCH(QString, message);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    w.findChild<QLineEdit *>("Edit2")->setText(rate);
    w.findChild<QSpinBox *>("SpinEdit4")->setValue(percent1);
    w.findChild<QSpinBox *>("SpinEdit5")->setValue(percent2);
    w.findChild<QSpinBox *>("SpinEdit6")->setValue(percent3);
    QVERIFY(goods(f).locate("Kod", f.goodsNails));
    w.show();
    // A failed QVERIFY inside the lambda leaves only the lambda. The flag is set after that check,
    // so the test itself can tell whether the editor was reached.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        auto *e = qobject_cast<stock::GoodsEditor *>(QApplication::activeModalWidget());
        QVERIFY(e);
        opened = true;
        e->findChild<QPushButton *>("ButtonRecalc")->click();
        e->accept();
    });
    w.navigator()->click(ui::DBNavigator::Edit);
    QVERIFY(opened);
    // value(0) gives an empty string when nothing was logged, which equals the empty message of
    // the successful rows, so one comparison serves both cases.
    QCOMPARE(log.texts.value(0), message);
    QCOMPARE(stored(f, "Cena1", f.goodsNails).toDouble(), cena1);
    QCOMPARE(stored(f, "Cena2", f.goodsNails).toDouble(), cena2);
    QCOMPARE(stored(f, "Cena3", f.goodsNails).toDouble(), cena3);
    w.reject();
}

// With CheckBoxGroup cleared, only the current row is recalculated and no question is asked. The
// nails get 15 in KolPut, while the screws keep NULL, which shows that the other row wasn't
// touched.
void TestGoodsWindow::remainderOfOneRow()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log(true);
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    w.findChild<QCheckBox *>("CheckBoxGroup")->setChecked(false);
    QCOMPARE(w.findChild<QCheckBox *>("CheckBoxGroup")->text(), QStringLiteral("Одна"));
    QVERIFY(goods(f).locate("Kod", f.goodsNails));
    w.refreshRemainders();
    QCOMPARE(log.texts, QStringList());
    QCOMPARE(stored(f, "KolPut", f.goodsNails).toDouble(), 15.0);
    QVERIFY(stored(f, "KolPut", f.goodsScrews).isNull());
}

// The settings are checked twice: first as raw values in the store, then through a second window.
// This separates a value that was never saved from one that was saved but not loaded.
void TestGoodsWindow::settingsAreKept()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    {
        // The inner block destroys the window without accept or reject, so the values must be
        // stored by the time its destructor has finished.
        stock::GoodsDirectory w(f.dm(), 1, nullptr);
        w.findChild<QSpinBox *>("SpinEdit4")->setValue(105);
        w.findChild<QLineEdit *>("Edit2")->setText("31,00");
    }
    auto key = platform::SettingsStore::instance().openKey(
        "Software\\Brindle\\Kestrel-2003+\\FTovar", false);
    QVERIFY(key.isValid());
    QCOMPARE(key.readString("Edit2"), QStringLiteral("31,00"));
    QCOMPARE(key.readInteger("SpinEdit4"), 105);
    stock::GoodsDirectory again(f.dm(), 1, nullptr);
    QCOMPARE(again.findChild<QSpinBox *>("SpinEdit4")->value(), 105);
    QCOMPARE(again.findChild<QLineEdit *>("Edit2")->text(), QStringLiteral("31,00"));
}

// The first mode limits the goods to the current category, 2 of the 3 rows. Reversing the link
// shows all 3, and moving to the glue then pulls KategTovar to category 2. The block ends the
// first window so that the second has to restore the mode from what was saved.
void TestGoodsWindow::linkModesSurviveReopening()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    {
        stock::GoodsDirectory w(f.dm(), 1, nullptr);
        QCOMPARE(w.linkMode(), stock::GoodsDirectory::LinkMode::GoodsFollowCategory);
        QCOMPARE(goods(f).recordCount(), 2); // the goods of category 1
        w.setLinkMode(stock::GoodsDirectory::LinkMode::CategoryFollowsGoods);
        QCOMPARE(goods(f).recordCount(), 3);
        QVERIFY(goods(f).locate("Kod", f.goodsGlue));
        QCOMPARE(f.dm().table("KategTovar")->fieldByName("KOD").asInteger(), 2);
    }
    stock::GoodsDirectory again(f.dm(), 1, nullptr);
    QCOMPARE(again.linkMode(), stock::GoodsDirectory::LinkMode::CategoryFollowsGoods);
    QCOMPARE(again.findChild<QLabel *>("StaticTextSwith")->text(), QStringLiteral("<="));
}

// The delegate must mark a price that is higher than the register's and leave the next row alone.
// The indexes depend on the nails being the first row and on the model's column order, so a change
// to either one needs new numbers here.
void TestGoodsWindow::priceAboveRegisterIsMarked()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    w.show();
    QAbstractItemModel *m = w.goodsGrid()->model();
    const QModelIndex nails = m->index(0, 13); // Cena1 of "Гвозди 100": 5 above 4
    // Confirms that column 13 is the first price; otherwise the marks could be checked on an
    // unrelated column.
    QCOMPARE(m->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Цена I"));
    QVERIFY(w.priceDelegate()->isMarked(nails));
    QVERIFY(!w.priceDelegate()->isMarked(m->index(1, 13)));
    w.reject();
}

// At 1024×768 the three prices stand in sight beside the name, with no sideways scroll; the
// model keeps the field-list order.
void TestGoodsWindow::pricesReadableAtTheSmallestScreen()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    stock::GoodsDirectory w(f.dm(), 1, nullptr);
    w.resize(1024, 768);
    w.show();
    // Lets the pending resize and layout events run, so the positions measured below belong to the
    // final window size.
    QCoreApplication::processEvents();
    auto *grid = w.findChild<ui::DBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    QHeaderView *header = grid->horizontalHeader();
    int found = 0;
    for (int c = 0; c < grid->gridModel()->columnCount(); ++c) {
        const QString field = grid->gridModel()->columnField(c);
        // For the name only the left edge has to be in view. The prices below must fit completely,
        // from their left edge to their right one.
        if (field == QLatin1String("Name"))
            QVERIFY(header->sectionViewportPosition(c) >= 0);
        if (field != QLatin1String("Cena1") && field != QLatin1String("Cena2") &&
            field != QLatin1String("Cena3"))
            continue;
        ++found;
        // The header is asked by model column but answers with the place on screen, so columns may
        // be shown in a different order without changing their model numbers.
        const int left = header->sectionViewportPosition(c);
        QVERIFY2(left >= 0 && left + header->sectionSize(c) <= grid->viewport()->width(),
                 qPrintable(field));
    }
    // Without this count the loop would pass silently if a price column were missing or renamed.
    QCOMPARE(found, 3);
    QCOMPARE(grid->gridModel()->columnField(13), QStringLiteral("Cena1"));
    // The positions include the scroll offset, so a zero here shows that the prices were in view
    // without the grid having scrolled to them.
    QCOMPARE(grid->horizontalScrollBar()->value(), 0);
}

QTEST_MAIN(TestGoodsWindow)
#include "tst_goodswindow.moc"
