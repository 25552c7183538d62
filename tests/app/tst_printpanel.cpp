// The print panel, the "Документы" menu and the shop page's pop-up on a demo installation, as
// an operator uses them: every enabled print button and item previews its paper; price tags
// clear the marks of the cards they showed; with "Э к р а н" off the invoice goes to the
// printer as one job of the copies asked for, with its totals recalculated from its lines.
#include "app/program.h"
#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "reports/documentrenderer.h"
#include "reports/reportviewer.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::press;

namespace {

const QString kPassword = QStringLiteral("4711");

/// One print command as the operator reaches it: a button of the panel or an item of the
/// "Документы" menu or of the shop page's pop-up (by objectName), and a text its paper shows
/// (or the start of the document's title). A paper added later is one more line here.
struct Press
{
    const char *control;
    const char *shows;
    bool tags = false; ///< price tags: three cards are marked first and must be clear after
};

const Press kPresses[] = {
    // The print panel.
    {"Button18", "Сдал"},
    {"Button10", "Всего к оплате"},
    {"Button16", "КВИТАНЦИЯ"},
    {"SpeedButton8", "ИТОГО"},
    {"Button9", "Подпись", true},
    {"Button19", "Приложение к накладной (товарному чеку) №"},
    {"SpeedButton24", "Гарантийный талон  №"},
    {"SpeedButton25", "Стикеры к накладной"},
    {"Button8", "Закупка"},
    // "Документы".
    {"NOrderStandard", "Приходный кассовый ордер"},
    {"NOrderSimple", "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №"},
    {"NOrderSertif", "Основание: оплата за сертификат"},
    {"NNakladSvod", "ТОВАРНАЯ НАКЛАДНАЯ"},
    {"NNakladTwoIn", "НАКЛАДНАЯ №"},
    {"NNakladTwoOut", "НАКЛАДНАЯ №"},
    {"NNakladOneOut", "От кого:"},
    {"NNakladOneIn", "Тип оплаты:"},
    {"NNakladZakup", "Закупка"},
    {"NSFSvod", "ПОСТАНОВЛЕНИЕ Правительства РФ от 27.07.2002 №575"},
    {"NSFSimple", "Счет - фактура №"},
    {"NChekSimple", "Т О В А Р Н Ы Й   Ч Е К  №"},
    {"NChekIn", "НАКЛАДНАЯ №"},
    {"NChekOut", "Товарный чек №"},
    {"NCennikBig", "Подпись", true},
    {"NCennikMiddle", "Код товара", true},
    {"NCennikMini", "Подпись", true},
    {"NSertif", "Приложение к накладной (товарному чеку) №"},
    // "Документы" › "В приходе": the papers of the current receipt document.
    {"NPrihodBase", "Контрольный лист Агента"},
    {"NPrihodSklad", "Приложение \"Приход товара на"},
    {"NPrihodAll", "Приложение \"Приход товара на"},
    {"NPrihodRashod", "Расход товара"},
    {"NPrihodRaschet", "ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ"},
    // The warehouse of "кол-во накладных" (1 here).
    {"NPrihodRaspr", "Приложение \"Приход товара на"},
    // "По коду товара": the code asked is left empty, which takes the current stock card's
    // goods; the period is today's.
    {"NByKodPrihod", "Приход товара"},
    {"NByKodRashod", "Расход товара"},
    {"NByKodKarta", "Карточка движения товара"},
    // The pop-up of the shop page.
    {"NPrintSF", "Всего к оплате"},
    {"NPrintNaklad", "Сдал"},
    {"NPrintChek", "ИТОГО"},
    {"NPrintPrihod", "КВИТАНЦИЯ"},
    {"NPrintSertif", "Приложение к накладной (товарному чеку) №"},
};

const QStringList kPanel = {"Button18", "Button16",     "Button10",      "Button9",      "Button19",
                            "Button8",  "SpeedButton8", "SpeedButton24", "SpeedButton25"};

bool shows(const reports::Document &d, const QString &text)
{
    if (d.title().startsWith(text))
        return true;
    for (const QString &t : d.texts()) {
        if (t.contains(text))
            return true;
    }
    return false;
}

/// The commands of a menu and of its sub-menus.
void collect(QMenu *menu, QList<QAction *> &into)
{
    for (QAction *a : menu->actions()) {
        if (a->menu())
            collect(a->menu(), into);
        else if (!a->isSeparator() && !a->objectName().isEmpty())
            into.append(a);
    }
}

/// Marks the first three cards of the stock grid's view, as the operator ticks them.
bool markThreeCards(engine::Table &cards)
{
    if (!cards.refresh() || !cards.first())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!cards.edit() || !cards.fieldByName(QStringLiteral("Key")).setValue(true) ||
            !cards.post())
            return false;
        if (i < 2 && !cards.next())
            return false;
    }
    return true;
}

int markedCards(engine::Connection &c)
{
    auto n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Karta WHERE \"Key\" <> 0"));
    return n ? n->toInt() : -1;
}

} // namespace

class TestPrintPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyPrintCommandOnTheDemo();
};

void TestPrintPanel::initTestCase()
{
    const QString failed = test::installDemo(kPassword);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestPrintPanel::everyPrintCommandOnTheDemo()
{
    QList<reports::Document> previews;
    QList<int> jobs;
    reports::ReportViewer::setHook(
        [&](const reports::Document &d, QWidget *) { previews.append(d); });
    reports::ReportViewer::setPrinterHook([&](const reports::Document &d, int copies) -> Status {
        previews.append(d);
        jobs.append(copies);
        return {};
    });

    Operator op(QStringLiteral("app_printpanel"));
    op.onModal = [&](QWidget *w) {
        const QString name = w->objectName();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword")) {
            shell::MainWindow *main = Operator::findMain();
            QVERIFY(main && main->dataModule());
            QVERIFY(main->dataModule()->table("User")->locate("Name", "Администратор"));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            press(w, "ButtonOK");
        } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
            input->setTextValue(QString()); // the goods of the current stock card
            input->accept();
        } else if (name == QLatin1String("TFKalendar")) {
            press(w, "ButtonOk");
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected window ") + name));
        }
    };

    QStringList failures;
    QStringList pressed;
    QStringList unlisted;
    int marksLeft = -1;
    QString checkBox1;
    double headerSum = -1, linesSum = -2, headerList = -1, linesList = -2;
    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        data::DataModule &dm = *main->dataModule();
        auto work = dm.table("Naklad")->connection();
        // The demo's latest invoice with lines, entered by the operator now at the counter,
        // its header total put out of step with its lines.
        auto row = work->select("SELECT Kod FROM Naklad n WHERE EXISTS (SELECT 1 FROM Rashod "
                                "WHERE Kod_Nakladnoi = n.Kod) ORDER BY Kod DESC LIMIT 1");
        QVERIFY(row && !row->isEmpty());
        const qint64 invoice = row->first().value(0).toLongLong();
        const double user = dm.table("User")->fieldByName("Kod").asFloat();
        QVERIFY(work->write("UPDATE Naklad SET Operator = ?, KodPoruch = 0, SumSkid = SumSkid + "
                            "1 WHERE Kod = ?",
                            {user, invoice}));
        QVERIFY(dm.table("Naklad")->refresh());
        QVERIFY(dm.table("Naklad")->locate("Kod", double(invoice)));

        // Every enabled print control has its line above: each item of "Документы", the
        // print items of the pop-up and the print buttons of the panel.
        QList<QAction *> documents, popup;
        auto *menuDocuments = main->findChild<QMenu *>(QStringLiteral("MenuDocuments"));
        auto *menuShop = main->findChild<QMenu *>(QStringLiteral("PopupMenuShop"));
        QVERIFY(menuDocuments && menuShop);
        collect(menuDocuments, documents);
        collect(menuShop, popup);
        QStringList listed;
        for (const Press &p : kPresses)
            listed << QLatin1String(p.control);
        for (QAction *a : std::as_const(documents)) {
            if (a->isEnabled() && !listed.contains(a->objectName()))
                unlisted << a->objectName();
        }
        for (QAction *a : std::as_const(popup)) {
            if (a->isEnabled() && a->objectName().startsWith(QLatin1String("NPrint")) &&
                !listed.contains(a->objectName()))
                unlisted << a->objectName();
        }
        for (const QString &b : kPanel) {
            auto *button = main->findChild<QAbstractButton *>(b);
            QVERIFY2(button, qPrintable(b));
            if (button->isEnabled() && !listed.contains(b))
                unlisted << b;
        }
        const QList<QAction *> items = documents + popup;

        engine::Table &cards = *dm.table("KartaOborot");
        for (const Press &p : kPresses) {
            const QString control = QLatin1String(p.control);
            if (p.tags && !markThreeCards(cards)) {
                failures << control + QStringLiteral(": no three cards to mark");
                continue;
            }
            previews.clear();
            if (auto *b = main->findChild<QAbstractButton *>(control)) {
                if (!b->isEnabled()) {
                    failures << control + QStringLiteral(" is disabled");
                    continue;
                }
                b->click();
            } else {
                auto it = std::find_if(items.cbegin(), items.cend(),
                                       [&](QAction *a) { return a->objectName() == control; });
                if (it == items.cend() || !(*it)->isEnabled()) {
                    failures << control + QStringLiteral(" is missing or disabled");
                    continue;
                }
                (*it)->trigger();
            }
            pressed << control;
            if (previews.size() != 1)
                failures << control + QStringLiteral(": %1 previews").arg(previews.size());
            else if (!shows(previews.first(), QString::fromUtf8(p.shows)))
                failures << control + QStringLiteral(": no \"") + QString::fromUtf8(p.shows) +
                                QStringLiteral("\" in ") + previews.first().texts().join(u'|');
            // The panel's papers of the demo invoice, to look at.
            if (previews.size() == 1 && !previews.first().isEmpty() && !control.startsWith(u'N'))
                reports::renderPageToImage(previews.first(), 0, 90)
                    .save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/app_printpanel_") + control +
                          QStringLiteral(".png"));
            if (p.tags && markedCards(*work) != 0)
                failures << control + QStringLiteral(": marks left");
        }
        marksLeft = markedCards(*work);
        if (!op.texts.isEmpty())
            failures << QStringLiteral("messages: ") + op.texts.join(u'|');

        // "Э к р а н" off: the invoice goes to the printer, three copies in one job, its header
        // put out of step again first so that the print's own recalculation is what mends it.
        QVERIFY(work->write("UPDATE Naklad SET SumSkid = SumSkid + 1 WHERE Kod = ?", {invoice}));
        QVERIFY(dm.table("Naklad")->refresh());
        QVERIFY(dm.table("Naklad")->locate("Kod", double(invoice)));
        auto *screen = main->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        screen->click();
        checkBox1 = screen->text();
        main->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(3);
        // `SpinEdit1` copies the one-column invoice: the seller's record switches to it.
        engine::Table *system = dm.table("system");
        QVERIFY(system && !system->isEmpty());
        QVERIFY(system->edit());
        QVERIFY(system->fieldByName(QStringLiteral("Installations")).setValue(true));
        QVERIFY(system->post());
        previews.clear();
        jobs.clear();
        press(main, "Button18");
        auto totals = work->select(
            "SELECT n.SumSkid, (SELECT TOTAL(ROUND(SumSkid, 2)) FROM Rashod WHERE Kod_Nakladnoi "
            "= n.Kod), n.Sum_Prodagi, (SELECT TOTAL(SUM_Prodag) FROM Rashod WHERE Kod_Nakladnoi "
            "= n.Kod) FROM Naklad n WHERE n.Kod = ?",
            {invoice});
        QVERIFY(totals && !totals->isEmpty());
        headerSum = totals->first().value(0).toDouble();
        linesSum = totals->first().value(1).toDouble();
        headerList = totals->first().value(2).toDouble();
        linesList = totals->first().value(3).toDouble();
        screen->click();
        main->close(); // "Закрыть приложение?" is answered Yes
    };
    QTimer::singleShot(240000, qApp, [] { QApplication::exit(1); });

    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    reports::ReportViewer::setHook({});
    reports::ReportViewer::setPrinterHook({});
    QCOMPARE(code, 0);
    QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("no line for: ") + unlisted.join(u' ')));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(pressed.size(), int(std::size(kPresses)));
    QCOMPARE(marksLeft, 0);
    QCOMPARE(checkBox1, QStringLiteral("П р и н т е р"));
    QCOMPARE(jobs, QList<int>{3});
    QCOMPARE(previews.size(), 1);
    QVERIFY(shows(previews.first(), QStringLiteral("Сдал")));
    QVERIFY2(std::abs(headerSum - linesSum) < 0.005,
             qPrintable(QStringLiteral("%1 <> %2").arg(headerSum).arg(linesSum)));
    QVERIFY2(std::abs(headerList - linesList) < 0.005,
             qPrintable(QStringLiteral("%1 <> %2").arg(headerList).arg(linesList)));
}

QTEST_MAIN(TestPrintPanel)
#include "tst_printpanel.moc"
