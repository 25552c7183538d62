/*
 * Checks that the settings window and the window-free reader data::Options agree on one set of
 * options, stored under a separate key for each database number. A typical test builds an
 * installation through the fixture, plants or reads raw values with optionsKey, drives a
 * SettingsWindow through load and save, and compares the controls with the store or the reader.
 * The definitions in data::optionDefs tie these together: the same name finds the control, the
 * stored value and the reader's answer. Windows are locals of the tests, so they are gone before
 * cleanup drops the shared fixture they were built on.
 */
#include "../support/screenshots.h"
#include "adminfixture.h"
#include "modal.h"
#include "ui/russianlocale.h"

#include "admin/adminapi.h"
#include "admin/settingswindow.h"
#include "data/datamodule.h"
#include "data/optiondefs.h"
#include "data/options.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace kestrel;
using admin::SettingsWindow;

namespace {

// Takes over the message handler for as long as it lives and keeps the message texts in order of
// arrival. It must exist before the call under test. Nested recorders have to end in reverse
// order, since each puts back the handler it found.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        // The lambda holds this, so the recorder must stay at one address while it is installed.
        // The message kind and the first string are dropped, and only the last argument is kept.
        m_old = ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &x) {
            texts << x;
            return true;
        });
    }
    ~MessageRecorder() { ui::setMessageHandler(m_old); }
    QStringList texts;

private:
    ui::MessageHandler m_old;
};

// Reaches the stored values past both the window and the reader, so a test can plant a value
// before load or see what was really written.
platform::RegistryKey optionsKey(int kod)
{
    return platform::SettingsStore::instance().openKey(data::Options::keyFor(kod), true);
}

/// The value of an option control as the window holds it, in the form `Options` returns.
QVariant controlValue(SettingsWindow &w, const data::OptionDef &d)
{
    // The option's name is also the object name of its control. If no such child exists, the casts
    // below all give null and the result is an invalid QVariant.
    QWidget *c = w.findChild<QWidget *>(d.control);
    if (auto *box = qobject_cast<QCheckBox *>(c))
        return box->isChecked();
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(c))
        return spin->value();
    return {};
}

// Makes a new reader for each call, so nothing an earlier reader object may have kept can hide a
// value written since.
QVariant readerValue(int kod, const data::OptionDef &d)
{
    data::Options o(kod);
    switch (d.kind) {
    case data::OptionDef::Kind::Check:
    case data::OptionDef::Kind::Radio:
        return o.checked(d.control);
    case data::OptionDef::Kind::Edit:
        return o.text(d.control);
    case data::OptionDef::Kind::Spin:
        return o.number(d.control);
    }
    // The switch has no default, so a kind added later without a case of its own ends here with an
    // invalid QVariant.
    return {};
}

} // namespace

// Tests that need an installation build it themselves, because the design-state checks run without
// one. A test that touches m_fixture must therefore first call openWithUser or make the fixture
// itself.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when the test
    // failed. Resetting an empty pointer is harmless, which covers the rows that build no fixture.
    void cleanup() { m_fixture.reset(); }

    void captionAndPages();
    void everyOptionOfTheWindow();
    // Qt Test finds the table of rows by the _data suffix, so the two functions must be renamed
    // together.
    void controlsCarryTheirCaptionAndDefault_data();
    void controlsCarryTheirCaptionAndDefault();
    void loadWritesMissingDefaultsAndKeepsStoredValues();
    void saveAndLoadRoundTrip();
    void documentNameCaptionCycles();
    void storedSpinValueOutsideTheRangeIsShownAsStored();
    void unreadableValueIsReportedAndTheRestLoads();
    void eachDatabaseHasItsOwnOptions();
    void readerAgreesWithTheWindow();
    void readerGivesTheDesignDefaultsBeforeAnyLoad();
    void readerGivesTheDocumentNameBeforeAnyLoad();
    void catalogueRowAndNotesPage();
    void settingsRefusedWithoutPosition255();
    void settingsOpenAndTheUserStaysCurrent();
    void screenshots();

private:
    // Each character of access is the right to one module, counted from 1, with '1' for allowed.
    // The default of 255 ones therefore includes position 255, the one the settings need. Users
    // are added before open(), the order kept wherever a fixture is built here.
    void openWithUser(const QString &access = QString(255, u'1'))
    {
        m_fixture = std::make_unique<test::AdminFixture>();
        test::UserRow u;
        u.name = QStringLiteral("Администратор");
        u.access = access;
        m_fixture->addUsers({u});
        m_fixture->open();
    }
    // Owns the installation whose data module the windows refer to, so it has to outlive them.
    std::unique_ptr<test::AdminFixture> m_fixture;
};

void TestSettings::captionAndPages()
{
    openWithUser();
    SettingsWindow w(m_fixture->dm(), 1);
    QCOMPARE(w.windowTitle(),
             QString::fromUtf8("Настройки и установки системы \"Kestrel-2002-ХР\""));
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QStringList titles;
    // The titles are compared in order because screenshots() picks pages by their index.
    for (int i = 0; i < pages->count(); ++i)
        titles << pages->tabText(i);
    QCOMPARE(titles,
             (QStringList{"Ввод товара", "Расход товара", "Параметры закупки", "Репликация",
                          "Режим работы БД", "Настройки интерфейса", "Доступ", "Заметки клиента"}));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("ButtonAccept"))->text(),
             QStringLiteral("&Принять"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("ButtonExit"))->text(),
             QStringLiteral("&Выход"));
}

void TestSettings::everyOptionOfTheWindow()
{
    openWithUser();
    // The order counts as well as the names: the lists are compared element by element, and the
    // error messages expected in unreadableValueIsReportedAndTheRestLoads come in this same order.
    const QStringList expected{"CheckBoxCenaPokup",
                               "CheckBoxCenaProdagi",
                               "CheckBoxPrihodSkladDoocenka",
                               "CheckBoxMultiSelectPrihod",
                               "CheckBoxDokSumKlient",
                               "CheckBoxTara",
                               "CheckBoxDokName",
                               "CheckBoxLargDok",
                               "CheckBoxSos",
                               "CheckBoxTip",
                               "CheckBoxBlok",
                               "CheckBoxNDS",
                               "CheckBoxNSP",
                               "CheckBoxSkid",
                               "CheckBoxCloseDay",
                               "CheckBoxOpenDay",
                               "CheckBoxNakladSumKlient",
                               "CheckBoxKestrelChek",
                               "SpinEditNumNaklad",
                               "SpinEditNumSF",
                               "CheckBoxOsnovAddNumDokPO",
                               "EditOsnov",
                               "EditKNZ",
                               "CheckBoxKNZ",
                               "SpinEditPeriodLikvid",
                               "EditPathDok",
                               "EditPathNaklad",
                               "EditNameArx",
                               "EditCommandArx",
                               "EditNameFileDbArxDok",
                               "EditNameFileDbArxNaklad",
                               "CheckBoxArxiv",
                               "CheckBoxGurnal",
                               "CheckBoxGenDTKT",
                               "CheckBoxDbReestr",
                               "CheckBoxSinhroDat",
                               "CheckBoxCena",
                               "CheckBoxMultiSelectDetZakaz",
                               "SpinEditCennik",
                               "CheckBoxPak",
                               "CheckBoxSertif",
                               "SpinEditSeek",
                               "CheckBoxSertInNakl",
                               "CheckBoxMetEndKol",
                               "EditMetEndKol"};
    QStringList defined;
    for (const data::OptionDef &d : data::optionDefs())
        defined << d.control;
    QCOMPARE(defined, expected);
    SettingsWindow w(m_fixture->dm(), 1);
    // A definition without a control of the same name would be an option that nobody can edit.
    // QVERIFY2 prints the name that is lacking.
    for (const QString &name : expected)
        QVERIFY2(w.findChild<QWidget *>(name), qPrintable(name));
}

void TestSettings::controlsCarryTheirCaptionAndDefault_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariant>("def");
    // Both limits at 0 mean that the row makes no claim about the range, as for check boxes, line
    // edits and SpinEditPeriodLikvid.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    // The control's name doubles as the row's tag, so a failure names the control. The default
    // travels as a QVariant because it may be a bool, a text or a number.
    auto row = [](const char *control, const char *page, const char *caption, QVariant def,
                  int min = 0, int max = 0) {
        QTest::newRow(control) << QString::fromUtf8(control) << QString::fromUtf8(page)
                               << QString::fromUtf8(caption) << def << min << max;
    };
    // Exact texts and design defaults, including the spacing the old captions have.
    row("CheckBoxCenaPokup", "Ввод товара", "Цена закупки из последнего прихода", false);
    row("CheckBoxMultiSelectPrihod", "Ввод товара",
        "Множественный выбор из справочника товара  в приходе", false);
    row("CheckBoxDokName", "Расход товара", "ТРЕБОВАНИЕ", false);
    row("CheckBoxLargDok", "Расход товара", "ТРЕБОВАНИЕ", false);
    row("CheckBoxOpenDay", "Расход товара",
        "открывать день при входе в программу в начале дня,если еще не открыли", false);
    row("SpinEditNumNaklad", "Расход товара",
        "тип накладной : 1 - 2-е колнки на странице или композиция до 4-х  сверху-вниз на,  2 - "
        "товарная накладная, 3 - накладная в ширину с НДС",
        1, 1, 3);
    row("SpinEditNumSF", "Расход товара",
        "какой тип счет-фактуры печатать: 2 - счет-фактура собирающая по наименованию, 1 - с "
        "налогом с продаж, 3 - горизонтальная ",
        1, 1, 3);
    row("CheckBoxOsnovAddNumDokPO", "Расход товара", "Включить  номер накладной в основание",
        false);
    row("EditOsnov", "Расход товара", "ОСНОВАНИЕ В ПРИХОДНОМ ОРДЕРЕ",
        QStringLiteral("выручка за товар (услугу) по накладной №"));
    // This number is kept as text with a decimal comma and compared as a string, so "1.50" would
    // fail.
    row("EditKNZ", "Параметры закупки", "Коэфициент нормы запаса (КНЗ)", QStringLiteral("1,50"));
    row("SpinEditPeriodLikvid", "Параметры закупки", "Период ликвидности", 7);
    row("EditPathDok", "Репликация", "Путь к буфферу прихода",
        QStringLiteral("c:\\Dazud.db\\db\\out\\"));
    row("EditPathNaklad", "Репликация", "Путь к буфферу расхода",
        QStringLiteral("c:\\Dazud.db\\db\\in\\"));
    // The spaces around the name belong to the default, and the load test expects them in the
    // store too. The same goes for the command in the next row.
    row("EditNameArx", "Репликация", "Имя архиватора", QStringLiteral(" arj.exe "));
    row("EditCommandArx", "Репликация", "Команды архиватора", QStringLiteral(" a "));
    row("EditNameFileDbArxDok", "Репликация", "Имя пустого архива прихода",
        QStringLiteral("zeroout.arj"));
    row("EditNameFileDbArxNaklad", "Репликация", "Имя пустого архива расхода",
        QStringLiteral("zeroin.arj"));
    row("CheckBoxGurnal", "Режим работы БД", "Журнализация событий", false);
    row("CheckBoxGenDTKT", "Режим работы БД", "Генерация проводок для модуля \"Orfenta\"", false);
    row("CheckBoxMultiSelectDetZakaz", "Настройки интерфейса",
        "Множественный выбор из справочника товара  в счет-заказе", false);
    row("SpinEditCennik", "Настройки интерфейса", "Тип ценника", 1, 1, 3);
    row("CheckBoxPak", "Настройки интерфейса", "Выписка в упаковках", true);
    row("CheckBoxSertif", "Настройки интерфейса",
        "Привязка сертификатов к приходу(партии товара) / к коду товара", true);
    row("SpinEditSeek", "Настройки интерфейса",
        "Поиск по коду 1/по имени 2/ в таблице 3 / по категории 4", 1, 1, 4);
    row("EditMetEndKol", "Настройки интерфейса",
        "метка конца товара (проверка в остатках по коду товара)", QStringLiteral("[X]"));
}

void TestSettings::controlsCarryTheirCaptionAndDefault()
{
    QFETCH(QString, control);
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QVariant, def);
    // The window's design state needs no installation: a data module that is not connected.
    data::DataModule dm;
    // load() is not called, so the controls still hold what the constructor gave them.
    SettingsWindow w(dm, 1);
    QWidget *c = w.findChild<QWidget *>(control);
    QVERIFY(c);
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    // The page is looked up by its title, not its index. A title that no tab has leaves the
    // pointer null and stops the test at the check after the loop.
    QWidget *pageWidget = nullptr;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == page)
            pageWidget = pages->widget(i);
    QVERIFY(pageWidget);
    // Asks for an ancestor and not a parent, so the control may sit inside group boxes or other
    // containers on the page.
    QVERIFY(pageWidget->isAncestorOf(c));

    // A check box carries its own caption and has no label to look up, so it is finished here.
    if (auto *box = qobject_cast<QCheckBox *>(c)) {
        QCOMPARE(box->text(), caption);
        QCOMPARE(box->isChecked(), def.toBool());
        return;
    }
    // Other controls take their caption from a label named after them, for example LabelEditKNZ
    // for EditKNZ.
    auto *label = w.findChild<QLabel *>(QStringLiteral("Label") + control);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        QCOMPARE(edit->text(), def.toString());
    } else if (auto *spin = qobject_cast<QSpinBox *>(c)) {
        QCOMPARE(spin->value(), def.toInt());
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        // SpinEditSeek, given as 1 to 4, has both ends checked; a row with 0 and 0 skips this.
        if (minimum || maximum) {
            QCOMPARE(spin->minimum(), minimum);
            QCOMPARE(spin->maximum(), maximum);
        }
    } else {
        QFAIL("unexpected kind of control");
    }
}

void TestSettings::loadWritesMissingDefaultsAndKeepsStoredValues()
{
    openWithUser();
    {
        auto key = optionsKey(1);
        // A check box takes two stored values: its state under the name with "Checked" added, and
        // its caption under the bare name. Only the state is planted here, so load has to add the
        // caption.
        QVERIFY(key.writeBool(QStringLiteral("CheckBoxTaraChecked"), true));
        QVERIFY(key.writeString(QStringLiteral("EditOsnov"), QStringLiteral("оплата по счету")));
    }
    SettingsWindow w(m_fixture->dm(), 1);
    // Starts at a value that the tag is not expected to have, so a signal that never came would
    // show up as -1.
    int tagWhileLoading = -1;
    auto *osnov = w.findChild<QLineEdit *>(QStringLiteral("EditOsnov"));
    // textChanged is emitted only when the text really changes. It fires here because the planted
    // text differs from the design default already in the control.
    connect(osnov, &QLineEdit::textChanged, this, [&] { tagWhileLoading = w.tag(); });
    w.load();
    // The tag is 1 while load fills the controls and 0 once it is done, which lets a change made
    // by loading be told from one made by the user.
    QCOMPARE(tagWhileLoading, 1);
    QCOMPARE(w.tag(), 0);

    QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("CheckBoxTara"))->isChecked());
    QCOMPARE(osnov->text(), QStringLiteral("оплата по счету"));
    auto key = optionsKey(1);
    QCOMPARE(key.readString(QStringLiteral("EditOsnov")), QStringLiteral("оплата по счету"));
    QCOMPARE(key.readBool(QStringLiteral("CheckBoxTaraChecked")), true);
    // The caption was not in the store before, so load wrote it beside the planted state without
    // disturbing that state.
    QCOMPARE(key.readString(QStringLiteral("CheckBoxTara")),
             QStringLiteral("тара (добавить к мини накладной отчет по таре)"));
    QCOMPARE(key.readString(QStringLiteral("CheckBoxPak")), QStringLiteral("Выписка в упаковках"));
    // Starts as false so that the read itself has to report success; the value alone would not
    // show that.
    bool ok = false;
    QCOMPARE(key.readBool(QStringLiteral("CheckBoxPakChecked"), &ok), true);
    QVERIFY(ok);
    QCOMPARE(key.readString(QStringLiteral("EditKNZ")), QStringLiteral("1,50"));
    QCOMPARE(key.readString(QStringLiteral("EditNameArx")), QStringLiteral(" arj.exe "));
    QCOMPARE(key.readInteger(QStringLiteral("SpinEditPeriodLikvid")), 7);
    QCOMPARE(key.readString(QStringLiteral("CheckBoxDokName")), QStringLiteral("ТРЕБОВАНИЕ"));
    // Every option has its values now, and the module number box is not one of them.
    for (const data::OptionDef &d : data::optionDefs()) {
        // Looks only for presence, since the planted values differ from the defaults. A check box
        // has to have both of its values.
        QVERIFY2(key.valueExists(d.control), qPrintable(d.control));
        if (d.kind == data::OptionDef::Kind::Check)
            QVERIFY2(key.valueExists(d.control + "Checked"), qPrintable(d.control));
    }
    QVERIFY(!key.valueExists(QStringLiteral("SpinEditNumModul")));
}

void TestSettings::saveAndLoadRoundTrip()
{
    openWithUser();
    {
        SettingsWindow w(m_fixture->dm(), 1);
        w.load();
        // Each value set here differs from its default: false to true, true to false, the path,
        // and 1 to 3. A second window that merely showed its defaults would fail.
        w.findChild<QCheckBox *>(QStringLiteral("CheckBoxGurnal"))->setChecked(true);
        w.findChild<QCheckBox *>(QStringLiteral("CheckBoxPak"))->setChecked(false);
        w.findChild<QLineEdit *>(QStringLiteral("EditPathDok"))
            ->setText(QStringLiteral("D:\\обмен\\"));
        w.findChild<QSpinBox *>(QStringLiteral("SpinEditSeek"))->setValue(3);
        // Saves through the button and not by calling save(), so the button's connection is tested
        // as well.
        w.findChild<QPushButton *>(QStringLiteral("ButtonAccept"))->click();
    }
    // A new window starts from the design defaults, so whatever differs from them after load has
    // come from the store.
    SettingsWindow again(m_fixture->dm(), 1);
    again.load();
    QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("CheckBoxGurnal"))->isChecked());
    QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("CheckBoxPak"))->isChecked());
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("EditPathDok"))->text(),
             QStringLiteral("D:\\обмен\\"));
    QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("SpinEditSeek"))->value(), 3);
}

// The three names form a ring, and a text outside it leads to the first name. The function is
// static, so this part needs neither a window nor an installation.
void TestSettings::documentNameCaptionCycles()
{
    QCOMPARE(SettingsWindow::nextDocumentName(QStringLiteral("НАКЛАДНАЯ")),
             QStringLiteral("ТОВАРНЫЙ ЧЕК"));
    QCOMPARE(SettingsWindow::nextDocumentName(QStringLiteral("ТОВАРНЫЙ ЧЕК")),
             QStringLiteral("ТРЕБОВАНИЕ"));
    QCOMPARE(SettingsWindow::nextDocumentName(QStringLiteral("ТРЕБОВАНИЕ")),
             QStringLiteral("НАКЛАДНАЯ"));
    QCOMPARE(SettingsWindow::nextDocumentName(QStringLiteral("что-то своё")),
             QStringLiteral("НАКЛАДНАЯ"));

    openWithUser();
    {
        SettingsWindow w(m_fixture->dm(), 1);
        w.load();
        // From the default, one click gives the next name in the ring and two give the one after.
        // Each click also flips the check mark, so two clicks leave it as it was.
        for (const char *name : {"CheckBoxDokName", "CheckBoxLargDok"}) {
            auto *box = w.findChild<QCheckBox *>(QString::fromLatin1(name));
            QCOMPARE(box->text(), QStringLiteral("ТРЕБОВАНИЕ"));
            box->click();
            QCOMPARE(box->text(), QStringLiteral("НАКЛАДНАЯ"));
            box->click();
            QCOMPARE(box->text(), QStringLiteral("ТОВАРНЫЙ ЧЕК"));
        }
        // A third click takes this box round to where it began, while the other stays two steps
        // on. The two names now differ, so captions stored under each other's option would be
        // noticed.
        w.findChild<QCheckBox *>(QStringLiteral("CheckBoxLargDok"))->click();
        // Other check boxes keep their caption on a click.
        auto *tara = w.findChild<QCheckBox *>(QStringLiteral("CheckBoxTara"));
        const QString caption = tara->text();
        tara->click();
        QCOMPARE(tara->text(), caption);
        w.save();
    }
    // The chosen name survives a restart because the caption itself is stored.
    SettingsWindow again(m_fixture->dm(), 1);
    again.load();
    QCOMPARE(again.findChild<QCheckBox *>(QStringLiteral("CheckBoxDokName"))->text(),
             QStringLiteral("ТОВАРНЫЙ ЧЕК"));
    QCOMPARE(again.findChild<QCheckBox *>(QStringLiteral("CheckBoxLargDok"))->text(),
             QStringLiteral("ТРЕБОВАНИЕ"));
    // For a check box, text() of the reader gives the stored caption, while checked() gives the
    // state.
    QCOMPARE(data::Options(1).text(QStringLiteral("CheckBoxDokName")),
             QStringLiteral("ТОВАРНЫЙ ЧЕК"));
}

// A QSpinBox limited to 1 to 3 would turn a setValue(7) into 3. Loading therefore has to get round
// the limit, or merely opening and saving the settings would change the stored number.
void TestSettings::storedSpinValueOutsideTheRangeIsShownAsStored()
{
    openWithUser();
    QVERIFY(optionsKey(1).writeInteger(QStringLiteral("SpinEditNumNaklad"), 7));
    SettingsWindow w(m_fixture->dm(), 1);
    w.load();
    auto *spin = w.findChild<QSpinBox *>(QStringLiteral("SpinEditNumNaklad"));
    QCOMPARE(spin->value(), 7);
    spin->stepBy(1); // editing stays within the design range
    // One step up from 7 gives neither 8 nor 7 but 3, the upper end of the design range.
    QCOMPARE(spin->value(), 3);
}

void TestSettings::unreadableValueIsReportedAndTheRestLoads()
{
    openWithUser();
    {
        auto key = optionsKey(1);
        // A text stands where a number is expected, and below another stands where a yes or no is
        // expected, so neither can be converted.
        QVERIFY(key.writeString(QStringLiteral("SpinEditCennik"), QStringLiteral("два")));
        QVERIFY(
            key.writeString(QStringLiteral("CheckBoxTaraChecked"), QStringLiteral("может быть")));
        // This option comes after both unreadable ones in the definitions, so its 4 arrives only
        // if load carries on past the failures.
        QVERIFY(key.writeInteger(QStringLiteral("SpinEditSeek"), 4));
    }
    MessageRecorder messages;
    SettingsWindow w(m_fixture->dm(), 1);
    w.load();
    // The order is that of the definitions, not the order in which the values were planted. For a
    // check box the message names the stored value, with its "Checked" ending, and not the
    // control.
    QCOMPARE(messages.texts,
             (QStringList{"Ошибка работы в компоненте и параметре реестра CheckBoxTaraChecked",
                          "Ошибка работы в компоненте и параметре реестра SpinEditCennik"}));
    // A control whose value could not be read keeps its design default, here 1 and, for the check
    // box, unchecked.
    QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("SpinEditCennik"))->value(), 1);
    QVERIFY(!w.findChild<QCheckBox *>(QStringLiteral("CheckBoxTara"))->isChecked());
    QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("SpinEditSeek"))->value(), 4);
    // The unreadable values stay as they are until the options are saved.
    QCOMPARE(optionsKey(1).readString(QStringLiteral("SpinEditCennik")), QStringLiteral("два"));
}

void TestSettings::eachDatabaseHasItsOwnOptions()
{
    openWithUser();
    {
        SettingsWindow w(m_fixture->dm(), 1);
        w.load();
        w.findChild<QCheckBox *>(QStringLiteral("CheckBoxGurnal"))->setChecked(true);
        w.save();
    }
    // Has to be checked before the second window loads, because load creates the key by writing
    // the defaults.
    QVERIFY(!platform::SettingsStore::instance().keyExists(data::Options::keyFor(2)));
    SettingsWindow second(m_fixture->dm(), 2);
    second.load();
    QVERIFY(!second.findChild<QCheckBox *>(QStringLiteral("CheckBoxGurnal"))->isChecked());
    // The path is spelled out instead of taken from keyFor, so a change in how the key is named
    // fails here; options already stored under the old name would no longer be found.
    QVERIFY(platform::SettingsStore::instance().keyExists(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG2")));
    QVERIFY(data::Options(1).checked(QStringLiteral("CheckBoxGurnal")));
    QVERIFY(!data::Options(2).checked(QStringLiteral("CheckBoxGurnal")));
}

void TestSettings::readerAgreesWithTheWindow()
{
    openWithUser();
    SettingsWindow w(m_fixture->dm(), 1);
    w.load();
    // Change every option away from its default, save, and read each back without a window.
    for (const data::OptionDef &d : data::optionDefs()) {
        QWidget *c = w.findChild<QWidget *>(d.control);
        if (auto *box = qobject_cast<QCheckBox *>(c))
            box->setChecked(!box->isChecked());
        else if (auto *edit = qobject_cast<QLineEdit *>(c))
            edit->setText(edit->text() + QStringLiteral("+"));
        else if (auto *spin = qobject_cast<QSpinBox *>(c))
            spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1);
    }
    w.save();
    for (const data::OptionDef &d : data::optionDefs()) {
        QCOMPARE(readerValue(1, d), controlValue(w, d));
        // Without this check, a reader that always answered with the defaults could agree with a
        // window that had failed to change.
        QVERIFY2(readerValue(1, d) != d.def, qPrintable(d.control));
    }
}

void TestSettings::readerGivesTheDesignDefaultsBeforeAnyLoad()
{
    openWithUser();
    // Gathered before any window exists, so these answers cannot come from values that a window
    // wrote. They are kept in the order of the definitions and matched by index below.
    QList<QVariant> before;
    for (const data::OptionDef &d : data::optionDefs())
        before << readerValue(1, d);
    SettingsWindow w(m_fixture->dm(), 1);
    for (int i = 0; i < data::optionDefs().size(); ++i) {
        const data::OptionDef &d = data::optionDefs().at(i);
        QVERIFY2(before[i] == controlValue(w, d), qPrintable(d.control)); // the design value
    }
    w.load();
    // Now the defaults are in the store, and the reader must give the same answers from there as
    // it gave without them.
    for (const data::OptionDef &d : data::optionDefs())
        QVERIFY2(readerValue(1, d) == controlValue(w, d), qPrintable(d.control));
}

// With nothing stored, the reader falls back on the design caption of the check box, so a document
// can be named before anyone has opened the settings.
void TestSettings::readerGivesTheDocumentNameBeforeAnyLoad()
{
    openWithUser();
    QCOMPARE(data::Options(1).text(QStringLiteral("CheckBoxDokName")),
             QStringLiteral("ТРЕБОВАНИЕ"));
}

void TestSettings::catalogueRowAndNotesPage()
{
    openWithUser();
    SettingsWindow w(m_fixture->dm(), 1);
    auto text = [&](const char *name) {
        auto *l = w.findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    };
    // These texts are in place without load(), since they describe the database itself and are not
    // among its options.
    QCOMPARE(text("DBTextName"), QStringLiteral("Склад 1"));
    QCOMPARE(text("DBTextDir"), QStringLiteral("C:\\Dazud.Db\\Sklad1"));
    QCOMPARE(text("DBTextIP"), QStringLiteral("192.168.0.10"));
    QCOMPARE(text("DBTextAdres"), QStringLiteral("ул. Заводская, 3"));
    QCOMPARE(text("LabelInfo"), QStringLiteral("Реклама в документах"));
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("DBMemoInfo")));
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("DBNavigatorInfo")));
}

void TestSettings::settingsRefusedWithoutPosition255()
{
    // The first 254 rights are granted and only the last is withheld, so the refusal can come from
    // position 255 alone.
    openWithUser(QString(254, u'1') + u'0');
    MessageRecorder messages;
    bool windowShown = false;
    // If the window opened after all, its event loop would fire this timer and close it, and the
    // test would fail instead of hanging.
    QTimer guard; // ends with the test, so it can never reach a later window
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            windowShown = true;
            m->close();
        }
    });
    // Started before runSettings, which would not return while a modal window was open. A zero
    // interval waits only for the next turn of an event loop.
    guard.start(0);
    admin::runSettings(m_fixture->dm(), nullptr, 1);
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("У Вас отсутствуют права доступа к этому модулю!")});
    QVERIFY(!windowShown);
    // The refusal comes before anything is loaded, as loading would have written the defaults and
    // so created the key.
    QVERIFY(!platform::SettingsStore::instance().keyExists(data::Options::keyFor(1)));
}

void TestSettings::settingsOpenAndTheUserStaysCurrent()
{
    m_fixture = std::make_unique<test::AdminFixture>();
    test::UserRow a, b;
    a.name = QStringLiteral("Администратор");
    b.name = QStringLiteral("Кассир");
    const QList<qint64> kods = m_fixture->addUsers({a, b});
    m_fixture->open();
    engine::Table *user = m_fixture->table(QStringLiteral("User"));
    // Makes the first user current, the state that has to be found again after the window closes.
    QVERIFY(user->locate(QStringLiteral("Kod"), kods[0]));
    QString title;
    // Set up before runSettings, because control comes back from that call only once the window
    // has been closed from in here.
    test::whenModal<SettingsWindow>([&](SettingsWindow *m) {
        title = m->windowTitle();
        user->locate(QStringLiteral("Kod"), kods[1]); // browsing the users
        m->findChild<QPushButton *>(QStringLiteral("ButtonExit"))->click();
    });
    admin::runSettings(m_fixture->dm(), nullptr, 1);
    QCOMPARE(title, SettingsWindow::caption());
    // The lambda left the table on the second user, so finding the first one again shows that the
    // position was restored.
    QCOMPARE(user->fieldByName(QStringLiteral("Kod")).asInteger(), kods[0]);
    // Showing the window loaded the options, which writes the defaults of a new database.
    QVERIFY(optionsKey(1).valueExists(QStringLiteral("CheckBoxSertifChecked")));
}

void TestSettings::screenshots()
{
    m_fixture = std::make_unique<test::AdminFixture>();
    test::UserRow a, b;
    a.name = QStringLiteral("Администратор");
    a.dateOpen = QDate(2024, 1, 1);
    a.dateClose = QDate(2030, 12, 31);
    b.name = QStringLiteral("Кассир Петрова");
    // Four rights followed by 251 zeros make the full 255 positions.
    b.access = QStringLiteral("1101") + QString(251, u'0');
    b.dateOpen = QDate(2024, 3, 1);
    b.dateClose = QDate(2025, 3, 1);
    b.timeOpen = QTime(8, 0);
    b.timeClose = QTime(20, 0);
    m_fixture->addUsers({a, b});
    m_fixture->addModuleText(1, QStringLiteral("Вход в систему"));
    m_fixture->addModuleText(255, QStringLiteral("Настройки системы"));
    m_fixture->open();
    // Done before the window is built, so that its standard texts are already Russian when it is
    // drawn.
    QVERIFY(ui::installRussianLocale(*QCoreApplication::instance()));
    SettingsWindow w(m_fixture->dm(), 1);
    w.show();
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (const QSize &size : test::screenshotSizes()) {
        // Index 1 is the sales page. It is chosen anew for each size because the second picture
        // leaves another page in front.
        pages->setCurrentIndex(1);
        QVERIFY(test::saveScreenshot(w, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                     QStringLiteral("admin-settings-sales"), size));
        // Of the eight pages, count() - 2 is index 6, the access page, just before the notes page.
        pages->setCurrentIndex(pages->count() - 2);
        // Selects module 255, for which a description was added above, so the page has a text to
        // show.
        w.findChild<QSpinBox *>(QStringLiteral("SpinEditNumModul"))->setValue(255);
        QVERIFY(test::saveScreenshot(w, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                     QStringLiteral("admin-settings-access"), size));
    }
}

// The windows are widgets and need a QApplication, which this macro creates; the guiless variant
// would not do.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
