/*
 * Drives two certificate windows against a fixture database and counts rows in Sertif with direct
 * SQL, so the checks don't depend on what the windows display. The tests that add a certificate
 * first place the goods or receipt line table on a row and then open a window over the same
 * f.dm(), because that current row supplies the codes of the new certificate. For receipt lines
 * the stored setting is written before bindCertificates runs, as it decides whether the line code
 * is saved too. The search test changes no data and checks just the label and the message.
 */
#include "messagelog.h"
#include "shopfixture.h"
#include "typing.h"

#include "../support/verifyok.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "stock/goodscertificateswindow.h"
#include "stock/linecertificateswindow.h"
#include "stock/stockapi.h"
#include "ui/dbedit.h"
#include "ui/dbnavigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace kestrel;

namespace {

// With the default condition "1" the query counts the whole table. The condition is pasted into
// the SQL text, so values belong in p, matched to the question marks in order.
int count(test::ShopFixture &f, const QString &where = QStringLiteral("1"),
          const QVariantList &p = {})
{
    return test::ShopFixture::scalar(*f.vado(), "SELECT COUNT(*) FROM Sertif WHERE " + where, p)
        .toInt();
}

// Has to return void, because QVERIFY leaves the function with a bare return on failure. The 1
// given to keyFor is the same number the tests pass to bindCertificates.
void setByLot(bool on)
{
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSertifChecked"), on));
}

} // namespace

class TestCertificates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addEditAndDeleteAGoodsCertificate();
    void lineCertificateFollowsTheSetting_data();
    void lineCertificateFollowsTheSetting();
    void chooseFromTheList();
    void badCodeSearch();
};

// One certificate goes through insert, edit and delete without being searched for again: after
// Post it stays the current row, so the next navigator click acts on it.
void TestCertificates::addEditAndDeleteAGoodsCertificate()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log(true);
    engine::Table *tovar = f.dm().table("Tovar");
    // Without its master the table is no longer narrowed to related rows, so locate can reach the
    // glue by code.
    tovar->setMasterSource(nullptr);
    QVERIFY(tovar->locate("Kod", f.goodsGlue));
    stock::GoodsCertificatesWindow w(f.dm());
    w.show();
    w.navigator()->click(ui::DBNavigator::Insert);
    auto *num = w.findChild<ui::DBEdit *>("DBEditNum");
    num->setFocus();
    test::typeText(num, QStringLiteral("РОСС RU.01"));
    w.navigator()->click(ui::DBNavigator::Post);
    // Only the number was typed. A match on Kod_Tovar as well shows that the window took the goods
    // code from the current Tovar row.
    QCOMPARE(count(f, "Kod_Tovar = ? AND Num = ?", {double(f.goodsGlue), "РОСС RU.01"}), 1);

    w.navigator()->click(ui::DBNavigator::Edit);
    auto *fab = w.findChild<ui::DBEdit *>("DBEditFab");
    fab->setFocus();
    test::typeText(fab, QStringLiteral("Завод"));
    w.navigator()->click(ui::DBNavigator::Post);
    QCOMPARE(count(f, "Fab = ?", {"Завод"}), 1);

    w.navigator()->click(ui::DBNavigator::Delete);
    QCOMPARE(count(f), 0);
    w.reject();
}

void TestCertificates::lineCertificateFollowsTheSetting_data()
{
    QTest::addColumn<bool>("byLot");
    QTest::newRow("bound to the receipt line") << true;
    QTest::newRow("bound to the goods") << false;
}

// Insert and Post follow each other with nothing typed, so the codes found afterwards come from
// the binding alone. The goods code is expected in both data rows, the receipt line code only when
// byLot is true.
void TestCertificates::lineCertificateFollowsTheSetting()
{
    QFETCH(bool, byLot);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    setByLot(byLot);
    engine::Table *detail = f.dm().table("Detail");
    detail->setMasterSource(nullptr);
    QVERIFY(detail->locate("Kod", f.receiptLine));
    // TableDetail has a cursor of its own, so it is detached and placed on the same receipt line
    // as Detail.
    f.dm().table("TableDetail")->setMasterSource(nullptr);
    QVERIFY(f.dm().table("TableDetail")->locate("Kod", f.receiptLine));
    VERIFY_OK(stock::bindCertificates(f.dm(), 1, stock::CertificateTarget::ReceiptLine));
    stock::LineCertificatesWindow w(f.dm(), stock::CertificateTarget::ReceiptLine);
    QCOMPARE(w.property("tag").toInt(), 0);
    w.navigator()->click(ui::DBNavigator::Insert);
    w.navigator()->click(ui::DBNavigator::Post);
    QCOMPARE(count(f, "Kod_Tovar = ?", {double(f.goodsNails)}), 1);
    QCOMPARE(count(f, "Kod_Prihod = ?", {double(f.receiptLine)}), byLot ? 1 : 0);
}

// The receipt line is for nails while the sole certificate belongs to screws. Choosing it from the
// list must add a copy under the nails code with the same Num and Fab.
void TestCertificates::chooseFromTheList()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log(true);
    test::ShopFixture::insert(
        *f.vado(), "INSERT INTO Sertif (Kod_Tovar, Name, Num, Reg_Num, Fab) VALUES (?, ?, ?, ?, ?)",
        {double(f.goodsScrews), "Центр сертификации", "RU-5", "77.5", "Метиз"});
    setByLot(false);
    engine::Table *detail = f.dm().table("Detail");
    detail->setMasterSource(nullptr);
    QVERIFY(detail->locate("Kod", f.receiptLine));
    VERIFY_OK(stock::bindCertificates(f.dm(), 1, stock::CertificateTarget::ReceiptLine));
    stock::LineCertificatesWindow w(f.dm(), stock::CertificateTarget::ReceiptLine);
    QCOMPARE(w.list()->rowCount(), 1);
    w.chooseListRow(0);
    // Comparing the whole list also fails the test if a second message appears.
    QCOMPARE(log.texts, QStringList{"Выбрать сертификат?"});
    QCOMPARE(
        count(f, "Kod_Tovar = ? AND Num = ? AND Fab = ?", {double(f.goodsNails), "RU-5", "Метиз"}),
        1);
    // The chosen certificate itself is untouched.
    QCOMPARE(count(f, "Kod_Tovar = ?", {double(f.goodsScrews)}), 1);
}

void TestCertificates::badCodeSearch()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    stock::LineCertificatesWindow w(f.dm(), stock::CertificateTarget::StockCard);
    // Two steps bring the search to the goods code, which the label check below confirms. "12a" is
    // refused there because it isn't a whole number.
    w.cycleSearch();
    w.cycleSearch();
    QCOMPARE(w.findChild<QLabel *>("LabelSeek")->text(), QStringLiteral(">>Код товара==>"));
    w.search(QStringLiteral("12a"));
    QCOMPARE(log.texts, QStringList{"Неправильное значение параметра поиска!"});
}

QTEST_MAIN(TestCertificates)
#include "tst_certificates.moc"
