/*
 * Checks signing in at two levels: the password and access rules on plain account values, and
 * login windows driven by typing and clicks over the fixture's tables. Messages are recorded
 * instead of shown, so a refusal does not block a test. Where pauses or journal times matter the
 * window gets a fixed or hand-moved clock; elsewhere the fixture's wide default rights, 2000 to
 * 2100, let the real time pass. A modal login blocks its caller, so its operator actions are
 * queued before runLogin is called.
 */
#include "adminfixture.h"
#include "modal.h"

#include "admin/adminapi.h"
#include "admin/keyboardindicator.h"
#include "admin/logincheck.h"
#include "admin/loginwindow.h"
#include "admin/userpassword.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "platform/keyboardlayout.h"
#include "platform/passwordhash.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "admin/rules/loginthrottle.h"

using namespace kestrel;
using admin::LoginCheck;

namespace {

// Noon on 15 March 2024 lies inside the default limits of the condition rows (1 January to 31
// December, 8:00 to 20:00), and the boundary rows are placed exactly on it or one step away.
const QDateTime Now(QDate(2024, 3, 15), QTime(12, 0));

struct Shown
{
    ui::MessageKind kind;
    QString title;
    QString text;
};

/// Records every message instead of showing it.
class MessageRecorder
{
public:
    // Installing a handler returns the previous one, which the destructor puts back. The lambda
    // holds `this`, so the recorder must outlive the windows that report to it; tests declare it
    // before their window. It answers true to whatever is asked.
    MessageRecorder()
    {
        m_old =
            ui::setMessageHandler([this](ui::MessageKind k, const QString &t, const QString &x) {
                shown.append({k, t, x});
                return true;
            });
    }
    ~MessageRecorder() { ui::setMessageHandler(m_old); }
    QList<Shown> shown;

private:
    ui::MessageHandler m_old;
};

// Hashed once and kept, so the rows that need a stored hash of "4711" share a single computation.
QString fourSevenHash()
{
    static const QString h = platform::PasswordHash::hash(QStringLiteral("4711"));
    return h;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data".
class TestLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conditions_data();
    void conditions();
    void shortestForm_data();
    void shortestForm();
    void settingAPasswordStoresOnlyItsHash_data();
    void settingAPasswordStoresOnlyItsHash();
    void refusedLoginIsJournalledAndAnswered();
    void pauseAfterThreeRefusals_data();
    void pauseAfterThreeRefusals();
    void repeatedGuessesWaitLonger();
    void pauseHoldsInTheNextLoginWindow();
    void acceptedLoginClosesWithResultOne();
    void exitEndsWithResultZero();
    void startUpLoginReturnsThePassword();
    void changeOfUserKeepsThePreviousUserOnFailure();
    void changeOfUserMovesToTheNewUser();
    void closingCheckRepeatsTheConditions();
    void keyboardIndicatorSwitchesAndFollows();
    void loginWindowLooksRight();
};

// The rows start from an account that lets "123" in and then change the typed text, the stored
// password or a limit, so a differing result points at what was changed.
void TestLogin::conditions_data()
{
    QTest::addColumn<QVariant>("kodModule");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QDate>("dateOpen");
    QTest::addColumn<QDate>("dateClose");
    QTest::addColumn<QTime>("timeOpen");
    QTest::addColumn<QTime>("timeClose");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowed");

    const QVariant n123(123.0);
    const QString all(255, u'1');
    const QDate open(2024, 1, 1), close(2024, 12, 31);
    const QTime from(8, 0), to(20, 0);
    const QString none;

    QTest::newRow("right password")
        << n123 << none << all << open << close << from << to << "123" << true;
    QTest::newRow("wrong password")
        << n123 << none << all << open << close << from << to << "124" << false;
    // "0123" is the number 123 but not its shortest spelling. The typed text has to match that
    // spelling, so equal numeric value is not enough; "123.0" fails the same way.
    QTest::newRow("leading zero refused")
        << n123 << none << all << open << close << from << to << "0123" << false;
    QTest::newRow("trailing decimals refused")
        << n123 << none << all << open << close << from << to << "123.0" << false;
    QTest::newRow("empty password for a number")
        << n123 << none << all << open << close << from << to << "" << false;
    // An empty value has the shortest form "0", so a plain text comparison would let "0" into an
    // account without a password. This row and the blank-text one hold that door shut.
    QTest::newRow("no password at all lets nobody in")
        << QVariant() << none << all << open << close << from << to << "0" << false;
    QTest::newRow("blank text KodModule lets nobody in")
        << QVariant(QString(" ")) << none << all << open << close << from << to << "0" << false;
    QTest::newRow("empty KodModule, empty typed")
        << QVariant() << none << all << open << close << from << to << "" << false;
    QTest::newRow("fraction with point")
        << QVariant(12.5) << none << all << open << close << from << to << "12.5" << true;
    // A decimal comma counts as a point, so "12,5" matches the stored 12.5.
    QTest::newRow("fraction with comma")
        << QVariant(12.5) << none << all << open << close << from << to << "12,5" << true;
    QTest::newRow("hash, right") << QVariant() << fourSevenHash() << all << open << close << from
                                 << to << "4711" << true;
    QTest::newRow("hash, wrong") << QVariant() << fourSevenHash() << all << open << close << from
                                 << to << "4712" << false;
    QTest::newRow("hash, leading zero")
        << QVariant() << fourSevenHash() << all << open << close << from << to << "04711" << false;
    // "123" is right for the readable value, yet a stored hash takes precedence and belongs to
    // "4711", so the old password is refused.
    QTest::newRow("hash wins over a stale readable value")
        << n123 << fourSevenHash() << all << open << close << from << to << "123" << false;
    // The string keeps its 255 characters and just the first becomes 0, which alone is enough to
    // refuse. The next row shows the converse: a lone "1" is enough to allow.
    QTest::newRow("access position 1 is 0")
        << n123 << none << "0" + all.mid(1) << open << close << from << to << "123" << false;
    QTest::newRow("access only position 1")
        << n123 << none << "1" << open << close << from << to << "123" << true;
    QTest::newRow("empty access") << n123 << none << "" << open << close << from << to << "123"
                                  << false;
    // Date_Close is exclusive: closing on 15 March already refuses on that day, while 16 March
    // still allows it. Date_Open is inclusive, so an account opening on 15 March gets in.
    QTest::newRow("Date_Close today")
        << n123 << none << all << open << Now.date() << from << to << "123" << false;
    QTest::newRow("Date_Close tomorrow")
        << n123 << none << all << open << Now.date().addDays(1) << from << to << "123" << true;
    QTest::newRow("Date_Open today")
        << n123 << none << all << Now.date() << close << from << to << "123" << true;
    QTest::newRow("Date_Open tomorrow")
        << n123 << none << all << Now.date().addDays(1) << close << from << to << "123" << false;
    // The two empty dates are not symmetric: no opening date means no lower limit, but no closing
    // date refuses the login.
    QTest::newRow("empty Date_Open")
        << n123 << none << all << QDate() << close << from << to << "123" << true;
    QTest::newRow("empty Date_Close")
        << n123 << none << all << open << QDate() << from << to << "123" << false;
    // Both time limits are inclusive, unlike Date_Close. At 12:00:00 an opening of 12:00:01 and a
    // closing of 11:59:59 refuse, while 12:00 on either side allows.
    QTest::newRow("before Time_Open")
        << n123 << none << all << open << close << QTime(12, 0, 1) << to << "123" << false;
    QTest::newRow("at Time_Open") << n123 << none << all << open << close << QTime(12, 0) << to
                                  << "123" << true;
    QTest::newRow("after Time_Close")
        << n123 << none << all << open << close << from << QTime(11, 59, 59) << "123" << false;
    QTest::newRow("at Time_Close")
        << n123 << none << all << open << close << from << QTime(12, 0) << "123" << true;
    // Empty times follow the empty dates: a missing opening is no limit, a missing closing
    // refuses.
    QTest::newRow("empty Time_Open")
        << n123 << none << all << open << close << QTime() << to << "123" << true;
    QTest::newRow("empty Time_Close")
        << n123 << none << all << open << close << from << QTime() << "123" << false;
}

// The rule takes the account and the moment as plain values, so these rows need no database and do
// not depend on when the test runs.
void TestLogin::conditions()
{
    LoginCheck::Account a;
    QFETCH(QVariant, kodModule);
    QFETCH(QString, hash);
    a.kodModule = kodModule;
    a.kodModuleHash = hash;
    QFETCH(QString, access);
    a.access = access;
    QFETCH(QDate, dateOpen);
    QFETCH(QDate, dateClose);
    QFETCH(QTime, timeOpen);
    QFETCH(QTime, timeClose);
    a.dateOpen = dateOpen;
    a.dateClose = dateClose;
    a.timeOpen = timeOpen;
    a.timeClose = timeClose;
    QFETCH(QString, typed);
    QTEST(LoginCheck::allows(a, typed, Now), "allowed");
}

void TestLogin::shortestForm_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole number") << QVariant(123.0) << "123";
    QTest::newRow("zero") << QVariant(0.0) << "0";
    // Empty gives the same text as zero, so callers must tell a missing password from a real 0
    // before comparing texts.
    QTest::newRow("empty") << QVariant() << "0";
    QTest::newRow("fraction") << QVariant(0.25) << "0.25";
    // Nine digits catch a conversion with Qt's default six significant digits, which would give
    // "9.87654e+08".
    QTest::newRow("large") << QVariant(987654321.0) << "987654321";
    QTest::newRow("negative") << QVariant(-5.0) << "-5";
}

void TestLogin::shortestForm()
{
    QFETCH(QVariant, value);
    QTEST(admin::UserPassword::shortestForm(value), "text");
}

void TestLogin::settingAPasswordStoresOnlyItsHash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("login");   // the password that logs in afterwards
    QTest::addColumn<QString>("refused"); // and one that does not
    QTest::newRow("plain number") << "4711"
                                  << "4711"
                                  << "123";
    // The password is stored as a number, so "0815" becomes 815. Afterwards "815" logs in and the
    // text originally typed does not.
    QTest::newRow("leading zero stored as the number") << "0815"
                                                       << "815"
                                                       << "0815";
    // A password deliberately set to 0 is valid, unlike the "0" typed for an account that has
    // none.
    QTest::newRow("zero") << "0"
                          << "0"
                          << "123";
}

void TestLogin::settingAPasswordStoresOnlyItsHash()
{
    QFETCH(QString, typed);
    QFETCH(QString, login);
    QFETCH(QString, refused);
    test::AdminFixture f;
    test::UserRow legacy;
    legacy.name = QStringLiteral("Иванов");
    legacy.kodModule = 123.0;
    f.addUsers({legacy});
    f.open();
    engine::Table *user = f.table(QStringLiteral("User"));
    // The old readable password must work first; otherwise its refusal after the change would
    // prove nothing.
    QVERIFY(LoginCheck::allows(*user, QStringLiteral("123"), QDateTime::currentDateTime()));

    QVERIFY(admin::UserPassword::set(*user, typed));
    // The readable value has to be cleared along with storing the hash, or the password would
    // still lie in the table as plain text.
    QVERIFY(user->fieldByName(QStringLiteral("KodModule")).isNull());
    const QString stored = user->fieldByName(QStringLiteral("KodModuleHash")).asString();
    QVERIFY(platform::PasswordHash::isHash(stored));
    QVERIFY(stored != login);
    QVERIFY(LoginCheck::allows(*user, login, QDateTime::currentDateTime()));
    // In the rows that refuse "123" this also shows that the previous password stopped working.
    QVERIFY(!LoginCheck::allows(*user, refused, QDateTime::currentDateTime()));
}

void TestLogin::refusedLoginIsJournalledAndAnswered()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    MessageRecorder messages;
    admin::LoginWindow w(f.dm());
    // The journal entry contains the time of the attempt, so the clock is fixed to make its whole
    // text comparable.
    w.setClock([] { return Now; });
    w.show();
    auto *password = w.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    QVERIFY(password);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(password, QStringLiteral("56"));
    w.findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();

    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].kind, ui::MessageKind::Info);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Предупреждение!"));
    QCOMPARE(messages.shown[0].text,
             QStringLiteral("Доступ заблокирован - обратитесь к администратору!"));
    // The entry combines the window's clock with the name of the user row that is current, here
    // the only one.
    QCOMPARE(f.journal(),
             QStringList{QStringLiteral("Попытка входа в систему:{15.03.2024 12:00:00}[Петров]")});
    // A refusal leaves the window open with result 0 and returns the focus to the password box,
    // ready for another try.
    QVERIFY(w.isVisible());
    QCOMPARE(w.loginResult(), 0);
    QCOMPARE(w.focusWidget(), password);
}

// From the third refusal the pause doubles: 2, 4, 8 and so on to 32 s at seven. Eight would give
// 64 and is cut to 60. A hundred checks that the limit still holds where plain doubling would
// overflow an integer.
void TestLogin::pauseAfterThreeRefusals_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("pause");
    QTest::newRow("two") << 2 << 0;
    QTest::newRow("three") << 3 << 2;
    QTest::newRow("four") << 4 << 4;
    QTest::newRow("five") << 5 << 8;
    QTest::newRow("seven") << 7 << 32;
    QTest::newRow("eight") << 8 << 60;
    QTest::newRow("hundred") << 100 << 60;
}

void TestLogin::pauseAfterThreeRefusals()
{
    QFETCH(int, failures);
    QTEST(admin::LoginThrottle::pauseAfter(failures), "pause");
}

void TestLogin::repeatedGuessesWaitLonger()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    MessageRecorder messages;
    admin::LoginWindow w(f.dm());
    QDateTime now = Now;
    // The clock reads `now` by reference, so moving the variable moves the window's time and the
    // pauses need no real waiting.
    w.setClock([&now] { return now; });
    w.show();
    auto *password = w.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    // Returns the latest message, which is an older one when the attempt itself produced none.
    auto attempt = [&](const QString &typed) {
        password->setText(typed);
        w.findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
        return messages.shown.isEmpty() ? QString() : messages.shown.last().text;
    };
    const QString refused = QStringLiteral("Доступ заблокирован - обратитесь к администратору!");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(attempt("1"), refused);
    // The fourth attempt, a second later, comes before its pause of 2 s: even the right
    // password is not checked then.
    now = now.addSecs(1);
    // At 12:00:01 one of the two seconds is left, and the message names that remainder.
    QCOMPARE(attempt("55"), admin::LoginThrottle::waitText(1));
    QCOMPARE(w.loginResult(), 0);
    // At 12:00:02 the pause is over and the wrong "2" is really checked. It is the fourth counted
    // refusal, giving 4 s; had the attempt made during the pause counted too, it would be the
    // fifth and give 8 s.
    now = now.addSecs(1);
    QCOMPARE(attempt("2"), refused);
    // Now 4 s.
    now = now.addSecs(3);
    // The new pause runs from 12:00:02 to 12:00:06, so at 12:00:05 one second remains.
    QCOMPARE(attempt("55"), admin::LoginThrottle::waitText(1));
    now = now.addSecs(1);
    // Three refusals, a wait, a fourth refusal and another wait make six.
    QCOMPARE(messages.shown.size(), 6);
    // Every attempt is journalled, those refused for waiting too.
    QCOMPARE(f.journal().size(), 6);
    // An accepted login shows no message, so `attempt` would return the previous text here; the
    // result and the unchanged message count are checked instead.
    password->setText(QStringLiteral("55"));
    w.findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
    QCOMPARE(w.loginResult(), 1);
    QCOMPARE(messages.shown.size(), 6);
}

void TestLogin::pauseHoldsInTheNextLoginWindow()
{
    // The refusals are kept with the users: a login window opened afterwards (the program
    // started again) makes the same user wait, and lets him in once the pause is over.
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    MessageRecorder messages;
    QDateTime now = Now;
    // Takes the window as a parameter because the same steps run on three windows that share one
    // recorder and one clock.
    auto attempt = [&](admin::LoginWindow &w, const QString &typed) {
        w.findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(typed);
        w.findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
        return messages.shown.isEmpty() ? QString() : messages.shown.last().text;
    };
    {
        // The inner block destroys this window before the next is built, so the refusals cannot
        // survive in a window object.
        admin::LoginWindow first(f.dm());
        first.setClock([&now] { return now; });
        first.show();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(attempt(first, "1"), LoginCheck::refusalText());
    }
    admin::LoginWindow next(f.dm());
    next.setClock([&now] { return now; });
    next.show();
    now = now.addSecs(1);
    // The new window has seen no refusal itself, yet it answers with the one second left of the 2
    // s earned in the first.
    QCOMPARE(attempt(next, "55"), admin::LoginThrottle::waitText(1));
    QCOMPARE(next.loginResult(), 0);
    now = now.addSecs(1);
    // Emptied so that an empty string from `attempt` means this login raised no message.
    messages.shown.clear();
    QCOMPARE(attempt(next, "55"), QString());
    QCOMPARE(next.loginResult(), 1);
    // The success cleared the count: one mistake afterwards is free again.
    admin::LoginWindow after(f.dm());
    after.setClock([&now] { return now; });
    after.show();
    // Time stands still from here on. If the three earlier refusals still counted, this mistake
    // would be the fourth and the right password after it would have to wait 4 s; it is accepted
    // at once.
    QCOMPARE(attempt(after, "1"), LoginCheck::refusalText());
    messages.shown.clear();
    QCOMPARE(attempt(after, "55"), QString());
    QCOMPARE(after.loginResult(), 1);
}

// No clock is set: the fixture's default dates and times admit the user at the real time. An
// accepted login leaves the journal empty, since the window itself records just refusals.
void TestLogin::acceptedLoginClosesWithResultOne()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    MessageRecorder messages;
    admin::LoginWindow w(f.dm());
    w.show();
    auto *password = w.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    QTest::keyClicks(password, QStringLiteral("55"));
    QTest::keyClick(password, Qt::Key_Return); // Enter in the box is "ОК"
    QCOMPARE(w.loginResult(), 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(messages.shown.size(), 0);
    QCOMPARE(f.journal(), QStringList());

    // Shown again, the window starts over.
    w.show();
    // A window that is reused must not carry over the accepted result or the typed password to the
    // next operator.
    QCOMPARE(w.loginResult(), 0);
    QCOMPARE(password->text(), QString());
}

// The right password is in the box, so a result of 0 shows that leaving by the exit button does
// not check it, and nothing is journalled.
void TestLogin::exitEndsWithResultZero()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    admin::LoginWindow w(f.dm());
    w.show();
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("EditPassword")),
                     QStringLiteral("55"));
    w.findChild<QPushButton *>(QStringLiteral("ButtonExit"))->click();
    QCOMPARE(w.loginResult(), 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.journal(), QStringList());
}

namespace {
// Call this before runLogin: it only starts a timer, which fires inside the modal loop once the
// window is visible.
void whenLoginShown(std::function<void(admin::LoginWindow *)> work)
{
    test::whenModal<admin::LoginWindow>(std::move(work));
}

// The box is cleared first because typing adds to what a refused attempt may have left there. The
// click may close the window, so `w` is not used after it.
void type(admin::LoginWindow *w, const QString &text, const char *button)
{
    auto *password = w->findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    password->clear();
    QTest::keyClicks(password, text);
    w->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}
} // namespace

void TestLogin::startUpLoginReturnsThePassword()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    MessageRecorder messages;
    // Both attempts run in one callback. The recorder answers the refusal at once, so no message
    // box comes between them.
    whenLoginShown([](admin::LoginWindow *w) {
        type(w, QStringLiteral("1"), "ButtonOK");  // refused, the window stays
        type(w, QStringLiteral("55"), "ButtonOK"); // accepted
    });
    QString typed;
    // The password handed back is the accepted "55", not the refused "1" typed before it.
    QVERIFY(admin::runLogin(f.dm(), nullptr, admin::LoginMode::StartUp, &typed));
    QCOMPARE(typed, QStringLiteral("55"));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(f.journal().size(), 1); // the refused attempt; entry texts are the caller's
}

void TestLogin::changeOfUserKeepsThePreviousUserOnFailure()
{
    test::AdminFixture f;
    test::UserRow a, b;
    a.name = QStringLiteral("Петров");
    a.kodModule = 55.0;
    b.name = QStringLiteral("Сидоров");
    b.kodModule = 77.0;
    const QList<qint64> kods = f.addUsers({a, b});
    f.open();
    engine::Table *user = f.table(QStringLiteral("User"));
    // Makes Петров the current user, the one a failed change must come back to.
    QVERIFY(user->locate(QStringLiteral("Kod"), kods[0]));
    MessageRecorder messages;
    qint64 tag = -1;
    whenLoginShown([&](admin::LoginWindow *w) {
        // The tag holds the code of the user who was current when the window opened; it is copied
        // out here and compared after the window has closed.
        tag = w->tag();
        // Choosing a name moves the cursor of the shared user table itself, so by the time the
        // login fails the table already stands on Сидоров and has to be moved back.
        user->locate(QStringLiteral("Kod"), kods[1]); // the operator picks Сидоров
        type(w, QStringLiteral("55"), "ButtonOK");    // Петров's password: refused
        type(w, QString(), "ButtonExit");
    });
    // Filled in beforehand to show that a failed change leaves the caller's password as it was.
    QString typed = QStringLiteral("55");
    QVERIFY(!admin::runLogin(f.dm(), nullptr, admin::LoginMode::ChangeUser, &typed));
    QCOMPARE(tag, kods[0]);
    QCOMPARE(typed, QStringLiteral("55"));
    QCOMPARE(user->fieldByName(QStringLiteral("Kod")).asInteger(), kods[0]);
    QCOMPARE(f.dm().workSession().userName(), QStringLiteral("Петров"));
    QCOMPARE(f.journal().size(), 1);
    // The journal names the user whose login was tried, not the one who stayed signed in.
    QVERIFY(f.journal().first().endsWith(QStringLiteral("}[Сидоров]")));
}

void TestLogin::changeOfUserMovesToTheNewUser()
{
    test::AdminFixture f;
    test::UserRow a, b;
    a.name = QStringLiteral("Петров");
    a.kodModule = 55.0;
    b.name = QStringLiteral("Сидоров");
    b.kodModule = 77.0;
    const QList<qint64> kods = f.addUsers({a, b});
    f.open();
    engine::Table *user = f.table(QStringLiteral("User"));
    // The counterpart of the failed change: with Сидоров's own password the cursor stays on the
    // chosen row and the work session takes that user's name.
    whenLoginShown([&](admin::LoginWindow *w) {
        user->locate(QStringLiteral("Kod"), kods[1]);
        type(w, QStringLiteral("77"), "ButtonOK");
    });
    QString typed;
    QVERIFY(admin::runLogin(f.dm(), nullptr, admin::LoginMode::ChangeUser, &typed));
    QCOMPARE(typed, QStringLiteral("77"));
    QCOMPARE(f.dm().workSession().userName(), QStringLiteral("Сидоров"));
}

void TestLogin::closingCheckRepeatsTheConditions()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    u.kodModule = 55.0;
    f.addUsers({u});
    f.open();
    // The check takes the password kept since login and tests it against the user row as it is
    // now, without a window.
    QVERIFY(admin::loginStillValid(f.dm(), QStringLiteral("55")));
    QVERIFY(!admin::loginStillValid(f.dm(), QStringLiteral("56")));
    // Rights taken away while the user works end the session at the closing check.
    engine::Table *user = f.table(QStringLiteral("User"));
    QVERIFY(user->edit());
    // A 0 in the first position withdraws access, so the check fails although the password "55"
    // has not changed.
    QVERIFY(user->fieldByName(QStringLiteral("XFile")).setValue(QStringLiteral("0")));
    QVERIFY(user->post());
    QVERIFY(!admin::loginStillValid(f.dm(), QStringLiteral("55")));
}

void TestLogin::keyboardIndicatorSwitchesAndFollows()
{
    using platform::KeyboardLayout;
    admin::KeyboardIndicator k;
    k.setClickSwitches(true);
    // Until the layout is first read the label holds its starting text, with a leading space and a
    // shorter tip than the ones set later.
    QCOMPARE(k.text(), QStringLiteral(" RU"));
    QCOMPARE(k.toolTip(), QStringLiteral("Русский"));
    QCOMPARE(k.timer()->interval(), 1000);
    QVERIFY(k.timer()->isActive());

    // The layout is shared by the whole process and a click toggles it, so the test sets a known
    // start before clicking.
    QVERIFY(KeyboardLayout::set(KeyboardLayout::russian));
    QTest::mouseClick(&k, Qt::LeftButton);
    QCOMPARE(KeyboardLayout::current(), KeyboardLayout::english);
    QCOMPARE(k.text(), QStringLiteral("EN"));
    QCOMPARE(k.toolTip(), QStringLiteral("Английский язык"));
    QVERIFY(k.styleSheet().contains(QStringLiteral("red")));

    QTest::mouseClick(&k, Qt::LeftButton);
    QCOMPARE(KeyboardLayout::current(), KeyboardLayout::russian);
    QCOMPARE(k.text(), QStringLiteral("RU"));
    QCOMPARE(k.toolTip(), QStringLiteral("Русский язык"));
    QVERIFY(k.styleSheet().contains(QStringLiteral("green")));

    // A change made elsewhere shows at the next tick.
    QVERIFY(KeyboardLayout::set(KeyboardLayout::english));
    // Waits with the event loop running, so the one-second timer can fire; the default limit of
    // five seconds leaves room for several ticks.
    QTRY_COMPARE(k.text(), QStringLiteral("EN"));
    QCOMPARE(k.toolTip(), QStringLiteral("Английский язык"));

    // Without click switching (the supervisor window) a click changes nothing.
    admin::KeyboardIndicator passive;
    // English is still set from the step above, so a click that switched would show up as Russian.
    QTest::mouseClick(&passive, Qt::LeftButton);
    QCOMPARE(KeyboardLayout::current(), KeyboardLayout::english);
}

void TestLogin::loginWindowLooksRight()
{
    test::AdminFixture f;
    test::UserRow a, b, c;
    a.name = QStringLiteral("Администратор");
    b.name = QStringLiteral("Петрова Анна");
    c.name = QStringLiteral("Сидоров Иван");
    // These users have no password, which is enough here because nobody logs in.
    f.addUsers({a, b, c});
    f.open();
    admin::LoginWindow w(f.dm());
    QCOMPARE(w.windowTitle(), QStringLiteral("Выберите имя и введите пароль"));
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Without a close button in its title bar, the window is left through its own buttons.
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    auto *grid = w.findChild<ui::DBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    // A single column keeps the list to operator names, with no password or access fields on view.
    QCOMPARE(grid->model()->columnCount(), 1);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Оператор"));
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    w.show();
    // Text in the box lets the picture show how a typed password is masked.
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("EditPassword")),
                     QStringLiteral("123"));
    // Lets pending layout and paint events finish before the window is grabbed.
    QCoreApplication::processEvents();
#ifdef KESTREL_SCREENSHOT_DIR
    QVERIFY(w.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/admin-login.png")));
#endif
}

// Creates the QApplication that widgets need and runs the slots. The moc include below is required
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
