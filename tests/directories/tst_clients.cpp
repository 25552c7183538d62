/*
 * Tests searching, filtering, picking and editing clients, both through the search functions and
 * through the directory and card windows. Windows and tests share the data module's client table,
 * so a search typed into a window shows up as a move of the cursor that currentName() reads. The
 * filter state is shared in the same way: tests set it before a window opens or read it after a
 * click. Stored values are checked with separate SQL on the fixture's stores.
 */
#include "../support/verifyok.h"
#include "messagelog.h"
#include "shopfixture.h"
#include "typing.h"

#include "directories/clientcard.h"
#include "directories/clientdirectory.h"
#include "directories/clientsearch.h"
#include "directories/directoriesapi.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/dbnavigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace kestrel;
using directories::ClientSearch;

namespace {

// Gives the module's own table object and not a copy, so calls on it move the cursor that the
// windows use.
engine::Table &clients(test::ShopFixture &f)
{
    return *f.dm().table(QStringLiteral("Klient_"));
}

// Reads the row under the cursor, so the result depends on the last search, filter or window
// action.
QString currentName(test::ShopFixture &f)
{
    return clients(f).fieldByName(QStringLiteral("NAME")).asString();
}

// Runs `act` on the directory once it is shown, then closes it with the named button.
template<typename Act> void whenShown(QDialog *window, const QString &closeButton, Act act)
{
    QTimer::singleShot(0, window, [=] {
        act();
        if (auto *b = window->findChild<QPushButton *>(closeButton))
            b->click();
        else
            window->reject();
    });
}

} // namespace

// Tests that need data build their own ShopFixture, so a changed or removed client never reaches
// another test. A slot ending in _data supplies the rows for the slot of the same name.
class TestClients : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchPositions_data();
    void searchPositions();
    void switchCycles();
    void filterFollowsTheSwitch_data();
    void filterFollowsTheSwitch();
    void pickByNameCodeAndInn_data();
    void pickByNameCodeAndInn();
    void exitLeavesTheFlagClear();
    void openingSearchesWithThePageText();
    void badCodeShowsTheMessageAndKeepsTheRow();
    void switchingTheFilterOffShowsEveryClient();
    void directoryHasNoDeleteButton();
    void cardStoresAChangeOnClose();
    void cardShowsTheKindAndSearches();
    void deletingAClientLeavesTheDocumentsCodes();
};

// Each search starts on Альфа-Снаб, the first client by name. A row that expects this name
// therefore means that the cursor must not have moved.
void TestClients::searchPositions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // name of the current client afterwards
    QTest::addColumn<bool>("error");
    // The prefix fits both Ромашка and Ромб, and the first in name order wins.
    QTest::newRow("name prefix") << ">>Имя==>"
                                 << "Ром"
                                 << "Ромашка" << false;
    QTest::newRow("name trimmed") << ">>Имя==>"
                                  << "  Ромб "
                                  << "Ромб" << false;
    // Positioning respects case, so the lower-case text finds nothing, unlike the filter tested
    // further down.
    QTest::newRow("name case as typed") << ">>Имя==>"
                                        << "ром"
                                        << "Альфа-Снаб" << false;
    QTest::newRow("name matching nothing") << ">>Имя==>"
                                           << "Яблоко"
                                           << "Альфа-Снаб" << false;
    QTest::newRow("code") << ">>Код==>"
                          << "3"
                          << "Василек" << false;
    // A blank code is neither an error nor a match, whereas the next row, a number followed by a
    // letter, is an error.
    QTest::newRow("code blank") << ">>Код==>"
                                << "  "
                                << "Альфа-Снаб" << false;
    QTest::newRow("code not a number") << ">>Код==>"
                                       << "3a"
                                       << "Альфа-Снаб" << true;
    QTest::newRow("inn prefix") << ">>ИНН==>"
                                << "5001"
                                << "Василек" << false;
}

void TestClients::searchPositions()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // Fixes the starting row, without which an unmoved cursor couldn't be told from a successful
    // search.
    VERIFY_OK(clients(f).first());
    auto moved = ClientSearch::locate(clients(f), caption, text);
    // A search that finds nothing still reports success; only text that can't be read as a code
    // gives an error.
    QCOMPARE(!moved.ok(), error);
    if (error)
        QCOMPARE(moved.error(), QStringLiteral("Неправильное значение параметра поиска!"));
    QCOMPARE(currentName(f), expected);
}

// Name leads to code, code to INN and INN back to name. The picking test counts on this order when
// it turns clicks into a search kind.
void TestClients::switchCycles()
{
    QCOMPARE(ClientSearch::nextCaption(">>Имя==>"), QStringLiteral(">>Код==>"));
    QCOMPARE(ClientSearch::nextCaption(">>Код==>"), QStringLiteral(">>ИНН==>"));
    QCOMPARE(ClientSearch::nextCaption(">>ИНН==>"), QStringLiteral(">>Имя==>"));
}

// Unlike positioning, the filter ignores case and matches inside the name. Expected lists are in
// name order, not in order of code.
void TestClients::filterFollowsTheSwitch_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("name, case ignored") << ">>Имя==>"
                                        << "РОМ" << QStringList{"Ромашка", "Ромб"};
    QTest::newRow("inside the name") << ">>Имя==>"
                                     << "снаб" << QStringList{"Альфа-Снаб"};
    // The clients have codes 1 to 4, so only one of them contains the digit 3.
    QTest::newRow("code as text") << ">>Код==>"
                                  << "3" << QStringList{"Василек"};
    // Three INNs begin with 77, while that of Василек, 5001000003, doesn't contain it.
    QTest::newRow("taxpayer number") << ">>ИНН==>"
                                     << "77" << QStringList{"Альфа-Снаб", "Ромашка", "Ромб"};
    QTest::newRow("empty text is in every name")
        << ">>Имя==>"
        << "" << QStringList{"Альфа-Снаб", "Василек", "Ромашка", "Ромб"};
    QTest::newRow("empty text is in every code")
        << ">>Код==>"
        << "" << QStringList{"Альфа-Снаб", "Василек", "Ромашка", "Ромб"};
    // The text is matched literally. No name contains it, so the list is empty, and the count of 4
    // at the end of the test shows the table still there.
    QTest::newRow("quote is a plain character") << ">>Имя==>"
                                                << "'; DROP TABLE Klient_; --" << QStringList{};
}

void TestClients::filterFollowsTheSwitch()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // A reference to the module's own state, which applyFilter uses. The fields are set first,
    // because changing them alone doesn't refilter the table.
    data::FilterState &state = f.dm().filterState();
    state.clientSearchText = text;
    state.clientSearchLabel = caption;
    state.clientSearchOn = true;
    QVERIFY(f.dm().applyFilter(QStringLiteral("Klient_")));
    QStringList names;
    Status read = clients(f).first();
    // The status is kept outside the loop, so a read error, which also ends it, can be told from
    // reaching the last row.
    for (; read && !clients(f).eof() && !clients(f).isEmpty(); read = clients(f).next())
        names << currentName(f);
    VERIFY_OK(read);
    QCOMPARE(names, shown);
    // Only the flag is cleared and the search text stays, yet all four clients must return once
    // the filter is applied again.
    state.clientSearchOn = false;
    QVERIFY(f.dm().applyFilter(QStringLiteral("Klient_")));
    QCOMPARE(clients(f).recordCount(), 4);
}

// The number of clicks picks the kind of search, counted from the name search: 0 is name, 1 is
// code and 2 is INN.
void TestClients::pickByNameCodeAndInn_data()
{
    QTest::addColumn<int>("switchClicks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by name") << 0 << "Ромб"
                             << "Ромб";
    QTest::newRow("by code") << 1 << "3"
                             << "Василек";
    QTest::newRow("by taxpayer number") << 2 << "7701"
                                        << "Ромашка";
}

void TestClients::pickByNameCodeAndInn()
{
    QFETCH(int, switchClicks);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    const data::FilterState &state = f.dm().filterState();
    qint64 kod = -1;
    // Queued before pickClient because that call blocks in a modal loop, and the timer fires
    // inside it. Capturing by reference works since the locals live until the call returns.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<directories::ClientDirectory *>(QApplication::activeModalWidget());
        QVERIFY(w);
        for (int i = 0; i < switchClicks; ++i)
            w->switchButton()->click();
        test::typeText(w->searchEdit(), text);
        w->findChild<QPushButton *>(QStringLiteral("ButtonChoice"))->click();
    });
    QVERIFY(directories::pickClient(f.dm(), nullptr, &kod));
    QCOMPARE(currentName(f), expected);
    // The returned code must belong to the row on which the search left the cursor.
    QCOMPARE(kod, clients(f).fieldByName(QStringLiteral("Kod")).asInteger());
    QCOMPARE(state.clientSearchText, text);
    QCOMPARE(log.texts, QStringList());
}

// Leaving through ButtonExit returns false and must not write to the output code, which keeps its
// starting value of -1.
void TestClients::exitLeavesTheFlagClear()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    qint64 kod = -1;
    QTimer::singleShot(0, [] {
        QApplication::activeModalWidget()->findChild<QPushButton *>("ButtonExit")->click();
    });
    QVERIFY(!directories::pickClient(f.dm(), nullptr, &kod));
    QCOMPARE(kod, -1);
}

void TestClients::openingSearchesWithThePageText()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // The page's switch reads ">>Код==>", yet its text searches by name first on opening.
    data::FilterState &state = f.dm().filterState();
    // The state is filled before the window is constructed, as the window takes its text and
    // caption from there. Read as a code, this text would be an error; read as a name, it finds
    // Ромашка.
    state.clientSearchText = QStringLiteral("Ром");
    state.clientSearchLabel = QStringLiteral(">>Код==>");
    directories::ClientDirectory w(f.dm());
    w.show();
    QCOMPARE(currentName(f), QStringLiteral("Ромашка"));
    QCOMPARE(w.switchButton()->text(), QStringLiteral(">>Код==>"));
    QCOMPARE(w.searchEdit()->text(), QStringLiteral("Ром"));
    QCOMPARE(w.filterButton()->text(), QStringLiteral("Выкл."));
    w.reject();
}

// After one click the window searches by code. Typing 2 moves to Ромб, then a letter makes the
// text invalid, which must give exactly one message and leave Ромб current.
void TestClients::badCodeShowsTheMessageAndKeepsTheRow()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    test::MessageLog log;
    const data::FilterState &state = f.dm().filterState();
    directories::ClientDirectory w(f.dm());
    w.show();
    w.switchButton()->click();
    QCOMPARE(state.clientSearchLabel, QStringLiteral(">>Код==>"));
    test::typeText(w.searchEdit(), QStringLiteral("2"));
    QCOMPARE(currentName(f), QStringLiteral("Ромб"));
    test::typeText(w.searchEdit(), QStringLiteral("a"));
    QCOMPARE(log.texts, QStringList{"Неправильное значение параметра поиска!"});
    QCOMPARE(currentName(f), QStringLiteral("Ромб"));
    w.reject();
}

void TestClients::switchingTheFilterOffShowsEveryClient()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    const data::FilterState &state = f.dm().filterState();
    directories::ClientDirectory w(f.dm());
    w.show();
    // Typing this lower-case text positions on no name, but the filter switched on next ignores
    // case and keeps two of the four clients.
    test::typeText(w.searchEdit(), QStringLiteral("ром"));
    w.filterButton()->click();
    QCOMPARE(w.filterButton()->text(), QStringLiteral("Вкл."));
    QVERIFY(state.clientSearchOn);
    QCOMPARE(state.clientSearchText, QStringLiteral("ром"));
    QCOMPARE(clients(f).recordCount(), 2);
    // Switching off clears the stored search text as well as the flag, so the next window doesn't
    // start with it.
    w.filterButton()->click();
    QCOMPARE(w.filterButton()->text(), QStringLiteral("Выкл."));
    QVERIFY(!state.clientSearchOn);
    QCOMPARE(state.clientSearchText, QString());
    QCOMPARE(clients(f).recordCount(), 4);
    w.reject();
}

// Reads the navigator's button flags, so the windows needn't be shown. The directory offers
// neither delete nor edit, and the card is checked for delete only.
void TestClients::directoryHasNoDeleteButton()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    directories::ClientDirectory w(f.dm());
    QVERIFY(!w.navigator()->visibleButtons().testFlag(ui::DBNavigator::Delete));
    QVERIFY(!w.navigator()->visibleButtons().testFlag(ui::DBNavigator::Edit));
    directories::ClientCard card(f.dm());
    QVERIFY(!card.navigator()->visibleButtons().testFlag(ui::DBNavigator::Delete));
}

void TestClients::cardStoresAChangeOnClose()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // The card works on the current row, so the cursor is placed on the client before it opens.
    clients(f).locate(QStringLiteral("Kod"), f.clientRomb);
    {
        directories::ClientCard card(f.dm());
        card.show();
        auto *phone = card.findChild<ui::DBEdit *>(QStringLiteral("DBEditFHONE"));
        QVERIFY(phone);
        phone->setFocus();
        // The test never posts the edit itself, so closing with ButtonChoice has to store it.
        test::typeText(phone, QStringLiteral("495-1234567"));
        card.findChild<QPushButton *>(QStringLiteral("ButtonChoice"))->click();
    }
    // Read by SQL after the card has been destroyed, so a value still waiting in the table's edit
    // buffer wouldn't pass.
    QCOMPARE(test::ShopFixture::scalar(*f.vado(), "SELECT FHONE FROM Klient_ WHERE Kod = ?",
                                       {f.clientRomb})
                 .toString(),
             QStringLiteral("495-1234567"));
}

void TestClients::cardShowsTheKindAndSearches()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    directories::ClientCard card(f.dm());
    card.show();
    // The card searches as text is typed, and the kind box must follow the new row and show its
    // short name.
    test::typeText(card.searchEdit(), QStringLiteral("Ромаш"));
    QCOMPARE(currentName(f), QStringLiteral("Ромашка"));
    QCOMPARE(card.kindBox()->currentText(), QStringLiteral("ООО"));
    // Choosing another kind stores its code.
    QVERIFY(card.kindBox()->chooseKey(2));
    // Posting writes the chosen key, 2 for the second kind the fixture adds, where the client had
    // the first.
    card.navigator()->click(ui::DBNavigator::Post);
    QCOMPARE(test::ShopFixture::scalar(*f.vado(), "SELECT Tip FROM Klient_ WHERE Kod = ?",
                                       {f.clientRomashka})
                 .toInt(),
             2);
    card.reject();
}

void TestClients::deletingAClientLeavesTheDocumentsCodes()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // The windows offer no delete; a client removed elsewhere leaves its invoice as it was.
    QVERIFY(clients(f).locate(QStringLiteral("Kod"), f.clientRomashka));
    QVERIFY(clients(f).remove());
    // Clients and invoices live in different stores, and the invoice must keep the code of a
    // client that no longer exists.
    QCOMPARE(test::ShopFixture::scalar(*f.vespera(), "SELECT Kod_Klienta FROM Naklad WHERE Kod = ?",
                                       {f.invoice})
                 .toLongLong(),
             f.clientRomashka);
    engine::Table *invoiceClient = f.dm().table(QStringLiteral("Klient_Nakl"));
    // The invoice is made current first, then the linked client table is refreshed. It comes out
    // empty because no client has that code any more.
    QVERIFY(f.dm().table(QStringLiteral("Naklad"))->locate(QStringLiteral("Kod"), f.invoice));
    VERIFY_OK(invoiceClient->refresh());
    QVERIFY(invoiceClient->isEmpty());
}

QTEST_MAIN(TestClients)
#include "tst_clients.moc"
