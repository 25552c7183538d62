/*
 * Builds a page with two tabs, one for user rows and one for module descriptions, on widgets bound
 * to the User and PassMod tables. When the current user row changes, showAccess redraws the access
 * block and then calls moduleChanged to mark the chosen module in it. The menu items go the other
 * way: they derive a new string from the stored one and pass it to writeAccess, which posts the
 * row and redraws. The state shared by these steps is the current row of User together with the
 * number in the module box.
 */
#include "accesspage.h"

#include "accessstring.h"
#include "adminapi.h"
#include "ui/inputbox.h"
#include "userpassword.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace kestrel::admin {

namespace {

// Sets an object name only when one is given, so plain captions stay unnamed. The parent widget
// owns the label.
QLabel *label(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}
} // namespace

// The tabs are built first because showAccess and moduleChanged use the block, the sliders and the
// module box without checking them for null, and buildUsers is what creates those widgets.
AccessPage::AccessPage(data::DataModule &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TabSheetAccess"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControlAccess"));
    tabs->addTab(buildUsers(), QStringLiteral("Пользователи"));
    tabs->addTab(buildModules(), QStringLiteral("Модули и права"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);

    // Keeps the block in step with the row selected in the users grid. The signal reports later
    // changes, so the first drawing needs the explicit call below.
    if (engine::DataSource *ds = dm.sourceOf(names::view::User))
        connect(ds, &engine::DataSource::rowChanged, this, &AccessPage::showAccess);
    showAccess();
    moduleChanged(m_module->value());
}

// Fills the member pointers the other methods work with. The page is created without a parent; the
// tab widget takes ownership when the constructor adds it.
QWidget *AccessPage::buildUsers()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetUsers"));
    engine::DataSource *ds = m_dm.sourceOf(names::view::User);

    m_users = new ui::DBGrid(page);
    m_users->setObjectName(QStringLiteral("DBGridUser"));
    m_users->setDataSource(ds);
    m_users->addColumn(names::field::User::Name, QStringLiteral("Имя пользователя"), 20);
    m_users->addColumn(names::field::User::XFile, QStringLiteral("Доступ"), 10);
    m_users->addColumn(names::field::User::Tip, QStringLiteral("Уровень"), 6);
    m_users->addColumn(names::field::User::Date_Open, QStringLiteral("Начало"), 10);
    m_users->addColumn(names::field::User::Date_Close, QStringLiteral("Конец"), 10);
    m_users->addColumn(names::field::User::Time_Open, QStringLiteral("Начало"), 8);
    m_users->addColumn(names::field::User::Time_Close, QStringLiteral("Конец"), 8);
    connect(m_users, &ui::DBGrid::rowActivated, this, &AccessPage::renameUser);

    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    m_password->setPlaceholderText(QStringLiteral("новый пароль"));
    // editingFinished comes on Enter and also when the box loses focus, so moving to another field
    // is enough to set the password typed so far.
    connect(m_password, &QLineEdit::editingFinished, this, &AccessPage::commitPassword);

    auto *dateOpen = new ui::DBDateEdit(page);
    dateOpen->setObjectName(QStringLiteral("DBDateEditOpen"));
    dateOpen->setDataSource(ds);
    dateOpen->setField(names::field::User::Date_Open);
    auto *dateClose = new ui::DBDateEdit(page);
    dateClose->setObjectName(QStringLiteral("DBDateEditClose"));
    dateClose->setDataSource(ds);
    dateClose->setField(names::field::User::Date_Close);
    auto *timeOpen = new ui::DBEdit(page);
    timeOpen->setObjectName(QStringLiteral("DBEditTimeOpen"));
    timeOpen->setDataSource(ds);
    timeOpen->setField(names::field::User::Time_Open);
    auto *timeClose = new ui::DBEdit(page);
    timeClose->setObjectName(QStringLiteral("DBEditTimeClose"));
    timeClose->setDataSource(ds);
    timeClose->setField(names::field::User::Time_Close);

    auto *nav = new ui::DBNavigator(page);
    nav->setObjectName(QStringLiteral("DBNavigatorUser"));
    nav->setDataSource(ds);

    auto *edits = new QGridLayout;
    edits->addWidget(label(QStringLiteral("Пароль"), page, QStringLiteral("LabelPassword")), 0, 0);
    edits->addWidget(m_password, 0, 1);
    edits->addWidget(label(QStringLiteral("Период с"), page), 0, 2);
    edits->addWidget(dateOpen, 0, 3);
    edits->addWidget(label(QStringLiteral("по"), page), 0, 4);
    edits->addWidget(dateClose, 0, 5);
    edits->addWidget(label(QStringLiteral("Время с"), page), 1, 2);
    edits->addWidget(timeOpen, 1, 3);
    edits->addWidget(label(QStringLiteral("по"), page), 1, 4);
    edits->addWidget(timeClose, 1, 5);
    edits->addWidget(nav, 1, 0, 1, 2);

    // The access block: rulers, sliders and five lines of 51.
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A read-only picture of the string: it is changed through the menu, not by typing. Wrapping
    // and scroll bars are off and the size is fixed, so that each character stays under its digit
    // in the column ruler and beside its line number.
    m_block = new QPlainTextEdit(page);
    m_block->setObjectName(QStringLiteral("MemoXFile"));
    m_block->setReadOnly(true);
    m_block->setFont(mono);
    m_block->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_block->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_block->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_block->setContextMenuPolicy(Qt::CustomContextMenu);
    m_block->document()->setDocumentMargin(2);
    const QFontMetrics fm(mono);
    // Both frame edges plus the document margin of 2 on either side: with a frame width of 1 this
    // gives 2 * 1 + 4 = 6 pixels.
    const int frame = 2 * m_block->frameWidth() + 4;
    m_block->setFixedSize(fm.horizontalAdvance(QString(51, u'0')) + frame + 4,
                          fm.lineSpacing() * 5 + frame + 2);

    // The ruler has 51 digits in the same fixed-pitch font as the block. Its left margin of 2
    // equals the document margin set above; changing one without the other shifts the digits
    // against the characters.
    auto *columnRuler = label(QStringLiteral("123456789012345678901234567890123456789012345678901"),
                              page, QStringLiteral("LabelColumns"));
    columnRuler->setFont(mono);
    columnRuler->setContentsMargins(2, 0, 0, 0);
    auto *lineRuler = label(QStringLiteral("1 2 3 4 5"), page, QStringLiteral("LabelLines"));
    lineRuler->setFont(mono);
    // The label is just wide enough for one digit and a space, so word wrap breaks the text at the
    // spaces and puts the digits 1 to 5 under each other.
    lineRuler->setWordWrap(true);
    lineRuler->setFixedWidth(fm.horizontalAdvance(QStringLiteral("5 ")));
    lineRuler->setAlignment(Qt::AlignTop);
    lineRuler->setContentsMargins(0, m_block->frameWidth() + 2, 0, 0);

    m_column = new QSlider(Qt::Horizontal, page);
    m_column->setObjectName(QStringLiteral("TrackBarColumn"));
    m_column->setRange(1, 51);
    // Disabled for the user, since both sliders merely display the position; moduleChanged can
    // still set their values from code.
    m_column->setEnabled(false);
    m_line = new QSlider(Qt::Vertical, page);
    m_line->setObjectName(QStringLiteral("TrackBarLine"));
    m_line->setRange(1, 5);
    m_line->setInvertedAppearance(true);
    m_line->setEnabled(false);
    m_line->setFixedHeight(m_block->height());

    m_module = new QSpinBox(page);
    m_module->setObjectName(QStringLiteral("SpinEditNumModul"));
    // 255 is 5 lines of 51. The range keeps the number within what lineOf and columnOf can map
    // onto the sliders and the block.
    m_module->setRange(1, 255);
    m_module->setValue(1);
    // Connected after the sliders and the block exist, because the slot writes to them at once.
    connect(m_module, &QSpinBox::valueChanged, this, &AccessPage::moduleChanged);

    auto *moduleText = new ui::DBLabel(page);
    moduleText->setObjectName(QStringLiteral("DBTextPassMod"));
    moduleText->setDataSource(m_dm.sourceOf(names::view::PassMod));
    moduleText->setField(names::field::PassMod::PS);
    QFont bold = moduleText->font();
    bold.setBold(true);
    moduleText->setFont(bold);

    m_menu = new QMenu(page);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    struct Item
    {
        const char *name;
        QString text;
        QKeySequence key;
        std::function<void()> run;
    };
    const Item items[] = {
        {"N1", QStringLiteral("Доступно"), QKeySequence(Qt::CTRL | Qt::Key_Y),
         [this] { setAccess(u'1'); }},
        {"N2", QStringLiteral("Недоступно"), QKeySequence(Qt::CTRL | Qt::Key_N),
         [this] { setAccess(u'0'); }},
        {"N3", QStringLiteral("Полный доступ"), {}, [this] { fullAccess(); }},
        {"N4", QStringLiteral("Только чтение"), {}, [this] { readOnly(); }},
    };
    // A pop-up menu does not have the focus while the user works on the page, so its shortcuts
    // would not fire from there. Adding each action to the page as well, with a context that
    // includes child widgets, makes Ctrl+Y and Ctrl+N work from any field of this tab.
    for (const Item &it : items) {
        QAction *a = m_menu->addAction(it.text);
        a->setObjectName(QString::fromLatin1(it.name));
        a->setShortcut(it.key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The connection keeps its own copy of the function, so the local items array may go away
        // when buildUsers returns.
        connect(a, &QAction::triggered, this, it.run);
        page->addAction(a);
    }
    // The signal delivers a local position while popup expects a global one. popup returns at
    // once, and the chosen item runs later through its action.
    connect(m_block, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_block->mapToGlobal(p)); });

    // Sharing one grid lines up the column slider and ruler above the block, and the line slider
    // and ruler to its left.
    auto *blockGrid = new QGridLayout;
    blockGrid->setHorizontalSpacing(2);
    blockGrid->setVerticalSpacing(0);
    blockGrid->addWidget(m_column, 0, 2);
    blockGrid->addWidget(columnRuler, 1, 2);
    blockGrid->addWidget(m_line, 2, 0);
    blockGrid->addWidget(lineRuler, 2, 1);
    blockGrid->addWidget(m_block, 2, 2);

    auto *moduleRow = new QHBoxLayout;
    moduleRow->addWidget(label(QStringLiteral("Ctrl+Y-Доступно Ctrl+N-Недоступно   Модуль:"), page,
                               QStringLiteral("LabelModule")));
    moduleRow->addWidget(m_module);
    moduleRow->addWidget(moduleText, 1);

    auto *access = new QVBoxLayout;
    access->addLayout(blockGrid);
    access->addLayout(moduleRow);

    auto *bottom = new QHBoxLayout;
    bottom->addLayout(access);
    bottom->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_users, 1);
    layout->addLayout(edits);
    layout->addLayout(bottom);
    return page;
}

// Grid, navigator and memo share one data source, so the memo edits the description of the row
// selected in the grid. moduleChanged positions the same PassMod view when the module number
// changes.
QWidget *AccessPage::buildModules()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetModules"));
    engine::DataSource *ds = m_dm.sourceOf(names::view::PassMod);
    auto *grid = new ui::DBGrid(page);
    grid->setObjectName(QStringLiteral("DBGridPassMod"));
    grid->setDataSource(ds);
    grid->addColumn(names::field::PassMod::Kod, QStringLiteral("Код"), 6);
    grid->addColumn(names::field::PassMod::NumMod, QStringLiteral("№ модуля"), 8);
    auto *nav = new ui::DBNavigator(page);
    nav->setObjectName(QStringLiteral("DBNavigatorPassMod"));
    nav->setDataSource(ds);
    auto *text = new ui::DBMemo(page);
    text->setObjectName(QStringLiteral("DBMemoPassMod"));
    text->setDataSource(ds);
    text->setField(names::field::PassMod::PS);

    auto *right = new QVBoxLayout;
    right->addWidget(text, 1);
    right->addWidget(nav);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(right, 2);
    return page;
}

// Without an open table or a current row the block is drawn from an empty string, so the previous
// user's rights do not stay on screen. setPlainText discards the selection, which is why
// moduleChanged has to run again afterwards.
void AccessPage::showAccess()
{
    engine::Table *user = m_dm.table(names::view::User);
    const QString access = user && user->isActive() && !user->isEmpty()
                               ? user->fieldByName(names::field::User::XFile).asString()
                               : QString();
    m_block->setPlainText(AccessString::block(access));
    moduleChanged(m_module->value());
}

void AccessPage::moduleChanged(int n)
{
    m_column->setValue(AccessString::columnOf(n));
    m_line->setValue(AccessString::lineOf(n));
    if (engine::Table *mod = m_dm.table(names::view::PassMod); mod && mod->isActive())
        mod->locate(names::field::PassMod::NumMod, n);
    // Mark the module's character in the block.
    const QTextBlock line = m_block->document()->findBlockByNumber(AccessString::lineOf(n) - 1);
    QTextCursor c(m_block->document());
    // The length of a text block counts its separator, so a full line of 51 has length 52 and
    // passes even for column 51. Positions count from 0: column 18 starts 17 characters after the
    // line start, and the anchor kept there makes a selection of one character.
    if (line.isValid() && line.length() > AccessString::columnOf(n)) {
        c.setPosition(line.position() + AccessString::columnOf(n) - 1);
        c.setPosition(c.position() + 1, QTextCursor::KeepAnchor);
    }
    // Set even when the position does not exist in the text: the fresh cursor has no selection and
    // so removes the mark of the previous module.
    m_block->setTextCursor(c);
}

// Common end of the three menu actions: edit, set the field, post, each step running only if the
// one before succeeded.
void AccessPage::writeAccess(const QString &access)
{
    engine::Table *user = m_dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return;
    Status s;
    // A row already being edited or inserted is not opened again; the new string joins that
    // pending edit and is posted with it.
    if (user->state() == engine::Table::State::Browse)
        s = user->edit();
    if (s)
        s = user->fieldByName(names::field::User::XFile).setValue(access);
    if (s)
        s = user->post();
    // Whichever step failed, the pending edit is cancelled before the message appears, so the
    // table is not left in edit state behind the error box.
    if (!s) {
        user->cancel();
        ui::showError(this, s.error());
    }
    // Redraws from the table after success and failure alike, so the block shows what the row
    // holds and not what was attempted.
    showAccess();
}

// The row is checked here although writeAccess checks it too, because the old string is read
// before that call.
void AccessPage::setAccess(QChar c)
{
    engine::Table *user = m_dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return;
    writeAccess(AccessString::setAt(user->fieldByName(names::field::User::XFile).asString(),
                                    m_module->value(), c));
}

// Converts the whole stored string in one step, so the number in the module box plays no part.
void AccessPage::fullAccess()
{
    engine::Table *user = m_dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return;
    writeAccess(AccessString::fullAccess(user->fieldByName(names::field::User::XFile).asString()));
}

// Works on the whole string like fullAccess. Position 255 is included, and a "0" there makes
// runSettings refuse that user.
void AccessPage::readOnly()
{
    engine::Table *user = m_dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return;
    writeAccess(AccessString::readOnly(user->fieldByName(names::field::User::XFile).asString()));
}

// The supervisor password comes before the name box, so without it no edit is begun. The block
// does not contain the name, hence no redraw at the end.
void AccessPage::renameUser()
{
    engine::Table *user = m_dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return;
    if (!askSupervisorPassword(m_dm, this))
        return;
    const auto name = ui::InputBox::ask(this, QStringLiteral("Редактирование имени оператора"),
                                        QStringLiteral("Введите имя"),
                                        user->fieldByName(names::field::User::Name).asString());
    // A cancelled box returns no value, and the row has not been put into edit state yet.
    if (!name)
        return;
    Status s;
    if (user->state() == engine::Table::State::Browse)
        s = user->edit();
    if (s)
        s = user->fieldByName(names::field::User::Name).setValue(*name);
    if (s)
        s = user->post();
    if (!s) {
        user->cancel();
        ui::showError(this, s.error());
    }
}

// A blank box means no change, so tabbing through it leaves the password as it is.
void AccessPage::commitPassword()
{
    const QString typed = m_password->text();
    if (typed.isEmpty())
        return;
    // Emptied before anything is stored or reported. An error box takes the focus and can raise
    // editingFinished again; that second call then finds the box blank and returns.
    m_password->clear();
    engine::Table *user = m_dm.table(names::view::User);
    if (!user)
        return;
    if (Status s = UserPassword::set(*user, typed); !s)
        ui::showError(this, s.error());
}

} // namespace kestrel::admin
