/*
 * Tests the data-bound editors against a real table: what they show, when input reaches the field
 * and what is refused. The usual path is a KlientFixture with known rows, a Table view over it, a
 * DataSource over the view and an editor bound by setDataSource() and setField(). A writing test
 * then types or clicks, posts, and reads the row back through storedValue(). A value thus passes
 * from the editor to the field of the row in edit and on to the stored row, and the cases check
 * these stages separately. Messages are collected in m_messages instead of being shown.
 */
#include "klientfixture.h"

#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dbnumberedit.h"
#include "ui/messages.h"
#include "ui/russianlocale.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kestrel;
using namespace kestrel::engine;
using namespace kestrel::ui;

class TestEditors : public QObject
{
    Q_OBJECT

private:
    QStringList m_messages;

    /// Types text key by key, Cyrillic included (QTest::keyClicks takes Latin-1 only).
    static void typeText(QWidget *w, const QString &text)
    {
        // Sends a press and a release per character. The character travels as the text of the
        // event and the key code stays unknown, because text input inserts the text and not the
        // code.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Replaces the content of a line edit and confirms it with Enter. In a widget that is not a
    // QLineEdit nothing is selected first, so the text goes in at the cursor.
    void typeAndEnter(QWidget *w, const QString &text)
    {
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        typeText(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        // Installed once for the whole class. Title and text are joined as "title: text", the form
        // badNumberRefused() compares, and the answer true keeps a message box from waiting for a
        // click.
        setMessageHandler([this](MessageKind, const QString &title, const QString &text) {
            m_messages << title + u": " + text;
            return true;
        });
    }
    // The handler stays between tests, so the list is emptied before each test function and data
    // row.
    void init() { m_messages.clear(); }

    // The expected texts follow from the fixture's formulas for the given kod.
    void showsValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("shown");
        QTest::newRow("edit, string") << "edit"
                                      << "Name" << 1 << "Клиент 0001";
        // 100 * 10.5 = 1050, with a decimal comma and two places but no separator between
        // thousands, unlike the label in the last row.
        QTest::newRow("edit, money") << "edit"
                                     << "Saldo" << 100 << "1050,00";
        QTest::newRow("number, money") << "number"
                                       << "Saldo" << 3 << "31,50";
        // Kol is kod / 4, so row 2 holds 0.5; a float is shown without padding to two places.
        QTest::newRow("number, float") << "number"
                                       << "Kol" << 2 << "0,5";
        QTest::newRow("number, auto-increment") << "number"
                                                << "Kod" << 7 << "7";
        // Row 1 holds the first of January 2002 plus one day.
        QTest::newRow("date") << "date"
                              << "Data" << 1 << "02.01.2002";
        // Vip is true when kod divides by 3: row 3 is ticked, row 4 is not.
        QTest::newRow("check ticked") << "check"
                                      << "Vip" << 3 << "1";
        QTest::newRow("check clear") << "check"
                                     << "Vip" << 4 << "0";
        QTest::newRow("memo") << "memo"
                              << "Prim" << 5 << "Примечание 5";
        // The separator is a no-break space, which does not compare equal to an ordinary space.
        QTest::newRow("label, money grouped") << "label"
                                              << "Saldo" << 100 << QString("1\u00A0050,00");
    }
    void showsValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(int, kod);
        QFETCH(QString, shown);
        KlientFixture fx(100);
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        auto t = fx.openTable();
        DataSource ds(t.get());
        // Declared after the table and the data source, so the editor is destroyed before the
        // objects it is bound to.
        std::unique_ptr<QWidget> w;
        // Each branch stores its own way to read the editor, so one comparison at the end serves
        // the different widget types.
        std::function<QString()> text;
        if (kind == u"edit" || kind == u"number") {
            // The common type of the two is DBEdit, so a DBNumberEdit is handled through its base
            // class.
            auto *e = kind == u"edit" ? new DBEdit : new DBNumberEdit;
            e->setDataSource(&ds);
            e->setField(field);
            text = [e] { return e->text(); };
            w.reset(e);
        } else if (kind == u"date") {
            auto *e = new DBDateEdit;
            e->setDataSource(&ds);
            e->setField(field);
            text = [e] { return e->value().toString("dd.MM.yyyy"); };
            w.reset(e);
        } else if (kind == u"check") {
            auto *e = new DBCheckBox;
            e->setDataSource(&ds);
            e->setField(field);
            // QString::number turns the bool into "1" or "0", as written in the data rows.
            text = [e] { return QString::number(e->isChecked()); };
            w.reset(e);
        } else if (kind == u"memo") {
            auto *e = new DBMemo;
            e->setDataSource(&ds);
            e->setField(field);
            text = [e] { return e->toPlainText(); };
            w.reset(e);
        } else {
            auto *e = new DBLabel;
            e->setDataSource(&ds);
            e->setField(field);
            text = [e] { return e->text(); };
            w.reset(e);
        }
        // The row is chosen after binding, so the editor has to follow the move and not just read
        // once in setField().
        QVERIFY(t->locate("Kod", kod));
        QCOMPARE(text(), shown);
    }

    // The editor must follow moves, changes made by code, cancel() and close() without any call on
    // the editor itself.
    void followsRowAndField()
    {
        KlientFixture fx(10);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBEdit name;
        name.setDataSource(&ds);
        name.setField("Name");
        // A new view stands on the first row in primary key order, Kod 1.
        QCOMPARE(name.text(), QString("Клиент 0001"));
        QVERIFY(t->next());
        QCOMPARE(name.text(), QString("Клиент 0002"));
        QVERIFY(t->edit());
        QVERIFY(t->fieldByName("Name").setValue(QStringLiteral("Иванов")));
        QCOMPARE(name.text(), QString("Иванов"));
        // Nothing was posted, so cancelling brings the stored name back into the field and the
        // box.
        t->cancel();
        QCOMPARE(name.text(), QString("Клиент 0002"));
        t->close();
        QCOMPARE(name.text(), QString());
        // With the table closed there is no field to write to, so the box must not accept typing.
        QVERIFY(name.isReadOnly());
    }

    // Takes a typed city through its stages: typing puts the table into edit, Enter writes the
    // text to the field and post() stores the row.
    void editWritesChange()
    {
        KlientFixture fx(10);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBEdit name;
        name.setDataSource(&ds);
        name.setField("Gorod");
        name.show();
        // The box must be on screen before it can take the focus and the keys that follow.
        QVERIFY(QTest::qWaitForWindowExposed(&name));
        name.setFocus();
        name.selectAll();
        typeText(&name, QStringLiteral("Самара"));
        QCOMPARE(t->state(), Table::State::Edit);
        QTest::keyClick(&name, Qt::Key_Return);
        QCOMPARE(t->fieldByName("Gorod").asString(), QString("Самара"));
        QVERIFY(t->post());
        // Read through a second view, so the text must have reached the store and not only this
        // view.
        QCOMPARE(fx.storedValue(1, "Gorod").toString(), QString("Самара"));
    }

    // Comma and point both serve as the decimal separator, and a space typed between thousands is
    // accepted.
    void numberWritesValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("decimal comma") << "12,5" << QVariant(12.5);
        QTest::newRow("decimal point") << "12.5" << QVariant(12.5);
        QTest::newRow("thousands with a space") << "1 234,56" << QVariant(1234.56);
        QTest::newRow("negative") << "-7,25" << QVariant(-7.25);
    }
    void numberWritesValue()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBNumberEdit saldo;
        saldo.setDataSource(&ds);
        saldo.setField("Saldo");
        saldo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&saldo));
        // The view still stands on row 1, so that is the row the number goes to.
        typeAndEnter(&saldo, typed);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(t->post());
        QCOMPARE(fx.storedValue(1, "Saldo").toDouble(), stored.toDouble());
        // Builds the expected text in Russian format with two places, less the no-break space
        // between thousands: 1234.56 must show as 1234,56, however it was typed.
        QCOMPARE(saldo.text(),
                 QLocale(QLocale::Russian).toString(stored.toDouble(), 'f', 2).remove(QChar(0xA0)));
    }

    // An emptied number must be stored as null, not as zero.
    void emptyNumberClearsField()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBNumberEdit saldo;
        saldo.setDataSource(&ds);
        saldo.setField("Saldo");
        saldo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&saldo));
        saldo.setFocus();
        saldo.selectAll();
        // The whole text is selected, so one Delete empties the box.
        QTest::keyClick(&saldo, Qt::Key_Delete);
        QTest::keyClick(&saldo, Qt::Key_Return);
        QVERIFY(t->post());
        QVERIFY(fx.storedValue(1, "Saldo").isNull());
    }

    // Texts that can be typed but are not numbers. The number editor has to let "-" and ","
    // through because a number may begin with them, so they are caught only on Enter; the plain
    // edit takes letters and repeated separators too.
    void badNumberRefused_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("lone minus") << "number"
                                    << "-"
                                    << "Ошибка: Неправильное число: -";
        QTest::newRow("lone comma") << "number"
                                    << ","
                                    << "Ошибка: Неправильное число: ,";
        QTest::newRow("letters in a plain edit") << "edit"
                                                 << "12abc"
                                                 << "Ошибка: Неправильное число: 12abc";
        QTest::newRow("two separators in a plain edit") << "edit"
                                                        << "1,2,3"
                                                        << "Ошибка: Неправильное число: 1,2,3";
    }
    void badNumberRefused()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        // Either kind is held and deleted as a DBEdit, which works because QObject has a virtual
        // destructor.
        std::unique_ptr<DBEdit> e(editor == u"number" ? new DBNumberEdit : new DBEdit);
        e->setDataSource(&ds);
        e->setField("Saldo");
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        typeAndEnter(e.get(), typed);
        QCOMPARE(m_messages, QStringList{message});
        // A refusal undoes the whole attempt: the table is back in browse, the field has its old
        // value and the box shows it again in its usual format, 10,50.
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(t->fieldByName("Saldo").asFloat(), 10.5);
        QCOMPARE(e->text(), QString("10,50"));
        QCOMPARE(fx.storedValue(1, "Saldo").toDouble(), 10.5);
    }

    // The letter is dropped while typing, so "4x2" leaves 42. Nothing is confirmed here, so no
    // message or field is involved.
    void validatorKeepsLettersOut()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBNumberEdit e;
        e.setDataSource(&ds);
        e.setField("Saldo");
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.setFocus();
        e.selectAll();
        typeText(&e, QStringLiteral("4x2"));
        QCOMPARE(e.text(), QString("42"));
    }

    // A click on Post must take the typed text from the editor before it posts, although the
    // editor has not lost the focus.
    void navigatorPostWritesTypedText()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        // Owns the editor and the navigator, and is declared after the table and the data source
        // so that they are destroyed first.
        QWidget w;
        auto *name = new DBEdit(&w);
        name->setDataSource(&ds);
        name->setField("Name");
        auto *nav = new DBNavigator(&w);
        nav->setDataSource(&ds);
        auto *l = new QVBoxLayout(&w);
        l->addWidget(name);
        l->addWidget(nav);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        name->setFocus();
        name->selectAll();
        typeText(name, QStringLiteral("Петров"));
        // Post is available because typing alone has already put the table into edit.
        QVERIFY(nav->button(DBNavigator::Post)->isEnabled());
        // The navigator's buttons take no focus, so the box still holds the text unwritten.
        QTest::mouseClick(nav->button(DBNavigator::Post), Qt::LeftButton);
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(fx.storedValue(1, "Name").toString(), QString("Петров"));
    }

    // Covers a date set by code, one cleared with Delete and one begun again from an empty box.
    void dateEditWrites()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBDateEdit d;
        d.setDataSource(&ds);
        d.setField("Data");
        QVERIFY(d.calendarPopup());
        QCOMPARE(d.displayFormat(), QString("dd.MM.yyyy"));
        // setValue() counts as input: it puts the table into edit and writes the field at once,
        // without Enter.
        d.setValue(QDate(2003, 5, 17));
        QCOMPARE(t->state(), Table::State::Edit);
        QCOMPARE(t->fieldByName("Data").asDate(), QDate(2003, 5, 17));
        QVERIFY(t->post());
        QCOMPARE(fx.storedValue(1, "Data").toDate(), QDate(2003, 5, 17));

        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.setFocus();
        // Delete clears the whole date and not just the day, month or year under the cursor.
        QTest::keyClick(&d, Qt::Key_Delete);
        QVERIFY(!d.value().isValid());
        QVERIFY(t->post());
        QVERIFY(fx.storedValue(1, "Data").isNull());
        // The text is trimmed first, so blanks in an empty box do not matter.
        QCOMPARE(d.text().trimmed(), QString());

        // A day typed into an empty box gives a full date, with the year taken from today, and the
        // field follows without Enter. The day 15 exists in every month, so the test works on any
        // date.
        QTest::keyClicks(&d, "15");
        QCOMPARE(d.value().day(), 15);
        QCOMPARE(d.value().year(), QDate::currentDate().year());
        QCOMPARE(t->fieldByName("Data").asDate(), d.value());
    }

    // Whole dates typed into an empty box, day first, with and without points.
    void emptyDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("all eight digits") << "19122026" << QDate(2026, 12, 19);
        QTest::newRow("first of january") << "01012025" << QDate(2025, 1, 1);
        QTest::newRow("with the points") << "05.03.2024" << QDate(2024, 3, 5);
        // A point ends a part early, so "3." is day 3 and the date is the third of April.
        QTest::newRow("single-digit day and month") << "3.4.2024" << QDate(2024, 4, 3);
        // The 30 is typed before the month, so it has to survive until 06 follows, whatever month
        // the box assumes meanwhile.
        QTest::newRow("end of a short month") << "30062025" << QDate(2025, 6, 30);
    }
    void emptyDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBDateEdit d;
        d.setDataSource(&ds);
        d.setField("Data");
        // The fixture gave row 1 a date; clearing it makes the typing start from an empty box.
        d.setValue(QDate());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.setFocus();
        QTest::keyClicks(&d, typed);
        // Value, text and field must agree right after the last key, with no Enter and no loss of
        // focus.
        QCOMPARE(d.value(), date);
        QCOMPARE(d.text(), date.toString("dd.MM.yyyy"));
        QCOMPARE(t->fieldByName("Data").asDate(), date);
    }

    // An empty box has no date to open at, so the calendar must show the current month; a filled
    // box opens at the month of its date.
    void emptyDateCalendarOpensOnToday_data()
    {
        QTest::addColumn<QDate>("value");
        QTest::addColumn<QDate>("page"); // year and month the calendar shows
        QTest::newRow("empty box") << QDate() << QDate::currentDate();
        QTest::newRow("a date") << QDate(2003, 5, 17) << QDate(2003, 5, 17);
    }
    void emptyDateCalendarOpensOnToday()
    {
        QFETCH(QDate, value);
        QFETCH(QDate, page);
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBDateEdit d;
        d.setDataSource(&ds);
        d.setField("Data");
        d.setValue(value);
        d.resize(160, 28);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The arrow opens the calendar, as in a combo box.
        QStyleOptionComboBox arrow;
        // Describes the box to the style as an editable combo box, so that the place of the arrow
        // comes from the style in use and not from fixed coordinates.
        arrow.initFrom(&d);
        arrow.editable = true;
        arrow.subControls = QStyle::SC_All;
        const QRect r =
            d.style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, &d);
        QTest::mouseClick(&d, Qt::LeftButton, {}, r.center());
        QCalendarWidget *calendar = d.calendarWidget();
        // The popup may need a turn of the event loop, so this repeats the check until it is
        // visible or the time runs out.
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), page.year());
        QCOMPARE(calendar->monthShown(), page.month());
        // The calendar sits in a popup window of its own, which is closed here before the editor
        // is destroyed.
        calendar->window()->hide();
    }

    void russianStandardTexts_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        // Qt's Russian translation keeps "OK" as Russian programs write it.
        QTest::newRow("ok") << int(QDialogButtonBox::Ok) << "OK";
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Отмена";
        // The ampersand marks the letter used with Alt and is part of the compared text.
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "&Да";
        QTest::newRow("no") << int(QDialogButtonBox::No) << "&Нет";
        QTest::newRow("close") << int(QDialogButtonBox::Close) << "Закрыть";
    }
    void russianStandardTexts()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // Runs again for each data row, so it has to succeed when the locale is already installed.
        QVERIFY(installRussianLocale(*QCoreApplication::instance()));
        const auto which = QDialogButtonBox::StandardButton(button);
        // The box holds just the one button under test, which button() below then finds by its
        // code.
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(which)};
        QCOMPARE(box.button(which)->text(), text);
        // Calendars and formats: month and day names in Russian, decimal comma.
        QCOMPARE(QLocale().standaloneMonthName(12), QStringLiteral("декабрь"));
        // QLocale counts days from Monday, so day 1 is "пн".
        QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("пн"));
        // QLocale() without arguments is the default locale, so the default itself must have been
        // changed and not only the translated texts.
        QCOMPARE(QLocale().toString(2.5), QStringLiteral("2,5"));
    }

    void checkBoxWrites()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBCheckBox c(QStringLiteral("VIP"));
        c.setDataSource(&ds);
        c.setField("Vip");
        // Vip is true in every third row only, so row 1 starts clear and one click makes it true.
        QVERIFY(!c.isChecked());
        c.click();
        QCOMPARE(t->state(), Table::State::Edit);
        QVERIFY(t->post());
        QCOMPARE(fx.storedValue(1, "Vip").toBool(), true);
    }

    // Typing in a memo puts the table into edit, and the text reaches the field when the focus
    // moves to another widget.
    void memoWritesOnLeaving()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        QWidget w;
        auto *memo = new DBMemo(&w);
        memo->setDataSource(&ds);
        memo->setField("Prim");
        // Has no data of its own; it is there to take the focus from the memo.
        auto *other = new QLineEdit(&w);
        auto *l = new QVBoxLayout(&w);
        l->addWidget(memo);
        l->addWidget(other);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        memo->setFocus();
        memo->selectAll();
        typeText(memo, QStringLiteral("Звонить после обеда"));
        QCOMPARE(t->state(), Table::State::Edit);
        other->setFocus();
        QCOMPARE(t->fieldByName("Prim").asString(), QString("Звонить после обеда"));
        QVERIFY(t->post());
        QCOMPARE(fx.storedValue(1, "Prim").toString(), QString("Звонить после обеда"));
    }

    void labelIsReadOnly()
    {
        KlientFixture fx(3);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBLabel label;
        label.setDataSource(&ds);
        label.setField("Data");
        QCOMPARE(label.text(), QString("02.01.2002"));
        // The refusal comes from the label's link to the field, even though this field is an
        // ordinary one that other editors write to.
        QVERIFY(!label.link()->canModify());
    }

    // Builds a complete client window and saves a picture of it. The checks see only that the
    // picture was taken and saved; how it looks is left to a person.
    void screenshotOfAWindow()
    {
        KlientFixture fx(1000);
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        auto t = fx.openTable();
        DataSource ds(t.get());

        // Parent of the widgets below and declared after the table and the data source, so the
        // widgets are destroyed while both still exist.
        QWidget w;
        w.setWindowTitle(QStringLiteral("Клиенты"));
        auto *grid = new DBGrid(&w);
        grid->setObjectName("DBGrid1");
        grid->addColumn("Kod", " Код", 6);
        grid->addColumn("Name", "Наименование клиента", 24);
        grid->addColumn("Gorod", "Город", 12);
        grid->addColumn("Saldo", "Сальдо", 12);
        grid->addColumn("Data", "Дата", 10);
        grid->addColumn("Vip", "VIP", 4);
        grid->setDataSource(&ds);
        auto *nav = new DBNavigator(&w);
        nav->setObjectName("DBNavigator1");
        nav->setDataSource(&ds);

        auto *box = new QGroupBox(QStringLiteral("Карточка клиента"), &w);
        auto *form = new QFormLayout(box);
        auto *name = new DBEdit(box);
        name->setDataSource(&ds);
        name->setField("Name");
        auto *saldo = new DBNumberEdit(box);
        saldo->setDataSource(&ds);
        saldo->setField("Saldo");
        auto *date = new DBDateEdit(box);
        date->setDataSource(&ds);
        date->setField("Data");
        auto *vip = new DBCheckBox(QStringLiteral("Постоянный клиент"), box);
        vip->setDataSource(&ds);
        vip->setField("Vip");
        auto *memo = new DBMemo(box);
        memo->setDataSource(&ds);
        memo->setField("Prim");
        memo->setFixedHeight(48);
        auto *kod = new DBLabel(box);
        kod->setDataSource(&ds);
        kod->setField("Kod");
        form->addRow(QStringLiteral("Код:"), kod);
        form->addRow(QStringLiteral("Наименование:"), name);
        form->addRow(QStringLiteral("Сальдо:"), saldo);
        form->addRow(QStringLiteral("Дата:"), date);
        form->addRow(QString(), vip);
        form->addRow(QStringLiteral("Примечание:"), memo);

        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(nav);
        // The stretch of 1 gives the spare height to the grid; the navigator and the card have
        // none.
        layout->addWidget(grid, 1);
        layout->addWidget(box);
        w.resize(720, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 6 is a third row, so the check box is ticked, and its balance is 6 * 10.5 = 63. Grid
        // and card share one data source, so both follow the move.
        QVERIFY(t->locate("Kod", 6));
        QVERIFY(t->edit());
        // Changed but not posted, so the picture shows a row in edit.
        QVERIFY(t->fieldByName("Gorod").setValue(QStringLiteral("Тула")));
        // Lets pending updates run, so the picture includes the changed row.
        QCoreApplication::processEvents();

        const QPixmap shot = w.grab();
        QVERIFY(!shot.isNull());
        // Each run overwrites the same file, and the test fails where /tmp is missing or cannot be
        // written.
        QVERIFY(shot.save(QStringLiteral("/tmp/ui_first_cut.png")));
        // Drops the change, so the view is not still in edit when it is destroyed.
        t->cancel();
    }
};

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
