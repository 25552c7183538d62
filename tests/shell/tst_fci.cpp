/*
 * Drives the small directory windows through the main window's menu and then directly on a data
 * source. In the menu test an action is triggered by its object name, and a FakeWindows callback
 * copies caption, table, buttons and column titles out of the dialog; the comparisons run once the
 * trigger has returned. The other two tests build the window themselves and work it through its
 * navigator. Messages pass through a handler set before each test, which records the text and
 * answers yes.
 */
#include "fakewindows.h"
#include "sales/salesfixture.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "shell/mainwindow.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"

#include <QAction>
#include <QRegularExpression>
#include <QtTest>

using namespace kestrel;

class TestFCi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuOpensDirectory_data();
    void menuOpensDirectory();
    void addsAndDeletesRow();
    void closingPostsPendingEdit();

private:
    QStringList m_messages;
};

void TestFCi::init()
{
    m_messages.clear();
    // Returning true counts as yes, so the delete question in addsAndDeletesRow is confirmed
    // without anyone at the screen.
    ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &text) {
        m_messages << text;
        return true;
    });
}

void TestFCi::cleanup()
{
    // Drops the lambda that captured this object, so nothing is added to m_messages between tests.
    ui::setMessageHandler({});
}

void TestFCi::menuOpensDirectory_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("reduced");
    QTest::newRow("units") << "NCI"
                           << "Ед.Изм."
                           << "CI" << false;
    QTest::newRow("vat") << "NNDS"
                         << "НДС"
                         << "NDS" << false;
    QTest::newRow("countries") << "NCountry"
                               << "Страны"
                               << "S_CountrDetail" << false;
    // The one row with `reduced` set: its window must show exactly ReducedButtons, while the
    // others must show some other set.
    QTest::newRow("payment types") << "NMet"
                                   << "Тип оплат"
                                   << "NakladMet" << true;
    QTest::newRow("staff") << "NSprCivil"
                           << "Кураторы-Сотрудники"
                           << "SprCivil" << false;
    QTest::newRow("account types") << "NTipOrder"
                                   << "Тип расч.счета"
                                   << "TipOrder" << false;
    QTest::newRow("banks") << "NBank"
                           << "Банки"
                           << "Bank" << false;
    QTest::newRow("request status") << "NS_Sys"
                                    << "Статус заявки"
                                    << "S_Sys" << false;
    QTest::newRow("request state") << "NS_Status"
                                   << "Состояние заявки"
                                   << "S_Status" << false;
    QTest::newRow("bases") << "NFlow"
                           << "Типы оснований"
                           << "FLOW_SPR" << false;
    QTest::newRow("ownership") << "NS_Tip"
                               << "Тип собственности (ЗАО,ЧП...)"
                               << "_S_Tip" << false;
    QTest::newRow("categories") << "NKateg"
                                << "Категорий товара"
                                << "Kateg" << false;
    QTest::newRow("currencies") << "NTipShet"
                                << "Тип счета (руб,$)"
                                << "TipShet" << false;
}

void TestFCi::menuOpensDirectory()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(bool, reduced);

    test::SalesFixture fx;
    shell::MainWindow form;
    form.attach(fx.dm(), &fx.catalogue());
    QString shownCaption;
    engine::Table *shownTable = nullptr;
    ui::DBNavigator::Buttons buttons;
    QStringList titles;
    test::FakeWindows windows;
    form.setWindowOpener(&windows);
    // Stands in for the dialog's modal loop. Values are copied here because the dialog need not
    // outlive the call. A dialog of another type is rejected unrecorded, which leaves shownCaption
    // empty and fails the caption comparison.
    windows.m_exec = [&](QDialog &d) {
        auto *w = qobject_cast<ui::SimpleDirectoryWindow *>(&d);
        if (!w)
            return int(QDialog::Rejected);
        shownCaption = w->windowTitle();
        shownTable = w->grid()->dataSource() ? w->grid()->dataSource()->table() : nullptr;
        buttons = w->navigator()->visibleButtons();
        QAbstractItemModel *m = w->grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        return int(QDialog::Accepted);
    };
    auto *action = form.findChild<QAction *>(item);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();

    QCOMPARE(shownCaption, caption);
    // Compared by address: the window has to work on the data module's own table, not on a second
    // one with the same rows.
    QCOMPARE(shownTable, fx.dm().table(table));
    QCOMPARE(buttons == ui::SimpleDirectoryWindow::ReducedButtons, reduced);
    QVERIFY(m_messages.isEmpty());
    // Russian titles, not the stored field names.
    QVERIFY(!titles.isEmpty());
    // Two Latin letters in a row give a field name away: "Name" fails, a lone letter passes. On
    // failure the whole title row is printed.
    for (const QString &title : std::as_const(titles))
        QVERIFY2(!title.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))),
                 qPrintable(titles.join(u' ')));
}

void TestFCi::addsAndDeletesRow()
{
    test::SalesFixture fx;
    engine::DataSource *source = fx.dm().source(QStringLiteral("DSCI"));
    QVERIFY(source);
    engine::Table *ci = source->table();
    // The table starts empty, so the counts 1 and 0 below come from this test alone.
    QCOMPARE(ci->recordCount(), 0);

    ui::SimpleDirectoryWindow window(source, QStringLiteral("Ед.Изм."));
    QCOMPARE(window.windowTitle(), QStringLiteral("Ед.Изм."));
    // Insert only opens a new record; the row is stored, and the state returns to Browse, with
    // Post.
    window.navigator()->click(ui::DBNavigator::Insert);
    QCOMPARE(ci->state(), engine::Table::State::Insert);
    QVERIFY(ci->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("шт.")));
    window.navigator()->click(ui::DBNavigator::Post);
    QCOMPARE(ci->state(), engine::Table::State::Browse);
    QCOMPARE(ci->recordCount(), 1);
    QCOMPARE(window.grid()->model()->rowCount(), 1);
    QCOMPARE(window.grid()->model()->index(0, 1).data().toString(), QStringLiteral("шт."));

    window.navigator()->click(ui::DBNavigator::Delete);
    // An exact match of the list also proves that the insert and the post showed no message.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Удалить запись?")});
    QCOMPARE(ci->recordCount(), 0);
}

void TestFCi::closingPostsPendingEdit()
{
    test::SalesFixture fx;
    engine::DataSource *source = fx.dm().source(QStringLiteral("DSNDS"));
    engine::Table *nds = source->table();
    {
        // The inner scope destroys the window before the final checks, so they see what is left in
        // the table itself.
        ui::SimpleDirectoryWindow window(source, QStringLiteral("НДС"));
        window.navigator()->click(ui::DBNavigator::Insert);
        QVERIFY(nds->fieldByName(QStringLiteral("NDS")).setValue(20.0));
        // Closing by reject must still post the open record, and must detach the grid from the
        // shared source.
        window.reject();
        QVERIFY(!window.grid()->dataSource());
    }
    QCOMPARE(nds->state(), engine::Table::State::Browse);
    QCOMPARE(nds->recordCount(), 1);
    // Reads the current record, which is the one just posted: 20.0 went in without a click on
    // Post.
    QCOMPARE(nds->fieldByName(QStringLiteral("NDS")).asFloat(), 20.0);
}

QTEST_MAIN(TestFCi)
#include "tst_fci.moc"
