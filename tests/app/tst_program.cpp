// The running program on a demo installation: the operator's messages of the data module reach
// real message boxes, and a journalled invoice change writes its journal entry.
#include "app/program.h"
#include "data/datamodule.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::press;

namespace {

// Goes to installDemo and is typed into EditPassword at the login; both places have to use this
// one constant or the login is refused.
const QString kPassword = QStringLiteral("4711");
// Counted at the end of the test, where it must have been shown exactly once.
const QString kBadSearch = QStringLiteral("Неправильное значение параметра поиска!");

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void operatorSeesTheModuleMessagesAndEditsAreJournalled();
};

void TestProgram::initTestCase()
{
    const QString failed = test::installDemo(kPassword);
    // installDemo returns its failure as text, so an empty string means success. A failure here
    // makes QtTest skip the test below.
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestProgram::operatorSeesTheModuleMessagesAndEditsAreJournalled()
{
    // "Журнализация событий" ticked for the demo warehouse.
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    // Written before runProgram, because the journal rows checked at the end depend on the box
    // being ticked while the program runs.
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), true));

    // The two handlers set on op run inside runProgram and capture locals of this function by
    // reference, so those locals have to be declared before the call and outlive it.
    Operator op(QStringLiteral("app_program"));
    bool clientsDriven = false;
    // Picks the operator's answer by the object name of the window. A QVERIFY or QFAIL in here
    // returns from the lambda alone, not from the test: the failure is recorded and the program
    // keeps running.
    op.onModal = [&](QWidget *w) {
        const QString name = w->objectName();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword")) {
            shell::MainWindow *main = Operator::findMain();
            QVERIFY(main && main->dataModule());
            // The user is chosen by moving the cursor of the User table, not through a control of
            // the login. The name found here is the one expected at the end of infoNew.
            QVERIFY(main->dataModule()->table("User")->locate("Name", "Администратор"));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            press(w, "ButtonOK");
        } else if (name == QLatin1String("FKlient") && !clientsDriven) {
            // Set before the presses, so that the next look at the same window takes the branch
            // that leaves it through ButtonExit.
            clientsDriven = true;
            press(w, "LabelSeek"); // ">>Код==>"
            press(w, "Button28");  // the word filter on
            // A code with a letter: the filter of Klient_ cannot use it.
            w->findChild<QLineEdit *>(QStringLiteral("Edit5"))->setText(QStringLiteral("12a"));
            // FKlient is still open after the search, so the operator has to be told to handle it
            // a second time.
            op.lookAgain();
        } else if (name == QLatin1String("FKlient")) {
            press(w, "ButtonExit");
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected window ") + name));
        }
    };

    // Filled in while the main window exists and compared after runProgram has returned, when its
    // tables can no longer be asked.
    int warehouse = -1;
    qint64 invoice = 0;
    QList<QVariantList> journal;
    QString working;
    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        data::DataModule &dm = *main->dataModule();
        warehouse = main->currentWarehouse();
        engine::Table &naklad = *dm.table("Naklad");
        QVERIFY(!naklad.isEmpty());
        invoice = naklad.fieldByName("Kod").asInteger();
        auto sys = dm.table("TableSys")->connection();
        // The limit for the change below: its sum of 5000 is above 1000, which brings up the
        // message looked for in op.texts.
        QVERIFY(sys->write("UPDATE system SET Sum_Kontrol = 1000"));

        // A journalled header change whose list sum is over the cash limit.
        const QDate before = naklad.fieldByName("Data").asDate();
        // The date goes back one day so that the old and the new journal text differ. The lambda
        // hands back the first failed setValue, and changeInvoice reports it through changed.
        const Status changed = main->changeInvoice(
            QStringLiteral("Смена даты расхода"), [&](engine::Table &t) -> Status {
                if (Status s = t.fieldByName("Data").setValue(before.addDays(-1)); !s)
                    return s;
                return t.fieldByName("Sum_Prodagi").setValue(5000.0);
            });
        QVERIFY2(changed, qPrintable(changed.error()));
        auto rows = dm.table("Gurnal")->connection()->select(
            "SELECT NumSklad, TipOper, InfoOld, InfoNew FROM Gurnal WHERE TipOper = 1");
        QVERIFY(rows);
        journal = *rows;

        // A client payment deleted on the client page's payment list.
        auto pay = naklad.connection()->select(
            "SELECT HistoryP.KOD, Naklad.Kod, Naklad.Kod_Klienta FROM HistoryP "
            "JOIN Naklad ON Naklad.Kod = HistoryP.KOD_SHETA ORDER BY HistoryP.KOD LIMIT 1");
        QVERIFY(pay && !pay->isEmpty());
        // Works from the outside in: the client (column 2), the client's invoice (column 1), then
        // the payment (column 0), so the three tables stand on records that belong together when
        // the payment is removed.
        QVERIFY(dm.table("Klient_")->locate("Kod", pay->first().value(2)));
        QVERIFY(dm.table("Naklad_K")->locate("Kod", pay->first().value(1)));
        QVERIFY(dm.table("HistoryP")->locate("KOD", pay->first().value(0)));
        const Status removed = dm.table("HistoryP")->remove();
        QVERIFY2(removed, qPrintable(removed.error()));

        // The client directory of the menu, with a search the filter cannot use.
        main->findChild<QAction *>(QStringLiteral("NKlient"))->trigger();

        main->close(); // "Закрыть приложение?" is answered Yes
    };
    // Nothing may hold the operator for ever.
    QTimer::singleShot(180000, qApp, [] { QApplication::exit(1); });

    // Blocks until the main window is closed or the timer above fires after three minutes; the
    // timer's exit code 1 then fails the comparison.
    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(code, 0);

    // texts and titles run in parallel, so the index of the message also finds its title. An index
    // of -1 means the message was not shown.
    const int limit = op.texts.indexOf(QStringLiteral("Вы превысили лимит кассы по сумме!"));
    QVERIFY2(limit >= 0, qPrintable(op.texts.join(u'|')));
    QCOMPARE(op.titles.at(limit), QStringLiteral("Будьте внимательны!"));
    QVERIFY2(std::any_of(op.texts.cbegin(), op.texts.cend(),
                         [](const QString &t) {
                             return t.startsWith(QStringLiteral("Удалена оплата в накладной №")) &&
                                    t.contains(QStringLiteral("\nКлиент: ")) &&
                                    t.contains(QStringLiteral("\nСумма=[ "));
                         }),
             qPrintable(op.texts.join(u'|')));
    QCOMPARE(op.texts.count(kBadSearch), 1);
    QVERIFY(op.texts.contains(QStringLiteral("Закрыть приложение?")));

    // The rows were read before the payment was deleted, so the single entry belongs to the date
    // change.
    QCOMPARE(journal.size(), 1);
    QCOMPARE(journal.first().value(0).toInt(), warehouse);
    const QString infoOld = journal.first().value(2).toString();
    const QString infoNew = journal.first().value(3).toString();
    QVERIFY2(
        infoOld.startsWith(QStringLiteral("Смена даты расхода * Код док.расх.=%1 * ").arg(invoice)),
        qPrintable(infoOld));
    QVERIFY2(
        infoNew.startsWith(QStringLiteral("Смена даты расхода * Код док.расх.=%1 * ").arg(invoice)),
        qPrintable(infoNew));
    QVERIFY2(infoNew.endsWith(QStringLiteral("[Администратор]")), qPrintable(infoNew));
    // Compares over the length of infoOld, since infoNew also ends with the user. Were infoNew
    // just infoOld plus "[Администратор]", the two sides would be equal and the check would fail.
    QVERIFY(infoOld != infoNew.left(infoOld.size()));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
