/*
 * Binds a dialog to one catalogue table, whose current row feeds the labels and the grid through a
 * shared data source. The constructor names the table but leaves it closed; openCatalogue() opens
 * it, and upgradeCatalogue() fails until then. The choice button copies the row's directory into
 * the window caption and its Kod into the tag, so both stay put when the operator later moves to
 * another row. The details part and the table utility are reached through askAdminPassword(), and
 * persistEdits() carries the reference path between Edit1 and the registry.
 */
#include "cataloguewindow.h"

#include "data/schemaupgrades.h"
#include "dbutil/dbutilapi.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "platform/passwordhash.h"
#include "platform/settingsstore.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace kestrel::app {

namespace {

// The default for m_prompt. `answer` changes only when the dialog is confirmed, so a cancelled
// prompt leaves the caller's text as it was.
bool inputBoxPrompt(QWidget *parent, const QString &title, const QString &prompt, QString &answer)
{
    bool ok = false;
    // On cancel getText() returns an empty string, just as for an empty entry; only `ok` tells the
    // two apart.
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Password, answer, &ok);
    if (ok)
        answer = text;
    return ok;
}

// The table utility, opened by "Работа с БД".
QDialog *tableUtility(QWidget *parent)
{
    return new dbutil::TableUtilityWindow(parent);
}

QCheckBox *startupBox(QWidget *parent, const QString &name, const QString &caption, int y)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(QStringLiteral("Рекомендовано!"));
    box->setGeometry(12, y, 420, 22);
    // Stays disabled until setStartupChoice(true), so outside the start-up choice the operator
    // cannot change the ticks.
    box->setEnabled(false);
    return box;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(12, y, 160, 22);
    return label;
}

} // namespace

CatalogueWindow::CatalogueWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_prompt(inputBoxPrompt)
    , m_utilityFactory(tableUtility)
{
    setObjectName(QStringLiteral("FormBD"));
    m_box = new engine::Table(this);
    m_box->setObjectName(QStringLiteral("TableBOX"));
    m_box->setDatabaseName(catalogueDirectory());
    m_box->setTableName(catalogueFileName());
    m_dsBox = new engine::DataSource(m_box, this);
    m_dsBox->setObjectName(QStringLiteral("DSBOX"));
    // The controls must exist before the next two calls: setExpanded() writes the text of
    // m_button2 and persistEdits() uses m_edit1, and both pointers are null until here.
    buildControls();
    setExpanded(false);
    persistEdits(RegistryDirection::Load);
}

CatalogueWindow::~CatalogueWindow() = default;

void CatalogueWindow::buildControls()
{
    m_label1 =
        caption(this, QStringLiteral("Label1"), QStringLiteral("Выбор базы данных (БД) :"), 10);
    m_name = new ui::DBLabel(this);
    m_name->setObjectName(QStringLiteral("DBTextName"));
    m_name->setDataSource(m_dsBox);
    m_name->setField(QStringLiteral("Name"));
    m_name->setGeometry(176, 10, 300, 22);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    QPalette navy = m_name->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_name->setPalette(navy);

    m_prior = new QToolButton(this);
    m_prior->setObjectName(QStringLiteral("ButtonPrior"));
    m_prior->setArrowType(Qt::LeftArrow);
    m_prior->setToolTip(QStringLiteral("Предыдущая БД"));
    // 590 - 74 = 516 here and 590 - 42 = 548 for the next button: 28 pixels wide each, they stand
    // 4 apart and end at 576, in line with the right edge of Edit1 (176 + 400).
    m_prior->setGeometry(FormWidth - 74, 8, 28, 26);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("ButtonNext"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(QStringLiteral("Следующая БД"));
    m_next->setGeometry(FormWidth - 42, 8, 28, 26);
    // Only the table moves. The caption and the tag keep the last choice until "В Ы Б О Р" is
    // pressed, and a closed table makes the arrows do nothing.
    connect(m_prior, &QToolButton::clicked, this, [this] {
        if (m_box->isActive())
            ui::succeeded(this, m_box->prior());
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_box->isActive())
            ui::succeeded(this, m_box->next());
    });

    m_label2 = caption(this, QStringLiteral("Label2"), QStringLiteral("Путь к БД :"), 40);
    m_dir = new ui::DBLabel(this);
    m_dir->setObjectName(QStringLiteral("DBTextDir"));
    m_dir->setDataSource(m_dsBox);
    m_dir->setField(QStringLiteral("Dir"));
    m_dir->setGeometry(176, 40, FormWidth - 190, 22);

    m_label3 = caption(this, QStringLiteral("Label3"), QStringLiteral("Путь к справочникам :"), 70);
    // The default is only a starting text: the Load at the end of the constructor replaces it with
    // the stored path or, when none is stored, writes this default to the registry.
    m_edit1 = new QLineEdit(defaultReferencePath(), this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    m_edit1->setGeometry(176, 69, FormWidth - 190, 24);

    m_button1 = new QPushButton(QStringLiteral("В Ы Б О Р"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    // Enter chooses the current database.
    m_button1->setDefault(true);
    m_button1->setGeometry(12, 104, 170, 30);
    m_button2 = new QPushButton(QStringLiteral("Подробнее  >>"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    // Push buttons in a QDialog are auto-default, so without this a focused button would take
    // Enter away from "В Ы Б О Р". The other push buttons below do the same.
    m_button2->setAutoDefault(false);
    m_button2->setEnabled(false);
    m_button2->setGeometry(194, 104, 170, 30);
    m_button3 = new QPushButton(QStringLiteral("Применить"), this);
    m_button3->setObjectName(QStringLiteral("Button3"));
    m_button3->setAutoDefault(false);
    m_button3->setToolTip(QStringLiteral("Выбор из таблицы директории со справочниками"));
    m_button3->setGeometry(376, 104, FormWidth - 390, 30);

    m_reports = startupBox(this, QStringLiteral("CheckBoxReports"),
                           QStringLiteral("Открыть режим \"ОТЧЕТЫ\" для регламента"), 142);
    m_regIdx = startupBox(this, QStringLiteral("CheckBoxRegIdx"),
                          QStringLiteral("Регенерация индексов (монопольный режим)"), 164);
    m_pack = startupBox(this, QStringLiteral("CheckBoxPack"),
                        QStringLiteral("Упаковка таблиц БД (монопольный режим)"), 186);

    m_grid = new ui::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->addColumn(QStringLiteral("Kod"), QStringLiteral("№"), 4);
    m_grid->addColumn(QStringLiteral("Name"), QStringLiteral("Имя"), 18);
    m_grid->addColumn(QStringLiteral("Dir"), QStringLiteral("Директория"), 24);
    m_grid->addColumn(QStringLiteral("Adres"), QStringLiteral("Примечание"), 16);
    m_grid->addColumn(QStringLiteral("IP"), QStringLiteral("IP адрес"), 14);
    m_grid->setDataSource(m_dsBox);
    m_grid->setGeometry(12, 222, FormWidth - 24, 104);

    m_navigator = new ui::DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    // Masks out Delete alone, so the navigator offers no removal of a catalogue row.
    m_navigator->setVisibleButtons(ui::DBNavigator::AllButtons &
                                   ~ui::DBNavigator::Buttons(ui::DBNavigator::Delete));
    m_navigator->setDataSource(m_dsBox);
    m_navigator->setGeometry(12, 332, 234, 28);

    m_buttonReg = new QPushButton(QStringLiteral("Сохранить путь к справочникам"), this);
    m_buttonReg->setObjectName(QStringLiteral("ButtonReg"));
    m_buttonReg->setAutoDefault(false);
    m_buttonReg->setGeometry(252, 332, 224, 28);
    m_button4 = new QPushButton(QStringLiteral("Работа с БД"), this);
    m_button4->setObjectName(QStringLiteral("Button4"));
    m_button4->setAutoDefault(false);
    m_button4->setGeometry(482, 332, FormWidth - 494, 28);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char *, QString> items[] = {
        {"ItemEdit", QStringLiteral("Редактировать")},
        {"ItemChangeDir", QStringLiteral("Изменить путь к БД")},
        {"ItemNewDb", QStringLiteral("Новая БД")},
    };
    for (const auto &[name, text] : items) {
        QAction *a = m_popup->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(false);
    }
    connect(m_grid, &ui::DBGrid::titleClicked, this, [this] { m_popup->popup(QCursor::pos()); });

    connect(m_button1, &QPushButton::clicked, this, &CatalogueWindow::button1Click);
    connect(m_button2, &QPushButton::clicked, this, &CatalogueWindow::button2Click);
    connect(m_button3, &QPushButton::clicked, this, &CatalogueWindow::button3Click);
    connect(m_buttonReg, &QPushButton::clicked, this, &CatalogueWindow::buttonRegClick);
    connect(m_button4, &QPushButton::clicked, this, &CatalogueWindow::button4Click);
    // toggled() is also emitted when code changes the tick, so the pack box follows setChecked()
    // as well as the mouse.
    connect(m_regIdx, &QCheckBox::toggled, this, &CatalogueWindow::checkBoxRegIdxClick);
}

// Call it after openCatalogue(): the upgrade runs on the connection of the open table, and a
// closed table is reported as a failure, not skipped.
Status CatalogueWindow::upgradeCatalogue()
{
    if (!m_box->isActive() || !m_box->connection())
        return Status::failure(QStringLiteral("Таблица расположения БД не открыта"));
    return data::upgradeStore(*m_box->connection(), data::Db::Catalogue);
}

Status CatalogueWindow::openCatalogue()
{
    if (Status s = m_box->open(); !s)
        return s;
    if (Status s = m_box->first(); !s)
        return s;
    // Reached only when both steps succeed; otherwise the old caption remains. Before any choice
    // the working directory is thus the first row's, while tag() is still 0.
    setWindowTitle(m_box->fieldByName(QStringLiteral("Dir")).asString());
    return {};
}

// Follows the table's current row, not the last choice, so it can differ from what
// workingDirectory() and tag() describe once the operator has moved. Empty when the table is
// closed or has no rows.
QString CatalogueWindow::currentName() const
{
    if (!m_box->isActive() || m_box->isEmpty())
        return {};
    return m_box->fieldByName(QStringLiteral("Name")).asString();
}

QString CatalogueWindow::referencePath() const
{
    return m_edit1->text();
}

// Changes only what may be clicked. Ticks already set survive `on` = false, so reportsMode(),
// regenerateIndexes() and packTables() still give the operator's answers after the choice is over.
void CatalogueWindow::setStartupChoice(bool on)
{
    m_button2->setEnabled(on);
    m_reports->setEnabled(on);
    m_regIdx->setEnabled(on);
    // Packing needs regeneration: with `on` true and the index box unticked, this box stays
    // disabled until checkBoxRegIdxClick() enables it.
    m_pack->setEnabled(on && m_regIdx->isChecked());
}

bool CatalogueWindow::reportsMode() const
{
    return m_reports->isChecked();
}

bool CatalogueWindow::regenerateIndexes() const
{
    return m_regIdx->isChecked();
}

bool CatalogueWindow::packTables() const
{
    return m_regIdx->isChecked() && m_pack->isChecked();
}

void CatalogueWindow::setExpanded(bool on)
{
    m_expanded = on;
    m_button2->setText(on ? QStringLiteral("<< Сокращенно") : QStringLiteral("Подробнее  >>"));
    // The height alone decides what is seen. The pack box ends at 186 + 22 = 208 and the grid
    // starts at 222, so 221 cuts between them; the bottom row ends at 332 + 28 = 360, inside 370.
    // Moving a control across these bounds means changing the constants too.
    setFixedSize(FormWidth, on ? ExpandedHeight : CollapsedHeight);
}

// Centres at every show, so a position the operator dragged the window to is not kept. For a free
// area of 1920 x 1040 at the origin the collapsed window goes to (959 - 294, 519 - 110) = (665,
// 409).
void CatalogueWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void CatalogueWindow::persistEdits(RegistryDirection direction)
{
    // An edit box is stored only if it is listed here. Its object name serves as the registry
    // value name, so renaming the control loses the path saved under the old name.
    const QList<QLineEdit *> edits{m_edit1};
    platform::RegistryKey key = platform::SettingsStore::instance().openKey(registryKey(), true);
    for (QLineEdit *edit : edits) {
        // An invalid key counts as a failure of each box: its text stays and the error below names
        // it.
        bool ok = key.isValid();
        if (ok) {
            if (direction == RegistryDirection::Save || !key.valueExists(edit->objectName()))
                ok = key.writeString(edit->objectName(), edit->text());
            else
                edit->setText(key.readString(edit->objectName(), &ok));
        }
        if (!ok)
            ui::showError(this, QStringLiteral("Ошибка работы в компоненте и параметре реестра ") +
                                    edit->objectName());
    }
}

// Asks once per call. A missing key or an empty hash refuses every password, so the
// administrator's part stays closed until a hash is stored.
bool CatalogueWindow::askAdminPassword()
{
    // After a wrong "abc" the next prompt opens with "abc" filled in; cancelling keeps it for the
    // prompt after that.
    QString answer = m_wrongAnswer;
    if (!m_prompt(this, QStringLiteral("Контроль"), QStringLiteral("Введите пароль"), answer))
        return false;
    const platform::RegistryKey key =
        platform::SettingsStore::instance().openKey(adminHashKey(), false);
    const QString hash = key.isValid() ? key.readString(adminHashValue()) : QString();
    if (!hash.isEmpty() && platform::PasswordHash::verify(answer, hash)) {
        // Forgets the earlier wrong text, and the right password is not stored either, so the next
        // prompt starts empty.
        m_wrongAnswer.clear();
        return true;
    }
    m_wrongAnswer = answer;
    return false;
}

void CatalogueWindow::button1Click()
{
    // The flag is what tells callers that the button was pressed and the window not merely closed.
    m_confirmation = 1;
    // Pressing the button without a row still confirms: the caption becomes empty, the tag 0 and
    // the flag 1, so callers must be ready for an empty directory.
    const bool row = m_box->isActive() && !m_box->isEmpty();
    setWindowTitle(row ? m_box->fieldByName(QStringLiteral("Dir")).asString() : QString());
    m_tag = row ? int(m_box->fieldByName(QStringLiteral("Kod")).asInteger()) : 0;
    accept();
}

void CatalogueWindow::button2Click()
{
    // The password is asked for collapsing as well as for expanding.
    if (askAdminPassword())
        setExpanded(!m_expanded);
}

// Changes the path on the screen only; it reaches the registry when buttonRegClick() saves it.
// Without a current row the path becomes empty.
void CatalogueWindow::button3Click()
{
    const bool row = m_box->isActive() && !m_box->isEmpty();
    m_edit1->setText(row ? m_box->fieldByName(QStringLiteral("Dir")).asString().trimmed()
                         : QString());
}

void CatalogueWindow::buttonRegClick()
{
    persistEdits(RegistryDirection::Save);
}

void CatalogueWindow::button4Click()
{
    if (!askAdminPassword())
        return;
    // The current directory belongs to the whole process, so whatever the utility changes it to is
    // undone after it closes.
    const QString current = QDir::currentPath();
    // A factory may return null, and then nothing is shown. Otherwise the dialog is deleted here,
    // so it must be allocated with new and not be deleted by the factory as well.
    QDialog *utility = m_utilityFactory(this);
    if (utility) {
        utility->exec();
        delete utility;
    }
    QDir::setCurrent(current);
}

void CatalogueWindow::checkBoxRegIdxClick(bool checked)
{
    // The second condition keeps packing disabled outside the start-up choice, when the index box
    // itself is disabled.
    m_pack->setEnabled(checked && m_regIdx->isEnabled());
    if (!checked)
        m_pack->setChecked(false);
}

} // namespace kestrel::app
