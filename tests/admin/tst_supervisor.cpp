/*
 * Tests the supervisor password from its comparison with stored values up to the actions it
 * guards: changing the password and renaming an operator. Tests that need data seed rows through
 * the admin fixture, open it, then call the admin code on its data module. Input boxes are
 * answered from a prepared queue that also records what was asked, so it must be installed before
 * the call that asks; the password window is driven inside its own modal loop instead. Stored
 * state is judged by two columns, Parol for a readable value and ParolHash for a hash.
 */
#include "../support/verifyok.h"
#include "adminfixture.h"
#include "modal.h"

#include "admin/accesspage.h"
#include "admin/adminapi.h"
#include "admin/supervisorpassword.h"
#include "admin/supervisorpassworddialog.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "platform/passwordhash.h"
#include "ui/dbgrid.h"
#include "ui/inputbox.h"

#include "ui/messages.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <QtTest>

#include <deque>

using namespace kestrel;
using ui::InputBox;

namespace {

struct Asked
{
    QString title;
    QString prompt;
    QString text;
    InputBox::Echo echo;
};

/// Answers the input boxes in turn from a list (nothing = "Отмена") and records the questions.
class Answers
{
public:
    explicit Answers(std::deque<std::optional<QString>> answers)
        : m_answers(std::move(answers))
    {
        // The lambda captures this, so the object has to stay in place while it is installed. The
        // answerer it replaces is kept for the destructor.
        m_old = InputBox::setAnswerer([this](const QString &title, const QString &prompt,
                                             const QString &text, InputBox::Echo echo) {
            // Recorded before an answer is picked, so a cancelled question counts in asked too.
            asked.append({title, prompt, text, echo});
            std::optional<QString> a;
            // Once the list runs out, the empty optional goes back and the box counts as
            // cancelled. An unexpected extra question therefore does not block the test; it shows
            // up in the size of asked.
            if (!m_answers.empty()) {
                a.swap(m_answers.front());
                m_answers.pop_front();
            }
            return a;
        });
    }
    // A failed QCOMPARE returns from the test early, and the destructor still puts the old
    // answerer back, so the next test does not call into a dead object.
    ~Answers() { InputBox::setAnswerer(m_old); }
    QList<Asked> asked;

private:
    std::deque<std::optional<QString>> m_answers;
    InputBox::Answerer m_old;
};

} // namespace

class TestSupervisor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
    void askedByTheInputBox_data();
    void askedByTheInputBox();
    void askedByTheWindow();
    void change_data();
    void change();
    void renamingAUserNeedsThePassword_data();
    void renamingAUserNeedsThePassword();
    void userPasswordBoxNeverShowsThePassword();
    void emptyPasswordIsNeverSet();
};

// Rows fill either the readable value, the hash, both or neither. A null QString stands for an
// empty column.
void TestSupervisor::matches_data()
{
    QTest::addColumn<QString>("parol");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    const QString h = platform::PasswordHash::hash(QStringLiteral("Склад7"));
    QTest::newRow("readable, right") << "Boss" << QString() << "Boss" << true;
    QTest::newRow("readable, other case") << "Boss" << QString() << "boss" << false;
    QTest::newRow("readable, wrong") << "Boss" << QString() << "Bos" << false;
    QTest::newRow("hash, right") << QString() << h << "Склад7" << true;
    QTest::newRow("hash, other case") << QString() << h << "склад7" << false;
    // With both values present the hash alone decides: "Boss" equals the readable value but is not
    // the hashed "Склад7", so it is refused.
    QTest::newRow("hash wins over a stale readable value") << "Boss" << h << "Boss" << false;
    // A plain comparison would find the missing password equal to the empty input; the expected
    // false rules that out.
    QTest::newRow("nothing stored, empty typed") << QString() << QString() << "" << false;
    QTest::newRow("nothing stored, anything typed") << QString() << QString() << "x" << false;
    // Even a hash that was really made from the empty password must not let empty input through.
    QTest::newRow("hash of an empty password, empty typed")
        << QString() << platform::PasswordHash::hash(QString()) << "" << false;
}

void TestSupervisor::matches()
{
    QFETCH(QString, parol);
    QFETCH(QString, hash);
    QFETCH(QString, typed);
    QTEST(admin::SupervisorPassword::matches(parol, hash, typed), "ok");
}

void TestSupervisor::askedByTheInputBox_data()
{
    QTest::addColumn<bool>("withSeller");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("ok");
    QTest::newRow("right") << true << std::optional<QString>(QStringLiteral("Boss")) << true;
    QTest::newRow("wrong") << true << std::optional<QString>(QStringLiteral("boss")) << false;
    QTest::newRow("cancelled") << true << std::optional<QString>() << false;
    // The answer here is an empty string that was confirmed, not a cancel. The question is still
    // asked once, and with no stored password to compare with, the result is false.
    QTest::newRow("no numbering row") << false << std::optional<QString>(QString()) << false;
}

void TestSupervisor::askedByTheInputBox()
{
    QFETCH(bool, withSeller);
    QFETCH(std::optional<QString>, answer);
    test::AdminFixture f;
    if (withSeller)
        f.addSeller(QStringLiteral("Boss"));
    f.open();
    Answers answers({answer});
    QTEST(admin::askSupervisorPassword(f.dm(), nullptr), "ok");
    // One question whatever the answer: a wrong password is not asked for again.
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked[0].title, QStringLiteral("Контроль"));
    QCOMPARE(answers.asked[0].prompt, QStringLiteral("Введите пароль"));
    QCOMPARE(answers.asked[0].echo, InputBox::Echo::Password);
}

// Checks the window variant, first on an instance that is never shown, then through the blocking
// call with real key presses. The third case types the right password but leaves by ButtonExit,
// which must count as a refusal.
void TestSupervisor::askedByTheWindow()
{
    test::AdminFixture f;
    f.addSeller(QStringLiteral("Boss"));
    f.open();
    admin::SupervisorPasswordDialog window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Введите пароль"));
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    QCOMPARE(box->echoMode(), QLineEdit::Password);

    for (const auto &[typed, button, expected] :
         {std::tuple{"Boss", "ButtonOK", true}, std::tuple{"Bos", "ButtonOK", false},
          std::tuple{"Boss", "ButtonExit", false}}) {
        // Both start as false, so the checks after the call also fail if the callback never ran.
        bool emptied = false, focused = false;
        // Registered before the blocking call below, because the callback has to run while that
        // call waits in its modal loop. The flags can be captured by reference since they outlive
        // the call.
        test::whenModal<admin::SupervisorPasswordDialog>(
            [&, typed, button](admin::SupervisorPasswordDialog *w) {
                auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EditPassword"));
                emptied = edit->text().isEmpty();
                // Typing must be possible at once, without clicking into the box first.
                focused = w->focusWidget() == edit;
                QTest::keyClicks(edit, QString::fromUtf8(typed));
                w->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            });
        QCOMPARE(admin::askSupervisorPasswordWindow(f.dm(), nullptr), expected);
        QVERIFY(emptied);
        QVERIFY(focused);
    }
}

void TestSupervisor::change_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<std::optional<QString>>("first");
    QTest::addColumn<std::optional<QString>>("second");
    QTest::addColumn<bool>("changed");
    using S = std::optional<QString>;
    QTest::newRow("confirmed") << "Boss" << S("Новый1") << S("Новый1") << true;
    QTest::newRow("repetition differs") << "Boss" << S("Новый1") << S("Новый2") << false;
    QTest::newRow("repetition cancelled") << "Boss" << S("Новый1") << S() << false;
    QTest::newRow("new one cancelled") << "Boss" << S() << S() << false;
    QTest::newRow("current password wrong") << "Wrong" << S("Новый1") << S("Новый1") << false;
    // S("") is a confirmed empty box, unlike S(), which is a cancel.
    QTest::newRow("empty new password refused") << "Boss" << S("") << S("") << false;
}

void TestSupervisor::change()
{
    QFETCH(QString, current);
    QFETCH(std::optional<QString>, first);
    QFETCH(std::optional<QString>, second);
    QFETCH(bool, changed);
    test::AdminFixture f;
    f.addSeller(QStringLiteral("Boss")); // kept readable by an older installation
    f.open();
    // The order follows the questions: current password, new password, repetition.
    Answers answers({current, first, second});
    QStringList shown;
    // Replaces the message box, which would otherwise wait for a click, and collects its text.
    ui::MessageHandler old =
        ui::setMessageHandler([&shown](ui::MessageKind, const QString &, const QString &text) {
            shown << text;
            return true;
        });
    QCOMPARE(admin::changeSupervisorPassword(f.dm(), nullptr), changed);
    ui::setMessageHandler(old);
    // The refusal of an empty password must be told to the operator, exactly once.
    if (first && first->isEmpty())
        QCOMPARE(shown, QStringList{QStringLiteral("Пароль не может быть пустым!")});

    // A right current password and a confirmed new one lead to all three questions. This includes
    // the empty new password, so it is refused after the repetition has been asked, not before.
    if (current == QStringLiteral("Boss") && first) {
        QCOMPARE(answers.asked.size(), 3);
        QCOMPARE(answers.asked[1].title, QStringLiteral("Изменение пароля"));
        QCOMPARE(answers.asked[1].prompt, QStringLiteral("Введите пароль"));
        QCOMPARE(answers.asked[1].text, QString());
        QCOMPARE(answers.asked[2].title, QStringLiteral("Повторение пароля"));
        QCOMPARE(answers.asked[2].prompt, QStringLiteral("Подтвердите пароль"));
        for (const Asked &a : answers.asked)
            QCOMPARE(a.echo, InputBox::Echo::Password);
    }

    engine::Table *system = f.table(QStringLiteral("system"));
    // Reread so that the checks below see the stored row.
    VERIFY_OK(system->refresh());
    // A successful change moves the password from the readable column to the hash: Parol becomes
    // null and ParolHash is filled. Otherwise both columns stay as seeded, even where the right
    // current password was given, as in the row "repetition differs".
    if (changed) {
        QVERIFY(system->fieldByName(QStringLiteral("Parol")).isNull());
        QVERIFY(platform::PasswordHash::isHash(
            system->fieldByName(QStringLiteral("ParolHash")).asString()));
        QVERIFY(admin::SupervisorPassword::matches(*system, QStringLiteral("Новый1")));
        QVERIFY(!admin::SupervisorPassword::matches(*system, QStringLiteral("Boss")));
    } else {
        QCOMPARE(system->fieldByName(QStringLiteral("Parol")).asString(), QStringLiteral("Boss"));
        QVERIFY(system->fieldByName(QStringLiteral("ParolHash")).isNull());
    }
}

// The column after holds the operator name expected in the work session at the end, whether or not
// the rename went through.
void TestSupervisor::renamingAUserNeedsThePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<QString>("after");
    using S = std::optional<QString>;
    QTest::newRow("renamed") << "Boss" << S("Петрова А.") << "Петрова А.";
    QTest::newRow("wrong password") << "boss" << S("Петрова А.") << "Петрова";
    QTest::newRow("name cancelled") << "Boss" << S() << "Петрова";
}

void TestSupervisor::renamingAUserNeedsThePassword()
{
    QFETCH(QString, password);
    QFETCH(std::optional<QString>, name);
    test::AdminFixture f;
    // Here the password is stored as a hash alone, so this also covers the guard without a
    // readable value.
    f.addSeller(QString(), platform::PasswordHash::hash(QStringLiteral("Boss")));
    test::UserRow u;
    u.name = QStringLiteral("Петрова");
    f.addUsers({u});
    f.open();
    admin::AccessPage page(f.dm());
    Answers answers({password, name});
    // A double-click in the users list.
    emit page.findChild<ui::DBGrid *>(QStringLiteral("DBGridUser"))->rowActivated();
    // Read straight after the signal, so the questions and the rename must be finished by the time
    // emit returns.
    QTEST(f.dm().workSession().userName(), "after");
    QCOMPARE(answers.asked[0].title, QStringLiteral("Контроль"));
    // The right password leads to a second box that starts with the current name and shows it in
    // clear. After a wrong one the name must not be asked for at all.
    if (password == QStringLiteral("Boss")) {
        QCOMPARE(answers.asked[1].title, QStringLiteral("Редактирование имени оператора"));
        QCOMPARE(answers.asked[1].prompt, QStringLiteral("Введите имя"));
        QCOMPARE(answers.asked[1].text, QStringLiteral("Петрова"));
        QCOMPARE(answers.asked[1].echo, InputBox::Echo::Normal);
    } else {
        QCOMPARE(answers.asked.size(), 1);
    }
}

// Follows a user's password through the page: a user who already has one sees an empty box, a new
// value is committed, and the box is emptied again.
void TestSupervisor::userPasswordBoxNeverShowsThePassword()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петрова");
    u.kodModule = 321.0;
    f.addUsers({u});
    f.open();
    admin::AccessPage page(f.dm());
    auto *box = page.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    QCOMPARE(box->text(), QString());
    // Committing 777 must clear the readable KodModule, accept 777 from then on and refuse the
    // former 321.
    box->setText(QStringLiteral("777"));
    page.commitPassword();
    QCOMPARE(box->text(), QString());
    engine::Table *user = f.table(QStringLiteral("User"));
    QVERIFY(user->fieldByName(QStringLiteral("KodModule")).isNull());
    QVERIFY(admin::loginStillValid(f.dm(), QStringLiteral("777")));
    QVERIFY(!admin::loginStillValid(f.dm(), QStringLiteral("321")));
    // An empty box sets nothing.
    page.commitPassword();
    QVERIFY(admin::loginStillValid(f.dm(), QStringLiteral("777")));
}

void TestSupervisor::emptyPasswordIsNeverSet()
{
    test::AdminFixture f;
    f.addSeller(QStringLiteral("Boss"));
    f.open();
    engine::Table *system = f.table(QStringLiteral("system"));
    // Calls the setter directly, past the dialogs, so the refusal has to come from the setter
    // itself.
    const Status s = admin::SupervisorPassword::set(*system, QString());
    QVERIFY(!s.ok());
    // This status text has no exclamation mark, while the message checked in change() has one;
    // they are two separate texts.
    QCOMPARE(s.error(), QStringLiteral("Пароль не может быть пустым"));
    QVERIFY(system->refresh().ok());
    // The refused call must leave the old password working.
    QVERIFY(admin::SupervisorPassword::matches(*system, QStringLiteral("Boss")));
    QVERIFY(!admin::SupervisorPassword::matches(*system, QString()));
}

QTEST_MAIN(TestSupervisor)
#include "tst_supervisor.moc"
