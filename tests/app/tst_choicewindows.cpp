// The choices of the data module answered by the program's own windows.
#include "data/dmfixture.h"

#include "app/choicewindows.h"
#include "app/rowchoicewindow.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "stock/rules/productionorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace kestrel;

namespace {

/// Answers each modal window by pressing the button the script names for its caption.
class Answers : public QObject
{
public:
    // Starts polling at once, so it must exist before the call that opens a window. The script
    // maps a window caption to the object name of a button.
    explicit Answers(QHash<QString, QString> script)
        : m_script(std::move(script))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // A window stays modal over many ticks and must be answered once. QPointer clears
            // itself when the window is destroyed, so a new window at the same address is not
            // taken for the old one.
            if (!w || w == m_last)
                return;
            m_last = w;
            // Kept as "objectName:caption", for example "FCi:Товар", in the order the windows
            // appeared.
            seen << w->objectName() + u':' + w->windowTitle();
            const QString button = m_script.value(w->windowTitle());
            QPointer<QWidget> p(w);
            // The click runs after this slot has returned. It may open another modal window, and
            // QTimer does not fire again while its own slot is still running, so a direct click
            // would leave that second window unanswered.
            QTimer::singleShot(0, w, [p, button] {
                if (!p)
                    return;
                if (auto *b = p->findChild<QAbstractButton *>(button))
                    b->click();
            });
        });
        m_poll.start(20);
    }
    QStringList seen;

private:
    QHash<QString, QString> m_script;
    QTimer m_poll;
    QPointer<QWidget> m_last;
};

struct Shop : test::DmFixture
{
    // The base fixture is built before the members, so dm() and store() can already be used here.
    app::ChoiceWindows windows{dm()};
    std::shared_ptr<engine::Connection> working = store(data::Db::Vespera);

    // As the program wires its data module: the production order is the stock rules'.
    Shop()
    {
        dm().setChoices(&windows);
        stock::ProductionOrder::install(dm());
    }

    // Adds the product "Торт" with two components and leaves the Produkt view standing on it.
    // Returns the key of the new product.
    qint64 sampleWithComponents()
    {
        // The value insert returns is the row's Kod: it links the Atom rows through KodNewTovara
        // and is what locate searches for.
        const qint64 sample = *working->insert(
            "INSERT INTO Produkt (Kod_Tovar, NAME, Cena) VALUES (5, 'Торт', 300)", {});
        for (const char *name : {"Мука", "Сахар"})
            (void)working->insert("INSERT INTO Atom (KodNewTovara, KodTovara, Name, KolComponent) "
                                  "VALUES (?, 1, ?, 2)",
                                  {sample, QString::fromUtf8(name)});
        (void)view("Produkt").refresh();
        (void)view("Produkt").locate("Kod", sample);
        (void)view("Atom").refresh();
        return sample;
    }
};

} // namespace

class TestChoiceWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void productionOrderIsFilledFromTheChosenSample();
    void leavingTheSampleWindowChoosesNothing();
    void anEmptyViewOffersNoChoice();
    void requestLineTakesTheChosenGoods_data();
    void requestLineTakesTheChosenGoods();
};

void TestChoiceWindows::productionOrderIsFilledFromTheChosenSample()
{
    Shop f;
    QVERIFY(f.isValid());
    f.sampleWithComponents();
    (void)f.working->insert("INSERT INTO Naklad (Data) VALUES (?)", {QStringLiteral("2024-05-06")});
    (void)f.view("Naklad").refresh();
    // Two windows are expected, one for the sample and one for its components, and both are
    // confirmed.
    Answers answers({{QStringLiteral("Товар"), QStringLiteral("ButtonChoice")},
                     {QStringLiteral("Компоненты"), QStringLiteral("ButtonChoice")}});
    engine::Table &order = f.view("ProdCust");
    QVERIFY(order.append());
    // append() runs the windows to their end before it returns, so their order can be checked
    // here: the sample first, then the components.
    QCOMPARE(answers.seen, (QStringList{"FCi:Товар", "FCi:Компоненты"}));
    // The order is already posted, not left in insertion.
    QCOMPARE(order.state(), engine::Table::State::Browse);
    QCOMPARE(order.fieldByName("NAME").asString(), QStringLiteral("Торт"));
    // One row for each component of the sample, "Мука" and "Сахар", in both tables.
    QCOMPARE(f.working->scalar("SELECT COUNT(*) FROM AtomCust")->toInt(), 2);
    QCOMPARE(f.working->scalar("SELECT COUNT(*) FROM Molekula")->toInt(), 2);
}

// Leaving the first window must not open the components window. append() still succeeds, but the
// new order carries no name.
void TestChoiceWindows::leavingTheSampleWindowChoosesNothing()
{
    Shop f;
    QVERIFY(f.isValid());
    f.sampleWithComponents();
    Answers answers({{QStringLiteral("Товар"), QStringLiteral("ButtonExit")}});
    engine::Table &order = f.view("ProdCust");
    QVERIFY(order.append());
    QCOMPARE(answers.seen, QStringList{"FCi:Товар"});
    QVERIFY(order.fieldByName("NAME").isNull());
    // The new row has not been stored yet, so cancelling it leaves ProdCust empty.
    order.cancel();
    QCOMPARE(f.working->scalar("SELECT COUNT(*) FROM ProdCust")->toInt(), 0);
}

// No product is inserted, so choose() has no row to take: it must leave the window open with
// nothing chosen. The window is shown without a modal loop and needs no scripted answers.
void TestChoiceWindows::anEmptyViewOffersNoChoice()
{
    Shop f;
    QVERIFY(f.isValid());
    app::RowChoiceWindow w(f.dm().sourceOf("Produkt"), QStringLiteral("Товар"));
    w.show();
    w.choose();
    QVERIFY(!w.chosen());
    QVERIFY(w.isVisible());
    w.reject();
}

void TestChoiceWindows::requestLineTakesTheChosenGoods_data()
{
    QTest::addColumn<QString>("button");
    // Whether the new request line is still being edited after the window closes.
    QTest::addColumn<bool>("kept");
    QTest::newRow("chosen") << "ButtonChoice" << true;
    QTest::newRow("left") << "ButtonExit" << false;
}

void TestChoiceWindows::requestLineTakesTheChosenGoods()
{
    QFETCH(QString, button);
    QFETCH(bool, kept);
    Shop f;
    QVERIFY(f.isValid());
    auto vado = f.store(data::Db::Vado);
    (void)vado->insert("INSERT INTO Karteg (KOD, NAME) VALUES (1, 'Крупы')", {});
    (void)vado->insert("INSERT INTO CI (Name) VALUES ('кг')", {});
    (void)vado->insert(
        "INSERT INTO Tovar (Kateg_Tovara, Name, Ed_Izm, In_Pack) VALUES (1, 'Рис', 'кг', 20)", {});
    f.add("PokupSh", {});
    for (const char *v : {"Kateg", "KategTovar", "Tovar"})
        (void)f.view(QLatin1String(v)).refresh();
    // The request line is appended with a PokupSh row in place; this confirms that add() made one.
    QVERIFY(!f.view("PokupSh").isEmpty());
    Answers answers({{QStringLiteral("Товар"), button}});
    engine::Table &line = f.view("ZDetail");
    (void)line.append();
    QCOMPARE(answers.seen.size(), 1);
    // The sample window has the caption "Товар" as well, so the object name is what proves that
    // the goods window opened.
    QVERIFY2(answers.seen.first().startsWith(QStringLiteral("FTovar:")),
             qPrintable(answers.seen.first()));
    // Unlike the production order, a chosen line stays in insertion for further editing. Leaving
    // the window gives the insertion up.
    QCOMPARE(line.state() == engine::Table::State::Insert, kept);
    if (kept) {
        QCOMPARE(line.fieldByName("NAME").asString(), QStringLiteral("Рис"));
        // The pack size comes from the goods row, where In_Pack is 20.
        QCOMPARE(line.fieldByName("Orig_Pak").asFloat(), 20.0);
        line.cancel();
    }
}

QTEST_MAIN(TestChoiceWindows)
#include "tst_choicewindows.moc"
