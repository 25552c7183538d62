// Where the shop page stands after the login, on a demo installation: the invoice list holds
// the operator's invoices of today only, the newest of them is the current one, and F4 adds
// the goods to it. A new invoice shows on the client page as soon as the page comes up.
#include "app/program.h"
#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "engine/value.h"
#include "shell/mainwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::press;

namespace {

const QString kPassword = QStringLiteral("4711");

qint64 number(engine::Connection &c, const QString &sql, const QVariantList &params = {})
{
    auto rows = c.select(sql, params);
    return rows && !rows->isEmpty() ? rows->first().value(0).toLongLong() : -1;
}

} // namespace

class TestShopStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsOnTheNewestInvoiceOfTheOperatorsDay();
};

void TestShopStart::initTestCase()
{
    const QString failed = test::installDemo(kPassword);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestShopStart::startsOnTheNewestInvoiceOfTheOperatorsDay()
{
    Operator op(QStringLiteral("app_shopstart"));
    QList<qint64> mine;    // today's invoices of the administrator, oldest first
    qint64 another = 0;    // today's invoice of another operator, the newest of all
    qint64 yesterdays = 0; // the administrator's invoice of yesterday
    bool arranged = false;
    qint64 client = 0;
    int quantityAsked = 0;
    op.onModal = [&](QWidget *w) {
        const QString name = w->objectName();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword")) {
            shell::MainWindow *main = Operator::findMain();
            QVERIFY(main && main->dataModule());
            data::DataModule &dm = *main->dataModule();
            QVERIFY(dm.table("User")->locate("Name", "Администратор"));
            if (!arranged) {
                // The day the operator comes to: two invoices of their own made today, one
                // of another operator made after them and one of their own of yesterday.
                arranged = true;
                engine::Connection &c = *dm.table("Naklad")->connection();
                const qint64 admin = dm.table("User")->fieldByName("Kod").asInteger();
                auto kods = c.select("SELECT Kod FROM Naklad ORDER BY Kod");
                QVERIFY(kods && kods->size() >= 4);
                const qint64 first = kods->at(0).value(0).toLongLong();
                const qint64 second = kods->at(1).value(0).toLongLong();
                yesterdays = kods->at(2).value(0).toLongLong();
                another = kods->last().value(0).toLongLong();
                mine = {first, second};
                const QVariant today =
                    engine::toStored(QDate::currentDate(), engine::FieldType::Date);
                const QVariant yesterday =
                    engine::toStored(QDate::currentDate().addDays(-1), engine::FieldType::Date);
                QVERIFY(
                    c.write("UPDATE Naklad SET Data = ?, Operator = ?", {yesterday, admin + 1}));
                QVERIFY(c.write("UPDATE Naklad SET Data = ?, Operator = ?, KodPoruch = 0 "
                                "WHERE Kod IN (?, ?)",
                                {today, admin, first, second}));
                QVERIFY(
                    c.write("UPDATE Naklad SET Operator = ? WHERE Kod = ?", {admin, yesterdays}));
                QVERIFY(c.write("UPDATE Naklad SET Data = ? WHERE Kod = ?", {today, another}));
                // A new invoice goes to the client of the newest one.
                client = number(c, QStringLiteral("SELECT Kod_Klienta FROM Naklad WHERE Kod = ?"),
                                {second});
                QVERIFY(client > 0);
                QVERIFY(dm.table("TableSys")
                            ->connection()
                            ->write("UPDATE system SET Sum_User = ?", {double(client)}));
            }
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            press(w, "ButtonOK");
        } else if (name == QLatin1String("QuantityDialog")) {
            ++quantityAsked;
            w->findChild<QLineEdit *>(QStringLiteral("EditKol"))->setText(QStringLiteral("1"));
            press(w, "ButtonSelect");
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected window ") + name));
        }
    };

    QList<qint64> listed;
    qint64 current = 0;
    qint64 linesBefore = -1;
    qint64 linesAfter = -1;
    qint64 allBefore = -1;
    qint64 clientInvoicesBefore = -1;
    qint64 clientInvoicesAfter = -1;
    qint64 made = 0;
    bool madeShown = false;
    bool elsewhereShown = false;
    qint64 allAfter = -1;
    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        data::DataModule &dm = *main->dataModule();
        engine::Table &naklad = *dm.table("Naklad");
        current = naklad.fieldByName("Kod").asInteger();
        QVERIFY(naklad.isFiltered());
        for (Status s = naklad.first(); s && !naklad.isEmpty() && !naklad.eof(); s = naklad.next())
            listed << naklad.fieldByName("Kod").asInteger();
        QVERIFY(naklad.locate("Kod", current));

        // F4 on a card with stock: the goods go into the current invoice.
        engine::Connection &c = *naklad.connection();
        engine::Table &cards = *dm.table("KartaOborot");
        QVERIFY(!cards.isEmpty());
        const QString count = QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?");
        linesBefore = number(c, count, {current});
        allBefore = number(c, QStringLiteral("SELECT COUNT(*) FROM Rashod"));
        main->pages()->setCurrentIndex(1);
        auto *add = main->findChild<QAction *>(QStringLiteral("NAddTovar"));
        QVERIFY(add && add->isEnabled());
        QCOMPARE(add->shortcut(), QKeySequence(Qt::Key_F4));
        add->trigger();
        linesAfter = number(c, count, {current});
        allAfter = number(c, QStringLiteral("SELECT COUNT(*) FROM Rashod"));

        // The client page, on that client, then a new invoice of the shop page (F2): the
        // client page shows it as soon as it comes up again.
        QVERIFY(dm.table("Klient_")->locate("Kod", double(client)));
        auto *grid = main->findChild<QAbstractItemView *>(QStringLiteral("DBGridNaklad_K"));
        QVERIFY(grid);
        // The codes the client page's invoice grid shows.
        const auto shown = [grid] {
            QList<qint64> kods;
            const QAbstractItemModel *m = grid->model();
            for (int r = 0; r < m->rowCount(); ++r)
                kods << m->index(r, 0).data(Qt::EditRole).toLongLong();
            return kods;
        };
        main->pages()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        clientInvoicesBefore = shown().size();
        main->pages()->setCurrentIndex(1);
        main->findChild<QAction *>(QStringLiteral("NAddNaklad"))->trigger();
        made = naklad.fieldByName("Kod").asInteger();
        main->pages()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        clientInvoicesAfter = shown().size();
        madeShown = shown().contains(made);
        // One made at another workstation while the shop page is up shows as well.
        main->pages()->setCurrentIndex(1);
        QVERIFY(c.write("INSERT INTO Naklad (Kod_Klienta, Data, Operator, Payment) "
                        "VALUES (?, ?, ?, 0)",
                        {double(client),
                         engine::toStored(QDate::currentDate(), engine::FieldType::Date), 999}));
        const qint64 elsewhere = number(c, QStringLiteral("SELECT MAX(Kod) FROM Naklad"));
        main->pages()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        elsewhereShown = elsewhere > made && shown().contains(elsewhere);
        main->close(); // "Закрыть приложение?" is answered Yes
    };
    QTimer::singleShot(180000, qApp, [] { QApplication::exit(1); });

    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(code, 0);

    QVERIFY(arranged);
    QCOMPARE(listed, mine);
    QCOMPARE(current, mine.last());
    QCOMPARE(quantityAsked, 1);
    QCOMPARE(linesAfter, linesBefore + 1);
    QVERIFY(another > mine.last() && yesterdays > mine.last());
    QCOMPARE(allAfter, allBefore + 1); // no other invoice got a line
    QVERIFY(made > another);
    QCOMPARE(clientInvoicesAfter, clientInvoicesBefore + 1);
    QVERIFY(madeShown);
    QVERIFY(elsewhereShown);
}

QTEST_MAIN(TestShopStart)
#include "tst_shopstart.moc"
