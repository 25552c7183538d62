#include "salesfixture.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "sales/papers/pricetagmarks.h"
#include "sales/papers/salesprinting.h"
#include "ui/messages.h"

#include <QtTest>

using namespace kestrel;

namespace {

engine::Connection &store(test::SalesFixture &fx, const char *view)
{
    return *fx.dm().table(QLatin1String(view))->connection();
}

// One invoice of three lines of 0.5 × 20.01 (each 10.01 when rounded), the current row.
bool addInvoice(test::SalesFixture &fx)
{
    engine::Connection &c = store(fx, "Naklad");
    if (!c.exec(QStringLiteral("INSERT INTO Naklad (Kod, N_nakladnoi, N_SHET, Data, DateReal, "
                               "Met, Legal, Oplata, SumSkid) VALUES (901, '77', '55', ?, ?, 2, 1, "
                               "0, 30.015)"),
                {QDate(2024, 3, 5), QDate(2024, 3, 5)})
             .ok())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!c.exec(QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi, Name, Kod_Tovar1, Kol, "
                                   "CenaSkid, SumSkid, Nds, No, Met, Ci) VALUES (901, 'Гвозди "
                                   "100', 5, 0.5, 20.01, 10.005, 20, 0, 2, 'кг')"))
                 .ok())
            return false;
    }
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    return naklad->refresh().ok() && naklad->locate(QStringLiteral("Kod"), 901.0);
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void commandsPreviewTheirPaper_data();
    void commandsPreviewTheirPaper();
    void printerGetsOneJobOfTheCopies();
    void priceTagsClearTheirMarks();

private:
    QList<reports::Document> m_previews;
    QList<int> m_jobs;
    QStringList m_errors;
};

void TestPrinting::init()
{
    m_previews.clear();
    m_jobs.clear();
    m_errors.clear();
    reports::ReportViewer::setHook(
        [this](const reports::Document &d, QWidget *) { m_previews.append(d); });
    reports::ReportViewer::setPrinterHook([this](const reports::Document &, int copies) -> Status {
        m_jobs.append(copies);
        return {};
    });
    ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &text) {
        m_errors.append(text);
        return true;
    });
}

void TestPrinting::cleanup()
{
    reports::ReportViewer::setHook({});
    reports::ReportViewer::setPrinterHook({});
    ui::setMessageHandler({});
}

void TestPrinting::commandsPreviewTheirPaper_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    // The document name is the setting's caption, "ТРЕБОВАНИЕ" by design.
    QTest::newRow("Button18") << "Button18"
                              << "ТРЕБОВАНИЕ №";
    QTest::newRow("Button10") << "Button10"
                              << "Счет - фактура №";
    QTest::newRow("Button16") << "Button16"
                              << "КВИТАНЦИЯ";
    QTest::newRow("SpeedButton8") << "SpeedButton8"
                                  << "Т О В А Р Н Ы Й   Ч Е К  №";
    QTest::newRow("F9") << "NPrintSF"
                        << "Всего к оплате";
    QTest::newRow("Товарная сводная") << "NNakladSvod"
                                      << "ТОВАРНАЯ НАКЛАДНАЯ";
    QTest::newRow("Счет-фактура › Простая") << "NSFSimple"
                                            << "Счет - фактура №";
    QTest::newRow("Ордер › Стандарт") << "NOrderStandard"
                                      << "Приходный кассовый ордер";
    QTest::newRow("Товарный чек › Простой") << "NChekSimple"
                                            << "ИТОГО";
}

// Every total on the paper is the rounded lines' 30.03, whatever the header held.
void TestPrinting::commandsPreviewTheirPaper()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    sales::SalesPrinting printing(fx.dm(), 1);
    const Status s = printing.run(command, {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("30,03")));
    QVERIFY(!texts.contains(QStringLiteral("30,02")));
}

void TestPrinting::printerGetsOneJobOfTheCopies()
{
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    sales::SalesPrinting printing(fx.dm(), 1);
    sales::PrintPanelState state;
    state.preview = false;
    state.copies = 3;
    QVERIFY(printing.run(QStringLiteral("Button18"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 0);
    QCOMPARE(m_jobs, QList<int>{3});
    // The menu items preview whatever the panel says.
    QVERIFY(printing.run(QStringLiteral("NSFSimple"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 1);
}

void TestPrinting::priceTagsClearTheirMarks()
{
    test::SalesFixture fx;
    engine::Connection &c = store(fx, "KartaOborot");
    for (int i = 1; i <= 3; ++i)
        QVERIFY(c.exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, Cena_Prodag, Orig_pak, "
                                      "Ci, \"Key\") VALUES (?, ?, 12.5, 1, 'шт', 1)"),
                       {i, QStringLiteral("Товар %1").arg(i)})
                    .ok());
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, \"Key\") VALUES (9, "
                                  "'Без метки', 0)"))
                .ok());
    sales::SalesPrinting printing(fx.dm(), 1);
    const Status s = printing.run(QStringLiteral("Button9"), {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY(texts.contains(QStringLiteral("Товар 1")));
    QVERIFY(texts.contains(QStringLiteral("Товар 3")));
    QVERIFY(!texts.contains(QStringLiteral("Без метки")));
    Result<QVariant> left =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM Karta WHERE \"Key\" <> 0"));
    QVERIFY(left.ok());
    QCOMPARE(left->toInt(), 0);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
