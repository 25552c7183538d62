/*
 * Shows the current row of `Tovar` in controls bound to one shared data source and writes changes
 * back through the table, so the dialog holds no copy of the row. The discount and recalculation
 * commands first commit input still pending in the controls, then work on the table's fields. The
 * data source's signals keep the discount button's text in step with the row. Closing posts what
 * is still pending, whichever way the dialog is left.
 */
#include "goodseditor.h"

#include "stock/rules/goodsrules.h"
#include "ui/dblookupcombo.h"

#include "data/datamodule.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dbnumberedit.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

GoodsEditor::GoodsEditor(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_tovar(dm.table(QStringLiteral("Tovar")))
    , m_navigator(new ui::DBNavigator(this))
    , m_discount(new QPushButton(this))
{
    setObjectName(QStringLiteral("FTovarEdit"));
    setWindowTitle(QStringLiteral("В Н И М А Н И Е -  редактирование справочника товара!  "));
    engine::DataSource *ds = dm.sourceOf(QStringLiteral("Tovar"));

    auto *grid = new QGridLayout;
    int row = 0;
    int col = 0;
    // Lays out two caption/control pairs per grid row: with `col` 1 the caption goes to grid
    // column 2 and the control to column 3. A control with a span above 1 ends its row at once, so
    // it has to start at `col` 0 to fit the four columns.
    auto place = [&](const QString &caption, QWidget *w, int span = 1) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w);
        grid->addWidget(label, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1, 1, span);
        if (span > 1 || ++col == 2) {
            col = 0;
            ++row;
        }
    };
    // Binds a control to the field of the given name, which also forms its object name, as in
    // `DBEditKod`. Read-only is set on the link as well as on the widget.
    auto edit = [&](const char *field, bool number, bool readOnly = false) -> QWidget * {
        ui::DBEdit *e = number ? new ui::DBNumberEdit(this) : new ui::DBEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(field));
        e->setDataSource(ds);
        e->setField(QLatin1String(field));
        if (readOnly) {
            e->link()->setReadOnly(true);
            e->setReadOnly(true);
        }
        return e;
    };

    place(QStringLiteral("Код"), edit("Kod", true, true));
    place(QStringLiteral("Остаток"), edit("KolPut", true, true));
    auto *name = new ui::DBMemo(this);
    name->setObjectName(QStringLiteral("DBMemoName"));
    name->setDataSource(ds);
    name->setField(QStringLiteral("Name"));
    name->setMaximumHeight(60);
    col = 0;
    place(QStringLiteral("Наименование"), name, 3);
    place(QStringLiteral("Категория"), edit("Kateg_Tovara", true));
    auto *unit = new ui::DBLookupCombo(this);
    unit->setObjectName(QStringLiteral("DBLookupComboEd_Izm"));
    unit->setDataSource(ds);
    unit->setField(QStringLiteral("Ed_Izm"));
    // Key and shown text are the same column, so `Ed_Izm` holds the unit's name itself and not a
    // code. The lookup in `ensureGoodsFields` matches on that name too.
    unit->setListSource(dm.sourceOf(QStringLiteral("TovarCI")), QStringLiteral("Name"),
                        QStringLiteral("Name"));
    place(QStringLiteral("Ед. изм."), unit);
    place(QStringLiteral("I Упаковка"), edit("In_Pack", true));
    place(QStringLiteral("II Упаковка"), edit("In_Pack2", true));
    place(QStringLiteral("НДС"), edit("NDS", true));
    place(QStringLiteral("% наценки"), edit("ProcPlus", true));
    place(QStringLiteral("Серия, № в каталоге и т.п."), edit("Artikul", false));
    place(QStringLiteral("КНЗ"), edit("Knz", true));
    place(QStringLiteral("Мин."), edit("Min", true));
    place(QStringLiteral("В единице"), edit("Ci", true));
    place(QStringLiteral("Цена I"), edit("Cena1", true));
    place(QStringLiteral("Цена II"), edit("Cena2", true));
    place(QStringLiteral("Цена III"), edit("Cena3", true));
    place(QStringLiteral("В валюте"), edit("Cena4", true));
    place(QStringLiteral("Цена ГР"), edit("CenaGosReestr", true));
    auto *date = new ui::DBDateEdit(this);
    date->setObjectName(QStringLiteral("DBDateEditDateReg"));
    date->setDataSource(ds);
    date->setField(QStringLiteral("DateReg"));
    place(QStringLiteral("Дата рег."), date);
    place(QStringLiteral("Отметки"), edit("MinMet", true));
    place(QStringLiteral("Кол-во"), edit("KolOut", true));
    col = 0;
    // Steps past a half-filled row so that the wide control doesn't land on top of a pair. The 18
    // pairs since the name fill rows 2 to 10, so `row` is already 11 and empty; one pair more or
    // less would make this check take effect.
    if (row == 0 || grid->itemAtPosition(row, 0))
        ++row;
    place(QStringLiteral("Производитель"), edit("Fab", false), 3);

    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSource(ds);
    m_discount->setObjectName(QStringLiteral("ButtonSkid"));
    m_discount->setToolTip(QStringLiteral("Скидки"));
    auto *recalcButton = new QPushButton(QStringLiteral("Пересчет"), this);
    recalcButton->setObjectName(QStringLiteral("ButtonRecalc"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // Buttons in a dialog are auto-default, so Enter in an edit field could otherwise press one of
    // them.
    for (QPushButton *b : {m_discount, recalcButton, exit})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addWidget(new QLabel(QStringLiteral("Скидки"), this));
    buttons->addWidget(m_discount);
    buttons->addWidget(recalcButton);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_discount, &QPushButton::clicked, this, &GoodsEditor::toggleDiscount);
    connect(recalcButton, &QPushButton::clicked, this, &GoodsEditor::recalc);
    // `accept` ends in the overridden `done`, which does the posting; Escape gets there through
    // `reject`.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(ds, &engine::DataSource::rowChanged, this, &GoodsEditor::updateDiscount);
    connect(ds, &engine::DataSource::fieldChanged, this, &GoodsEditor::updateDiscount);
    updateDiscount();
}

void GoodsEditor::updateDiscount()
{
    // A missing table or an empty one counts as no discount, and the field is read only after both
    // checks.
    const bool on =
        m_tovar && !m_tovar->isEmpty() && m_tovar->fieldByName(QStringLiteral("Check")).asBool();
    m_discount->setText(GoodsRules::discountText(on));
}

void GoodsEditor::toggleDiscount()
{
    // An empty table still passes while its first row is being inserted.
    if (!m_tovar || (m_tovar->isEmpty() && m_tovar->state() != engine::Table::State::Insert))
        return;
    if (!ui::succeeded(this, ui::FieldLink::commitPending(m_tovar)))
        return;
    // Only a browsing table needs `edit`; a row already in edit or insert goes on as it is, and
    // the post below stores its other changes together with the mark.
    if (m_tovar->state() == engine::Table::State::Browse) {
        if (Status s = m_tovar->edit(); !s) {
            ui::showError(this, s.error());
            return;
        }
    }
    const bool on = m_tovar->fieldByName(QStringLiteral("Check")).asBool();
    Status s = m_tovar->fieldByName(QStringLiteral("Check")).setValue(!on);
    if (s)
        s = m_tovar->post();
    // A failed set or post drops the open edit, so the button text is then read again from the row
    // as it stands.
    if (!s) {
        ui::showError(this, s.error());
        m_tovar->cancel();
    }
    updateDiscount();
}

// Only keeps the values for `recalc`; without this call the defaults from the header apply.
void GoodsEditor::setRate(const QString &rateText, int p1, int p2, int p3)
{
    m_rateText = rateText;
    m_percent[0] = p1;
    m_percent[1] = p2;
    m_percent[2] = p3;
}

void GoodsEditor::recalc()
{
    if (!m_tovar)
        return;
    // Comes first so that a currency price just typed takes part in the calculation.
    if (Status s = ui::FieldLink::commitPending(m_tovar); !s) {
        ui::showError(this, s.error());
        return;
    }
    auto rate = GoodsRules::parseRate(m_rateText);
    if (!rate) {
        ui::showError(this, rate.error());
        return;
    }
    if (Status s =
            GoodsRules::recalcCurrent(*m_tovar, *rate, m_percent[0], m_percent[1], m_percent[2]);
        !s)
        ui::showError(this, s.error());
}

// A failed post is reported and the change cancelled, but the dialog still closes with the given
// result, so an accepted result doesn't prove that the row was stored.
void GoodsEditor::done(int result)
{
    if (m_tovar) {
        if (Status s = ui::FieldLink::postPending(m_tovar); !s) {
            ui::showError(this, s.error());
            m_tovar->cancel();
        }
    }
    QDialog::done(result);
}

} // namespace kestrel::stock
