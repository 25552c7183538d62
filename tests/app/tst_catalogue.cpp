/*
 * Exercises the catalogue and splash windows on an installation that init() builds anew before
 * each test and data row, with two catalogue rows and an admin password. The tests find controls
 * by object name, click them, and then read the window's getters, its table or the stored
 * settings. Modal input is replaced by a scripted password prompt, a factory for the utility
 * dialog and a message handler that records texts and answers no; one test lets the real password
 * box open and answers it from a timer. Forms are local to a test, so they are gone before
 * cleanup() drops the installation.
 */
#include "installation.h"

#include "../support/verifyok.h"
#include "app/cataloguewindow.h"
#include "app/splashwindow.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace kestrel;

namespace {

// Answers the password box with the next text of a list (an empty optional: cancel) and
// remembers what the box offered.
struct PromptScript
{
    // Each prompt takes the first entry away. Once the list is empty, further prompts count as
    // cancelled, so an unexpected one cannot block a test.
    QList<std::optional<QString>> answers;
    // The text the answer argument held on entry, before the script overwrites it.
    QStringList offered;
    QStringList titles;
    QStringList prompts;

    // The returned function points back at this object, so the script must outlive the form that
    // calls it; the tests declare the script before the form for that reason.
    app::CatalogueWindow::PasswordPrompt prompt()
    {
        return [this](QWidget *, const QString &title, const QString &text, QString &answer) {
            titles << title;
            prompts << text;
            offered << answer;
            const std::optional<QString> next =
                answers.isEmpty() ? std::nullopt : answers.takeFirst();
            // A cancel leaves the caller's text as it was. An empty string is a real answer: it is
            // written and true is returned.
            if (!next)
                return false;
            answer = *next;
            return true;
        };
    }
};

QPushButton *button(QWidget &w, const char *name)
{
    return w.findChild<QPushButton *>(QString::fromLatin1(name));
}

QCheckBox *box(QWidget &w, const char *name)
{
    return w.findChild<QCheckBox *>(QString::fromLatin1(name));
}

// Reads the setting from the store and not through a window, so a test can tell what was saved
// from what is merely shown. A missing key gives a marker text that differs from an empty value.
QString storedEdit1()
{
    auto key =
        platform::SettingsStore::instance().openKey(app::CatalogueWindow::registryKey(), false);
    return key.isValid() ? key.readString(QStringLiteral("Edit1")) : QStringLiteral("<no key>");
}

// QVERIFY returns from this helper only: after a failed save the calling test is marked as failed
// but runs on.
void saveShot(QWidget &w, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name));
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void controlsHaveTheirNamesAndCaptions_data();
    void controlsHaveTheirNamesAndCaptions();
    void opensOnTheFirstRow();
    void chooseSetsCaptionTagAndFlag();
    void emptyCatalogueGivesAnEmptyWorkingDirectory();
    void detailsAreBehindThePassword_data();
    void detailsAreBehindThePassword();
    void wrongAnswerIsOfferedAgain();
    void passwordIsAskedWithAMaskedInputBox();
    void detailsStayDisabledForAPicker();
    void tableUtilityRestoresTheCurrentDirectory_data();
    void tableUtilityRestoresTheCurrentDirectory();
    void packBoxFollowsTheRegenerationBox();
    void referencePathIsCreatedWhenMissing();
    void referencePathIsLoadedWhenStored();
    void applyChangesThePathForThisRunOnly();
    void titleClickMenuHasThreeDisabledItems();
    void navigatorHasNoDelete();
    void splash();
    void screenshots();

private:
    std::unique_ptr<test::Installation> m_inst;
    ui::MessageHandler m_previous;
    QStringList m_messages;
};

void TestCatalogue::init()
{
    m_inst = std::make_unique<test::Installation>();
    // The second path has two spaces on either side, which lets the tests see where a path is
    // passed on as stored and where it is trimmed.
    m_inst->createCatalogue(
        {{QStringLiteral("Магазин на Садовой"), QStringLiteral("C:\\Dazud.Db\\Sklad1")},
         {QStringLiteral("Склад оптовый"), QStringLiteral("  C:\\Dazud.Db\\Sklad2  ")}});
    m_inst->setAdminPassword(test::Installation::adminPassword());
    // QtTest runs all tests on one object, so texts recorded by the previous test would still be
    // here.
    m_messages.clear();
    m_previous =
        ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &text) {
            m_messages << text;
            return false;
        });
}

void TestCatalogue::cleanup()
{
    // QtTest calls cleanup() after a failed test too, so the handler, which points at this object,
    // does not stay installed.
    ui::setMessageHandler(m_previous);
    m_inst.reset();
}

void TestCatalogue::controlsHaveTheirNamesAndCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // An empty hint is checked as well: such a control must have no tooltip.
    QTest::addColumn<QString>("hint");
    QTest::newRow("Button1") << "Button1"
                             << "В Ы Б О Р"
                             << "";
    QTest::newRow("Button2") << "Button2"
                             << "Подробнее  >>"
                             << "";
    QTest::newRow("Button3") << "Button3"
                             << "Применить"
                             << "Выбор из таблицы директории со справочниками";
    QTest::newRow("ButtonReg") << "ButtonReg"
                               << "Сохранить путь к справочникам"
                               << "";
    QTest::newRow("Button4") << "Button4"
                             << "Работа с БД"
                             << "";
    QTest::newRow("reports box") << "CheckBoxReports"
                                 << "Открыть режим \"ОТЧЕТЫ\" для регламента"
                                 << "Рекомендовано!";
    QTest::newRow("CheckBoxRegIdx") << "CheckBoxRegIdx"
                                    << "Регенерация индексов (монопольный режим)"
                                    << "Рекомендовано!";
    QTest::newRow("pack box") << "CheckBoxPack"
                              << "Упаковка таблиц БД (монопольный режим)"
                              << "Рекомендовано!";
    QTest::newRow("Label1") << "Label1"
                            << "Выбор базы данных (БД) :"
                            << "";
    QTest::newRow("Label2") << "Label2"
                            << "Путь к БД :"
                            << "";
    QTest::newRow("Label3") << "Label3"
                            << "Путь к справочникам :"
                            << "";
}

void TestCatalogue::controlsHaveTheirNamesAndCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    app::CatalogueWindow form;
    QWidget *w = form.findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // QAbstractButton covers push buttons and check boxes alike. A widget of another kind leaves
    // the text empty and fails the comparison, since no row expects an empty text.
    QString shown;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        shown = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
        shown = l->text();
    QCOMPARE(shown, text);
    QCOMPARE(w->toolTip(), hint);
    // The form has had no setStartupChoice(true) yet, and without it the check boxes stay
    // disabled.
    if (auto *c = qobject_cast<QCheckBox *>(w))
        QVERIFY(!c->isEnabled());
}

void TestCatalogue::opensOnTheFirstRow()
{
    app::CatalogueWindow form;
    QCOMPARE(form.objectName(), QStringLiteral("FormBD"));
    QVERIFY(form.openCatalogue());
    // The title carries the path of the current row, while currentName() gives its name.
    QCOMPARE(form.windowTitle(), QStringLiteral("C:\\Dazud.Db\\Sklad1"));
    QCOMPARE(form.currentName(), QStringLiteral("Магазин на Садовой"));
    QCOMPARE(form.height(), app::CatalogueWindow::CollapsedHeight);
    // The default button of a dialog answers the Enter key, so Enter chooses the row.
    QVERIFY(button(form, "Button1")->isDefault());
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QVERIFY(edit->isReadOnly());
}

void TestCatalogue::chooseSetsCaptionTagAndFlag()
{
    app::CatalogueWindow form;
    QVERIFY(form.openCatalogue());
    // Next, prior, next ends on the second row, so the values checked after the choice cannot come
    // from the row the window opened on.
    form.findChild<QToolButton *>(QStringLiteral("ButtonNext"))->click();
    QCOMPARE(form.currentName(), QStringLiteral("Склад оптовый"));
    form.findChild<QToolButton *>(QStringLiteral("ButtonPrior"))->click();
    QCOMPARE(form.currentName(), QStringLiteral("Магазин на Садовой"));
    form.findChild<QToolButton *>(QStringLiteral("ButtonNext"))->click();
    // Moving between rows leaves the flag at 0; it is the click on Button1 that sets it.
    QCOMPARE(form.confirmationFlag(), 0);
    button(form, "Button1")->click();
    QCOMPARE(form.confirmationFlag(), 1);
    QCOMPARE(form.tag(), 2);
    // The working directory keeps the spaces stored in the catalogue; compare the trimmed
    // reference path in applyChangesThePathForThisRunOnly().
    QCOMPARE(form.workingDirectory(), QStringLiteral("  C:\\Dazud.Db\\Sklad2  "));
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestCatalogue::emptyCatalogueGivesAnEmptyWorkingDirectory()
{
    // Replaces the two rows from init(). Choosing still works with no row: the flag becomes 1 as
    // usual, but the path is empty and the tag 0, so the flag alone does not tell a caller that
    // there is a directory.
    m_inst->createCatalogue({});
    app::CatalogueWindow form;
    QVERIFY(form.openCatalogue());
    QCOMPARE(form.currentName(), QString());
    button(form, "Button1")->click();
    QCOMPARE(form.confirmationFlag(), 1);
    QCOMPARE(form.workingDirectory(), QString());
    QCOMPARE(form.tag(), 0);
}

void TestCatalogue::detailsAreBehindThePassword_data()
{
    QTest::addColumn<QList<std::optional<QString>>>("answers");
    QTest::addColumn<bool>("storeHash");
    QTest::addColumn<bool>("expanded");
    using A = QList<std::optional<QString>>;
    QTest::newRow("right password") << A{QStringLiteral("dovn37")} << true << true;
    QTest::newRow("wrong password") << A{QStringLiteral("dovn38")} << true << false;
    QTest::newRow("other letter case") << A{QStringLiteral("DOVN37")} << true << false;
    // An empty string stands for a box confirmed without text, while nullopt in the next row is a
    // cancel. Both leave the details closed.
    QTest::newRow("empty answer") << A{QString()} << true << false;
    QTest::newRow("cancelled") << A{std::nullopt} << true << false;
    // With the stored key deleted, even the answer that is right in the first row is refused.
    QTest::newRow("no password installed") << A{QStringLiteral("dovn37")} << false << false;
}

void TestCatalogue::detailsAreBehindThePassword()
{
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(bool, storeHash);
    QFETCH(bool, expanded);
    // init() has already stored the password, so this row has to take it away before the form is
    // used.
    if (!storeHash)
        platform::SettingsStore::instance().deleteKey(app::CatalogueWindow::adminHashKey());
    PromptScript script;
    script.answers = answers;
    app::CatalogueWindow form;
    form.setPasswordPrompt(script.prompt());
    QVERIFY(form.openCatalogue());
    // Button2 is disabled until this call, and click() does nothing on a disabled button, so
    // without it no prompt would appear.
    form.setStartupChoice(true);
    button(form, "Button2")->click();
    // Comparing the whole list also proves that exactly one prompt came up, even in the row with
    // no stored password.
    QCOMPARE(script.titles, QStringList{QStringLiteral("Контроль")});
    QCOMPARE(script.prompts, QStringList{QStringLiteral("Введите пароль")});
    QCOMPARE(form.isExpanded(), expanded);
    QCOMPARE(form.height(), expanded ? 370 : 221);
    QCOMPARE(button(form, "Button2")->text(),
             expanded ? QStringLiteral("<< Сокращенно") : QStringLiteral("Подробнее  >>"));
    if (!expanded)
        return;
    // Collapsing asks for the password too. With the script used up, the prompt would count as
    // cancelled and the window would stay at 370.
    script.answers = {QStringLiteral("dovn37")};
    button(form, "Button2")->click();
    QCOMPARE(form.height(), 221);
    QCOMPARE(button(form, "Button2")->text(), QStringLiteral("Подробнее  >>"));
}

void TestCatalogue::wrongAnswerIsOfferedAgain()
{
    PromptScript script;
    script.answers = {QStringLiteral("dovn"), QStringLiteral("dovn37"), std::nullopt};
    app::CatalogueWindow form;
    form.setPasswordPrompt(script.prompt());
    form.setStartupChoice(true);
    for (int i = 0; i < 3; ++i)
        button(form, "Button2")->click();
    // Click by click: the first box is empty and gets a wrong answer, the second offers that
    // answer again and gets the right one, and the third is empty because a right answer is not
    // kept.
    QCOMPARE(script.offered, (QStringList{QString(), QStringLiteral("dovn"), QString()}));
    // The third prompt was cancelled while the window was open, and that leaves it open.
    QVERIFY(form.isExpanded());
}

void TestCatalogue::passwordIsAskedWithAMaskedInputBox()
{
    app::CatalogueWindow form;
    form.setStartupChoice(true);
    form.show();
    QString title, label;
    // Starts as Normal, so the later check for Password can pass only if the timer callback read
    // the mode from a dialog.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // click() blocks in the dialog's own event loop, so the answer has to be queued beforehand; it
    // then runs inside that loop.
    QTimer::singleShot(0, &form, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Without an input dialog the title stays empty, and the comparison after the click fails.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        label = dialog->labelText();
        echo = dialog->textEchoMode();
        dialog->setTextValue(QStringLiteral("dovn37"));
        dialog->accept();
    });
    button(form, "Button2")->click();
    QCOMPARE(title, QStringLiteral("Контроль"));
    QCOMPARE(label, QStringLiteral("Введите пароль"));
    QCOMPARE(echo, QLineEdit::Password);
    QVERIFY(form.isExpanded());
}

void TestCatalogue::detailsStayDisabledForAPicker()
{
    app::CatalogueWindow form;
    QVERIFY(!button(form, "Button2")->isEnabled());
    form.setStartupChoice(true);
    QVERIFY(button(form, "Button2")->isEnabled());
    QVERIFY(box(form, "CheckBoxReports")->isEnabled());
    QVERIFY(box(form, "CheckBoxRegIdx")->isEnabled());
    // The startup choice alone is not enough for this box: it also needs CheckBoxRegIdx to be
    // checked.
    QVERIFY(!box(form, "CheckBoxPack")->isEnabled());
    // Switching the startup choice off again must disable everything it enabled, not just leave a
    // new form disabled.
    form.setStartupChoice(false);
    for (const char *name : {"CheckBoxReports", "CheckBoxRegIdx", "CheckBoxPack"})
        QVERIFY2(!box(form, name)->isEnabled(), name);
    QVERIFY(!button(form, "Button2")->isEnabled());
}

void TestCatalogue::tableUtilityRestoresTheCurrentDirectory_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("right password") << "dovn37" << true;
    // Differs from the right answer in the case of one letter, and the factory must then not be
    // called at all.
    QTest::newRow("wrong password") << "Dovn37" << false;
}

void TestCatalogue::tableUtilityRestoresTheCurrentDirectory()
{
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    PromptScript script;
    script.answers = {answer};
    app::CatalogueWindow form;
    form.setPasswordPrompt(script.prompt());
    bool created = false;
    // A QPointer becomes null when its dialog is destroyed, which shows that the form deletes the
    // utility before click() returns. With a wrong password it is null from the start.
    QPointer<QDialog> utility;
    form.setUtilityFactory([&](QWidget *parent) {
        created = true;
        auto *d = new QDialog(parent);
        utility = d;
        // Runs inside the dialog's event loop, moves the process to another directory and closes
        // the dialog, so that the form has a change to undo. With the dialog as context, the
        // callback is dropped if the dialog goes first.
        QTimer::singleShot(0, d, [d, this] {
            QDir::setCurrent(m_inst->root());
            d->reject();
        });
        return d;
    });
    const QString before = QDir::currentPath();
    // Unlike Button2, this button works without setStartupChoice(true).
    button(form, "Button4")->click();
    QCOMPARE(created, opened);
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(!utility); // destroyed on return
}

void TestCatalogue::packBoxFollowsTheRegenerationBox()
{
    app::CatalogueWindow form;
    form.setStartupChoice(true);
    QCheckBox *reg = box(form, "CheckBoxRegIdx");
    QCheckBox *pack = box(form, "CheckBoxPack");
    QVERIFY(!pack->isEnabled());
    reg->setChecked(true);
    QVERIFY(pack->isEnabled());
    pack->setChecked(true);
    QVERIFY(form.packTables());
    // Unchecking the regeneration box both disables and clears the pack box, so packTables()
    // cannot stay true from an earlier tick that the user can no longer change.
    reg->setChecked(false);
    QVERIFY(!pack->isEnabled());
    QVERIFY(!pack->isChecked());
    QVERIFY(!form.packTables());
}

void TestCatalogue::referencePathIsCreatedWhenMissing()
{
    // The key must be absent before the form exists; the value read afterwards was then written by
    // the form's constructor, as nothing else is called on it.
    QCOMPARE(storedEdit1(), QStringLiteral("<no key>"));
    app::CatalogueWindow form;
    QCOMPARE(form.referencePath(), QStringLiteral("C:\\Dazud.Db\\Db"));
    QCOMPARE(storedEdit1(), QStringLiteral("C:\\Dazud.Db\\Db"));
    QCOMPARE(m_messages, QStringList());
}

void TestCatalogue::referencePathIsLoadedWhenStored()
{
    // Stored before the form is built, because the path is already expected right after
    // construction, without openCatalogue().
    m_inst->setReferencePath(QStringLiteral("D:\\Spr"));
    app::CatalogueWindow form;
    QCOMPARE(form.referencePath(), QStringLiteral("D:\\Spr"));
}

// Uses three forms in turn. Button3 alone changes the path of its own form, and the next form
// starts with the default again; Button3 followed by ButtonReg also writes the store, and the
// third form starts with the new path.
void TestCatalogue::applyChangesThePathForThisRunOnly()
{
    {
        app::CatalogueWindow form;
        QVERIFY(form.openCatalogue());
        // Button3 takes the path of the table's current row, so moving the table to the second row
        // is what selects the path.
        VERIFY_OK(form.catalogueTable()->next());
        button(form, "Button3")->click();
        // The stored path has spaces around it, but the reference path comes out trimmed.
        QCOMPARE(form.referencePath(), QStringLiteral("C:\\Dazud.Db\\Sklad2"));
    }
    // The key exists by now because constructing the form stored the default. The applied path did
    // not replace it.
    QCOMPARE(storedEdit1(), QStringLiteral("C:\\Dazud.Db\\Db"));
    {
        app::CatalogueWindow form;
        QCOMPARE(form.referencePath(), QStringLiteral("C:\\Dazud.Db\\Db"));
        QVERIFY(form.openCatalogue());
        VERIFY_OK(form.catalogueTable()->next());
        button(form, "Button3")->click();
        button(form, "ButtonReg")->click();
    }
    QCOMPARE(storedEdit1(), QStringLiteral("C:\\Dazud.Db\\Sklad2"));
    app::CatalogueWindow form;
    QCOMPARE(form.referencePath(), QStringLiteral("C:\\Dazud.Db\\Sklad2"));
}

void TestCatalogue::titleClickMenuHasThreeDisabledItems()
{
    app::CatalogueWindow form;
    auto *menu = form.findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    QStringList texts;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }
    QCOMPARE(texts, (QStringList{"Редактировать", "Изменить путь к БД", "Новая БД"}));
    auto *grid = form.findChild<ui::DBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(form.openCatalogue());
    form.show();
    // Emitting the signal stands in for a mouse click on the title. The menu has to open without
    // blocking, or the polling check after it would not be reached.
    Q_EMIT grid->titleClicked(1);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

void TestCatalogue::navigatorHasNoDelete()
{
    app::CatalogueWindow form;
    auto *nav = form.findChild<ui::DBNavigator *>(QStringLiteral("DBNavigator1"));
    QVERIFY(nav);
    // The visible buttons are a set of flags, so each is tested by itself and others may come or
    // go.
    QVERIFY(!(nav->visibleButtons() & ui::DBNavigator::Delete));
    QVERIFY(nav->visibleButtons() & ui::DBNavigator::Insert);
    QVERIFY(nav->visibleButtons() & ui::DBNavigator::Refresh);
}

void TestCatalogue::splash()
{
    app::SplashWindow splash;
    QCOMPARE(splash.size(), QSize(533, 401));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    auto *info = splash.findChild<QLabel *>(QStringLiteral("L_Info"));
    QCOMPARE(info->text(), QStringLiteral("Загружается..."));
    auto *progress = splash.findChild<QProgressBar *>(QStringLiteral("Progress"));
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 100);
    // The gauge keeps the raw value 150, while the bar stops at its maximum of 100; code that
    // reads gauge() must not take it for a percentage.
    splash.setGauge(150);
    QCOMPARE(splash.gauge(), 150);
    QCOMPARE(progress->value(), 100);
}

void TestCatalogue::screenshots()
{
    PromptScript script;
    script.answers = {QStringLiteral("dovn37")};
    m_inst->setReferencePath(QStringLiteral("C:\\Dazud.Db\\Db"));
    app::CatalogueWindow form;
    form.setPasswordPrompt(script.prompt());
    QVERIFY(form.openCatalogue());
    form.setStartupChoice(true);
    form.show();
    saveShot(form, QStringLiteral("catalogue-collapsed.png"));
    // Toggles between the two shots, so the script's single answer is enough.
    button(form, "Button2")->click();
    QVERIFY(form.isExpanded());
    saveShot(form, QStringLiteral("catalogue-expanded.png"));

    app::SplashWindow splash;
    splash.setInfo(QStringLiteral("Открывается таблица Naklad из БД Vespera"));
    splash.setGauge(42);
    splash.show();
    saveShot(splash, QStringLiteral("splash.png"));
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
