/*
 * Drives the seller directory, its picture window and the account text window through their
 * buttons, navigator and typed text, then checks the outcome in the database. Each test builds its
 * own ShopFixture, and the picture test does so again for every data row. Where a call opens a
 * modal window and blocks, a zero-delay timer is queued beforehand; it fires inside the modal
 * event loop and operates the active window from there.
 */
#include "../support/verifyok.h"
#include "messagelog.h"
#include "shopfixture.h"
#include "typing.h"

#include "directories/accounttextwindow.h"
#include "directories/directoriesapi.h"
#include "directories/sellerdirectory.h"
#include "directories/sellernumbering.h"
#include "directories/sellerpicturewindow.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "ui/dbedit.h"
#include "ui/dbnavigator.h"
#include "ui/dbpicture.h"
#include "ui/dbrichedit.h"
#include "ui/imagefilechooser.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace kestrel;

class TestSellers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickSeller();
    void exitLeavesTheFlagClear();
    void newSellerGetsItsNumberingRow();
    void pictureFileCreatesTheRowAndKeepsTheDirectory_data();
    void pictureFileCreatesTheRowAndKeepsTheDirectory();
    void accountTextIsStoredByPost();
};

void TestSellers::pickSeller()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // A second seller is needed so that moving to the last row selects someone other than the
    // fixture's seller; the final check relies on that.
    test::ShopFixture::insert(*f.vado(), "INSERT INTO REKVIZ (NAME) VALUES (?)", {"Второе лицо"});
    // The row was inserted by SQL, past the open table, so the table is refreshed to pick it up.
    VERIFY_OK(f.dm().table("REKVIZ")->refresh());
    qint64 kod = 0;
    // Must be queued before pickSeller(), which does not return until the window closes.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<directories::SellerDirectory *>(QApplication::activeModalWidget());
        QVERIFY(w);
        w->navigator()->click(ui::DBNavigator::Last);
        w->findChild<QPushButton *>("ButtonChoice")->click();
    });
    QVERIFY(directories::pickSeller(f.dm(), nullptr, &kod));
    // The choice also shows in the table's cursor, which stays on the chosen row after the window
    // has gone; the returned code must match it.
    QCOMPARE(f.dm().table("REKVIZ")->fieldByName("NAME").asString(), QStringLiteral("Второе лицо"));
    QCOMPARE(kod, f.dm().table("REKVIZ")->fieldByName("KOD").asInteger());
    QVERIFY(kod != f.seller);
}

void TestSellers::exitLeavesTheFlagClear()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // A starting value of -1 shows that closing without a choice leaves the caller's variable
    // untouched.
    qint64 kod = -1;
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!directories::pickSeller(f.dm(), nullptr, &kod));
    QCOMPARE(kod, -1);
}

void TestSellers::newSellerGetsItsNumberingRow()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    directories::SellerDirectory w(f.dm());
    w.show();
    w.navigator()->click(ui::DBNavigator::Insert);
    auto *name = w.findChild<ui::DBEdit *>("DBEditNAME");
    name->setFocus();
    test::typeText(name, QStringLiteral("Новая фирма"));
    w.navigator()->click(ui::DBNavigator::Post);
    // After the post the table's cursor is on the new row, so its KOD is the number just assigned.
    const qint64 kod = f.dm().table("REKVIZ")->fieldByName("KOD").asInteger();
    QVERIFY(kod > f.seller);
    QCOMPARE(*directories::SellerNumbering::hasRow("Vado", kod), true);
    // Posting it again adds no second row.
    QVERIFY(directories::SellerNumbering::ensureRow("Vado", kod));
    QCOMPARE(test::ShopFixture::scalar(
                 *f.vado(), "SELECT COUNT(*) FROM system WHERE KOdProdavca = ?", {double(kod)})
                 .toInt(),
             1);
    w.reject();
}

// The format serves twice: as the image writer's name and, in lower case, as the file extension,
// so "PNG" gives logo.png. "TXT" instead selects a plain text file, which must be turned down.
void TestSellers::pictureFileCreatesTheRowAndKeepsTheDirectory_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("png") << "PNG" << true;
    QTest::newRow("jpeg") << "JPEG" << true;
    QTest::newRow("bmp") << "BMP" << true;
    QTest::newRow("not a picture") << "TXT" << false;
}

void TestSellers::pictureFileCreatesTheRowAndKeepsTheDirectory()
{
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    const QString path = f.root() + "/logo." + format.toLower();
    if (format == "TXT") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just text");
    } else {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(path, qPrintable(format)));
    }
    // Answers the file chooser with the prepared path, so no file dialog needs an operator. The
    // lambda refers to the local path, so the previous hook is put back before the function ends.
    auto previous = ui::ImageFileChooser::setHook([&](QWidget *, const QString &) { return path; });
    // Choosing a file must not change the process's current directory; it is compared after the
    // window closes.
    const QString before = QDir::currentPath();
    // With no pictures at the start, a row found later can only come from this run.
    QCOMPARE(test::ShopFixture::scalar(*f.vado(), "SELECT COUNT(*) FROM Pict").toInt(), 0);
    QTimer::singleShot(0, [] {
        auto *w =
            qobject_cast<directories::SellerPictureWindow *>(QApplication::activeModalWidget());
        QVERIFY(w);
        w->findChild<QPushButton *>("ButtonFile")->click();
        w->accept();
    });
    directories::SellerDirectory sellers(f.dm());
    sellers.openPicture();
    ui::ImageFileChooser::setHook(previous);
    QCOMPARE(QDir::currentPath(), before);
    // A picture must raise no message and the text file at least one.
    QVERIFY2(log.texts.isEmpty() == accepted, qPrintable(log.texts.join(u'|')));
    // An accepted file leaves exactly one row under the fixture's seller; a rejected one leaves
    // none, even though the window was closed with accept().
    QCOMPARE(test::ShopFixture::scalar(
                 *f.vado(), "SELECT COUNT(*) FROM Pict WHERE Kod_Prodavca = ?", {double(f.seller)})
                 .toInt(),
             accepted ? 1 : 0);
    QCOMPARE(log.texts.isEmpty(), accepted);
}

void TestSellers::accountTextIsStoredByPost()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    directories::AccountTextWindow w(f.dm());
    w.show();
    w.editor()->setFocus();
    test::typeText(w.editor(), QStringLiteral("Оплата в течение 3 банковских дней"));
    w.navigator()->click(ui::DBNavigator::Post);
    // Reads the column back by SQL rather than from the editor, so the check covers what Post
    // wrote. It looks for the phrase within the value, which allows for other content around it.
    const QString stored =
        test::ShopFixture::scalar(*f.vado(), "SELECT PRICE FROM REKVIZ WHERE KOD = ?", {f.seller})
            .toString();
    QVERIFY2(stored.contains(QStringLiteral("Оплата в течение 3 банковских дней")),
             qPrintable(stored));
    w.reject();
}

QTEST_MAIN(TestSellers)
#include "tst_sellers.moc"
