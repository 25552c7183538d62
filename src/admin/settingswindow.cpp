/*
 * Builds a tabbed dialog from the option definitions and moves the options between its controls
 * and the settings store. The constructor makes one tab per page title, and each control built
 * there is recorded in m_controls with its definition; transfer() later walks that list in both
 * directions. Showing the window loads, the accept button saves, and closing writes no options.
 * The notes tab and the catalogue group stand outside this path: they are bound to tables through
 * data sources, so transfer() never touches them.
 */
#include "settingswindow.h"

#include "accesspage.h"
#include "optionspinbox.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "data/optiondefs.h"
#include "data/options.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "ui/dblabel.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::admin {

namespace {
using Kind = data::OptionDef::Kind;

// Both names are compared with the control names of the option definitions. A box whose name
// matches neither is built as a plain check box, and clicking it leaves its caption alone.
const QString DokName = QStringLiteral("CheckBoxDokName");
const QString LargDok = QStringLiteral("CheckBoxLargDok");

// The labels beside the two check boxes whose caption is the document name.
QString documentNameLabel(const QString &control)
{
    if (control == DokName)
        return QStringLiteral("(в мини накладной - наименование документа)");
    if (control == LargDok)
        return QStringLiteral("(в широкой накладной - наименование документа)");
    // The empty text is also the signal to buildOptionPage() that this is an ordinary check box.
    return {};
}

// Collects the page titles in the order of their first appearance, which becomes the tab order.
// Definitions on pages A, A, B, A give A, B.
QStringList optionPages()
{
    QStringList pages;
    for (const data::OptionDef &d : data::optionDefs()) {
        if (!pages.contains(d.page))
            pages << d.page;
    }
    return pages;
}
} // namespace

QString SettingsWindow::caption()
{
    return QStringLiteral("Настройки и установки системы \"Kestrel-2002-ХР\"");
}

// Steps through the three names and wraps round: the last has index 2, and (2 + 1) % 3 is 0, the
// first again. A text outside the list has index -1 and also leads to the first name, so a caption
// read from the store can be anything.
QString SettingsWindow::nextDocumentName(const QString &current)
{
    static const QStringList cycle{QStringLiteral("НАКЛАДНАЯ"), QStringLiteral("ТОВАРНЫЙ ЧЕК"),
                                   QStringLiteral("ТРЕБОВАНИЕ")};
    const int i = cycle.indexOf(current);
    return cycle.at(i < 0 ? 0 : (i + 1) % cycle.size());
}

SettingsWindow::SettingsWindow(data::DataModule &dm, int catalogueKod, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_kod(catalogueKod)
{
    setObjectName(QStringLiteral("FormAdmCFG"));
    setWindowTitle(caption());
    setModal(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setUsesScrollButtons(false); // every page title in sight
    // Each call also appends to m_controls, so transfer() handles the options page by page, and
    // within a page in definition order.
    for (const QString &page : optionPages())
        m_pages->addTab(buildOptionPage(page), page);
    m_access = new AccessPage(dm, this);
    m_pages->addTab(m_access, QStringLiteral("Доступ"));
    m_pages->addTab(buildNotesPage(), QStringLiteral("Заметки клиента"));

    auto *accept = new QPushButton(QStringLiteral("&Принять"), this);
    accept->setObjectName(QStringLiteral("ButtonAccept"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    for (QPushButton *b : {accept, exit}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // field could then press one of these two, saving or closing by accident.
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }
    // Saving leaves the window open; only the other button closes it.
    connect(accept, &QPushButton::clicked, this, &SettingsWindow::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(1000, 640);
}

SettingsWindow::~SettingsWindow() = default;

// Makes the controls of one page and fills them with the design defaults. The defaults matter
// beyond the first display: transfer() writes a control's content to the store when a value is
// missing on load. The page has no parent here because addTab() takes ownership of it.
QWidget *SettingsWindow::buildOptionPage(const QString &pageName)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(4);
    for (const data::OptionDef &d : data::optionDefs()) {
        if (d.page != pageName)
            continue;
        QWidget *control = nullptr;
        switch (d.kind) {
        // Both kinds become a QCheckBox, so transfer() needs one branch for them, and each box is
        // stored on its own.
        case Kind::Check:
        case Kind::Radio: {
            auto *box = new QCheckBox(d.caption, page);
            box->setChecked(d.def.toBool());
            control = box;
            const QString note = documentNameLabel(d.control);
            if (note.isEmpty()) {
                layout->addWidget(box);
            } else {
                // The signal is clicked, not toggled, so setChecked() during a load does not
                // change the name. A user's click does two things at once: it flips the check mark
                // and moves the caption one name on. With two states and three names, six clicks
                // pass through all the combinations.
                connect(box, &QCheckBox::clicked, box,
                        [box] { box->setText(nextDocumentName(box->text())); });
                auto *row = new QHBoxLayout;
                auto *l = new QLabel(note, page);
                l->setObjectName(QStringLiteral("Label") + d.control);
                box->setMinimumWidth(150);
                row->addWidget(box);
                row->addWidget(l, 1);
                layout->addLayout(row);
            }
            break;
        }
        case Kind::Edit: {
            auto *edit = new QLineEdit(d.def.toString(), page);
            auto *l = new QLabel(d.caption, page);
            l->setObjectName(QStringLiteral("Label") + d.control);
            l->setBuddy(edit);
            l->setWordWrap(true);
            layout->addSpacing(4);
            layout->addWidget(l);
            layout->addWidget(edit);
            control = edit;
            break;
        }
        case Kind::Spin: {
            auto *spin = new OptionSpinBox(page);
            // The range goes in before the default, because a Qt spin box clamps a value to the
            // range in force when it is set.
            spin->setDesignRange(d.minimum, d.maximum);
            spin->setValue(d.def.toInt());
            spin->setFixedWidth(80);
            auto *l = new QLabel(d.caption, page);
            l->setObjectName(QStringLiteral("Label") + d.control);
            l->setBuddy(spin);
            l->setWordWrap(true);
            auto *row = new QHBoxLayout;
            row->addWidget(spin, 0, Qt::AlignTop);
            row->addWidget(l, 1);
            layout->addSpacing(4);
            layout->addLayout(row);
            control = spin;
            break;
        }
        }
        control->setObjectName(d.control);
        // Keeps the address of the definition, not a copy, so the list behind data::optionDefs()
        // must stay alive and unmoved as long as this window exists.
        m_controls.append({&d, control});
    }
    // The catalogue group hangs on this exact page title. If the title in the definitions changes
    // without this literal, the group is not built and m_box stays null.
    if (pageName == QStringLiteral("Режим работы БД"))
        addCatalogueRow(page);
    layout->addStretch();
    return page;
}

// Adds a group of labels that follow one catalogue row through a shared data source. The page must
// already have its layout, since the group is added through page->layout().
void SettingsWindow::addCatalogueRow(QWidget *page)
{
    // A private read-only view of the catalogue, on the row of the database in use.
    m_box = new engine::Table(this);
    m_box->setObjectName(QStringLiteral("TableBOX"));
    m_box->setDatabaseName(QStringLiteral("c:\\super.db\\db"));
    m_box->setTableName(QStringLiteral("BOX.DB"));
    m_box->setReadOnly(true);
    auto *ds = new engine::DataSource(m_box, this);
    ds->setObjectName(QStringLiteral("DSBOX"));
    auto *group = new QGroupBox(QStringLiteral("База данных"), page);
    group->setObjectName(QStringLiteral("GroupBoxBD"));
    auto *form = new QFormLayout(group);
    const QList<QPair<QString, QString>> rows{{QStringLiteral("Имя: "), names::field::BOX::Name},
                                              {QStringLiteral("Путь:"), names::field::BOX::Dir},
                                              {QStringLiteral("IP адрес:"), names::field::BOX::IP},
                                              {QStringLiteral("Адрес:"), names::field::BOX::Adres}};
    for (const auto &[text, field] : rows) {
        auto *value = new ui::DBLabel(group);
        value->setObjectName(QStringLiteral("DBText") + field);
        value->setDataSource(ds);
        value->setField(field);
        form->addRow(text, value);
    }
    page->layout()->addWidget(group);
    // Opening comes last, when the table is named and read-only and the labels are attached. If it
    // fails, the group stays on the page and no row is looked up.
    if (m_box->open())
        m_box->locate(names::field::BOX::Kod, m_kod);
}

// Binds the memo and the navigator to the data module's own source, so this text is edited through
// the table and not saved by the accept button.
QWidget *SettingsWindow::buildNotesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetInfo"));
    engine::DataSource *ds = m_dm.sourceOf(names::view::Info);
    auto *l = new QLabel(QStringLiteral("Реклама в документах"), page);
    l->setObjectName(QStringLiteral("LabelInfo"));
    auto *memo = new ui::DBMemo(page);
    memo->setObjectName(QStringLiteral("DBMemoInfo"));
    memo->setDataSource(ds);
    memo->setField(names::field::Info::Info);
    auto *nav = new ui::DBNavigator(page);
    nav->setObjectName(QStringLiteral("DBNavigatorInfo"));
    nav->setDataSource(ds);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(l);
    layout->addWidget(memo, 1);
    layout->addWidget(nav, 0, Qt::AlignLeft);
    return page;
}

// For each value there are two cases. A load that finds the value reads it into the control;
// otherwise the control's present content is written. So a save always writes, and a load fills
// gaps in the store with what the control holds, which is the design default until something has
// changed it. A failed read leaves the control as it was.
void SettingsWindow::transfer(Direction direction)
{
    // Raised for a load only and lowered after the loop. The loop has no early return, so a
    // failing value cannot leave the mark set.
    if (direction == Direction::Load)
        m_tag = 1;
    platform::RegistryKey key =
        platform::SettingsStore::instance().openKey(data::Options::keyFor(m_kod), true);
    auto fail = [this](const QString &name) {
        ui::showError(this,
                      QStringLiteral("Ошибка работы в компоненте и параметре реестра ") + name);
    };
    const bool load = direction == Direction::Load;

    for (const auto &[def, control] : m_controls) {
        const QString name = def->control;
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            // A check box takes two values, its caption under the control name and its state under
            // that name plus "Checked", for example CheckBoxDokName and CheckBoxDokNameChecked.
            // Each is read or written separately, so one may fail and the other succeed. Because
            // captions are stored for every box, a stored caption replaces the one from the
            // definitions on load.
            const QString stateName = name + QStringLiteral("Checked");
            if (load && key.valueExists(name)) {
                bool ok = false;
                const QString text = key.readString(name, &ok);
                if (ok)
                    box->setText(text);
                else
                    fail(name);
            } else if (!key.writeString(name, box->text())) {
                fail(name);
            }
            if (load && key.valueExists(stateName)) {
                bool ok = false;
                const bool on = key.readBool(stateName, &ok);
                if (ok)
                    box->setChecked(on);
                else
                    fail(stateName);
            } else if (!key.writeBool(stateName, box->isChecked())) {
                fail(stateName);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            if (load && key.valueExists(name)) {
                bool ok = false;
                const QString text = key.readString(name, &ok);
                if (ok)
                    edit->setText(text);
                else
                    fail(name);
            } else if (!key.writeString(name, edit->text())) {
                fail(name);
            }
        } else if (auto *spin = qobject_cast<OptionSpinBox *>(control)) {
            if (load && key.valueExists(name)) {
                bool ok = false;
                const int v = key.readInteger(name, &ok);
                if (ok)
                    spin->setStoredValue(v);
                else
                    fail(name);
            } else if (!key.writeInteger(name, spin->value())) {
                fail(name);
            }
        }
    }
    m_tag = 0;
}

// A show made by the program reloads every option before the base class handles the event, so
// edits left unsaved at the last closing are replaced by the stored values.
void SettingsWindow::showEvent(QShowEvent *event)
{
    // A window brought back from the task bar keeps what the operator has changed.
    if (!event->spontaneous())
        load();
    QDialog::showEvent(event);
}

void SettingsWindow::changeEvent(QEvent *event)
{
    // Qt sends this event both when the window gains and when it loses activation; the second test
    // keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_access->moduleBox()->setEnabled(true);
        m_access->moduleBox()->setReadOnly(false);
        // The window that opened the settings brings its date pickers to the working period,
        // when it keeps one; the settings know it only by that routine's name.
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        // indexOfMethod() wants the full signature and finds only slots, signals and invokable
        // methods, while invokeMethod() takes the bare name. Renaming the routine in the owner
        // compiles without complaint and merely ends the call.
        if (owner && owner->metaObject()->indexOfMethod("syncPeriodPickers()") >= 0)
            QMetaObject::invokeMethod(owner, "syncPeriodPickers");
    }
    QDialog::changeEvent(event);
}

} // namespace kestrel::admin
