/*
 * Shows the users beside a password box and turns each attempt into a login result. `ok` asks the
 * throttle whether the attempt may be checked yet, passes the current `User` row and the typed
 * text to `LoginCheck`, and records the outcome in the store. Only success closes the window from
 * there; a refusal is journalled, shown, and leaves the operator in the password box. `m_result`
 * carries the answer to the caller and is set before the dialog finishes. Each showing starts
 * again from 0 with an empty box.
 */
#include "loginwindow.h"

#include "keyboardindicator.h"
#include "logincheck.h"
#include "rules/loginthrottle.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::admin {

// The customised window flags leave a title without the usual close button, so the ways out are
// "ОК", "Выход" and the Esc key. The clock starts as the system time and can be replaced through
// `setClock` before an attempt.
LoginWindow::LoginWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_dm(dm)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("FormPassword"));
    setWindowTitle(QStringLiteral("Выберите имя и введите пароль"));
    setModal(true);

    auto *title = new QLabel(QStringLiteral("Система контроля и ограничения доступа"), this);
    title->setObjectName(QStringLiteral("LabelTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: teal; padding: 6px;"));

    auto *userLabel = new QLabel(QStringLiteral("Пользователь"), this);
    userLabel->setObjectName(QStringLiteral("Label1"));
    m_grid = new ui::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid and the name label below use the same source of the `User` view, the view whose
    // current row `ok` checks. Giving one of them another source would let the window show one
    // user and check another.
    m_grid->setDataSource(dm.sourceOf(names::view::User));
    m_grid->addColumn(names::field::User::Name, QStringLiteral("Оператор"), 28);
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    userLabel->setBuddy(m_grid);

    auto *nameLabel = new QLabel(QStringLiteral("Имя :"), this);
    nameLabel->setObjectName(QStringLiteral("Label2"));
    auto *name = new ui::DBLabel(this);
    name->setObjectName(QStringLiteral("DBTextName"));
    name->setDataSource(dm.sourceOf(names::view::User));
    name->setField(names::field::User::Name);
    QFont nf = name->font();
    nf.setBold(true);
    name->setFont(nf);

    auto *passwordLabel = new QLabel(QStringLiteral("Пароль :"), this);
    passwordLabel->setObjectName(QStringLiteral("Label3"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    passwordLabel->setBuddy(m_password);

    m_keyboard = new KeyboardIndicator(this);
    m_keyboard->setClickSwitches(true);

    m_ok = new QPushButton(QStringLiteral("ОК"), this);
    m_ok->setObjectName(QStringLiteral("ButtonOK"));
    m_exit = new QPushButton(QStringLiteral("Выход"), this);
    m_exit->setObjectName(QStringLiteral("ButtonExit"));
    for (QPushButton *b : {m_ok, m_exit}) {
        // Enter in the password box already runs `ok` through `returnPressed`. With auto-default
        // left on, the dialog would also click a button on the same key press, and one wrong
        // password could count as two refusals.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    auto *fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(name, 0, 1, 1, 2);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    fields->addWidget(m_keyboard, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);

    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(buttons);

    auto *left = new QVBoxLayout;
    left->addWidget(userLabel);
    left->addWidget(m_grid);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(frame);
    layout->addLayout(body);
    resize(520, 300);

    connect(m_grid, &ui::DBGrid::rowActivated, this, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginWindow::ok);
    connect(m_ok, &QPushButton::clicked, this, &LoginWindow::ok);
    connect(m_exit, &QPushButton::clicked, this, &LoginWindow::exit);
}

QString LoginWindow::password() const
{
    // The text stays in the box after a successful login and is cleared at the next showing, so a
    // caller can still read it once the window has closed.
    return m_password->text();
}

void LoginWindow::showEvent(QShowEvent *event)
{
    // The window object can be shown again, so the earlier answer and password must go first;
    // otherwise closing by other means could leave an old 1 behind.
    m_result = 0;
    m_password->clear();
    // Brings the indicator up to date at once instead of leaving an old layout visible until the
    // timer's next tick.
    m_keyboard->follow();
    QDialog::showEvent(event);
}

void LoginWindow::ok()
{
    engine::Table *user = m_dm.table(names::view::User);
    // One moment serves the pause, the date and hour checks, the stored refusal and the journal,
    // so they cannot disagree within one attempt.
    const QDateTime now = m_clock();
    const QString who = m_dm.workSession().userName();
    // Without the view or its connection there is nowhere to read the count from, so the attempt
    // is refused unchecked. This must come before `user` is dereferenced for the throttle.
    if (!user || !user->connection()) {
        m_dm.journalSingle(LoginCheck::attemptText(now, who));
        ui::showInfo(this, LoginCheck::refusalText(), LoginCheck::refusalTitle());
        return;
    }
    // The refusals are counted in the users' store: a restart or another workstation gives
    // no fresh guesses.
    LoginThrottle throttle(*user->connection());
    // Every attempt is journalled, also one that comes before its pause is over; that one
    // is not even checked. Nor is one whose pause the store cannot tell.
    const Result<int> wait = throttle.secondsToWait(who, now);
    // A failed read of the count blocks the attempt just as a running pause does. The order of the
    // test matters, since `*wait` holds a value only on success.
    if (!wait || *wait > 0) {
        m_dm.journalSingle(LoginCheck::attemptText(now, who));
        if (wait)
            ui::showInfo(this, LoginThrottle::waitText(*wait), LoginCheck::refusalTitle());
        else
            ui::showError(this, wait.error());
        m_password->setFocus();
        return;
    }
    if (LoginCheck::allows(*user, m_password->text(), now)) {
        // A count the store failed to clear only makes a later mistake wait sooner; the
        // operator is let in all the same.
        (void)throttle.accepted(who);
        // Set before `done`, which ends the dialog and lets the caller go on to read the result.
        m_result = 1;
        done(QDialog::Accepted);
        return;
    }
    // Counted before the message opens, because the message holds up this method until it is
    // closed. As the pause runs from `now`, the time spent reading the message counts towards it.
    // A store error is kept and shown after the refusal itself.
    const Status counted = throttle.refused(who, now);
    m_dm.journalSingle(LoginCheck::attemptText(now, who));
    ui::showInfo(this, LoginCheck::refusalText(), LoginCheck::refusalTitle());
    if (!counted)
        ui::showError(this, counted.error());
    m_password->setFocus();
}

void LoginWindow::exit()
{
    m_result = 0;
    done(QDialog::Rejected);
}

void LoginWindow::reject()
{
    // Esc arrives here in a `QDialog`; going through `exit` makes it give the same result as the
    // button. `exit` calls `done` rather than `reject`, which would call back into this method
    // without end.
    exit();
}

} // namespace kestrel::admin
