/*
 * Builds the dialog around the invoice that was current when it opened and turns its buttons into
 * commands on that invoice. The number is taken once into m_invoice, and 0 makes the actions
 * return at once. The data-bound widgets read through the sources of the DataModule, while the
 * price controls are plain widgets that apply collects into one NoteDiscount. After a command or
 * the order window, invoiceviews::refresh reloads the views and stands Naklad on m_invoice again,
 * which matters because the lock checks read Naklad's current row. Closing passes through done,
 * which stores the note.
 */
#include "invoicenotewindow.h"

#include "invoiceviews.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoicelock.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/salescontext.h"
#include "sales/rules/salesmessages.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dblabel.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/windowopener.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrel::sales {

namespace {

// Makes a label bound to one field of a named source. The label is a Qt child of owner, which
// deletes it, so callers keep no pointer.
ui::DBLabel *dbText(QWidget *owner, const char *name, data::DataModule &dm, const char *source,
                    const char *field)
{
    auto *l = new ui::DBLabel(owner);
    l->setObjectName(QLatin1String(name));
    l->setDataSource(dm.source(QLatin1String(source)));
    l->setField(QLatin1String(field));
    return l;
}

} // namespace

// TFormPS
InvoiceNoteWindow::InvoiceNoteWindow(data::DataModule &dm, ui::WindowOpener *windows,
                                     QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_windows(windows)
    , m_invoice(invoiceviews::currentInvoice(dm))
{
    setObjectName(QStringLiteral("TFormPS"));
    setWindowTitle(QStringLiteral("Примечание к счету"));
    // The invoice's note row first, so that the memo and the navigator stand on it.
    if (m_invoice != 0) {
        // ensureNote yields the key of the note row. A row it has just made may not be among those
        // the PS view already holds, so the view is refreshed before locate looks for that key; if
        // the refresh fails, locate is skipped.
        const auto note = InvoiceHeaderCommands(SalesContext::of(dm)).ensureNote(m_invoice);
        if (!note)
            ui::showError(this, note.error());
        else if (engine::Table *ps = dm.table(names::view::PS);
                 ps && ps->isActive() && ui::succeeded(this, ps->refresh()))
            ps->locate(names::field::PS::Kod, *note);
    }

    auto *layout = new QHBoxLayout(this);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *left = new QVBoxLayout;
    auto *memo = new ui::DBMemo(this);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setDataSource(dm.source(QStringLiteral("DSPS")));
    memo->setField(names::field::PS::Ps);
    memo->setMinimumSize(420, 220);
    left->addWidget(memo, 1);
    auto *nav = new ui::DBNavigator(this);
    nav->setObjectName(QStringLiteral("DBNavigator1"));
    nav->setDataSource(dm.source(QStringLiteral("DSPS")));
    left->addWidget(nav);

    auto *parties = new QGroupBox(this);
    parties->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(parties);
    auto *consignee = new QPushButton(QStringLiteral("Грузополучатель<="), parties);
    consignee->setObjectName(QStringLiteral("ButtonGruzPol"));
    connect(consignee, &QPushButton::clicked, this, [this] { chooseParty(true); });
    grid->addWidget(consignee, 0, 0);
    grid->addWidget(dbText(parties, "DBTextGruzPol", dm, "DSGruzPNakl", "NAME"), 0, 1);
    grid->addWidget(dbText(parties, "DBTextGruzPolTip", dm, "DSGruzPNakl", "Str_Tip"), 0, 2);
    auto *shipper = new QPushButton(QStringLiteral("Грузоотправитель=>"), parties);
    shipper->setObjectName(QStringLiteral("ButtonGruzOut"));
    connect(shipper, &QPushButton::clicked, this, [this] { chooseParty(false); });
    grid->addWidget(shipper, 1, 0);
    grid->addWidget(dbText(parties, "DBTextGruzOutKod", dm, "DSNaklad", "Kod_GruzOut"), 1, 1);
    grid->addWidget(dbText(parties, "DBTextGruzOut", dm, "DSKlient_GruzOut", "NAME"), 1, 2);
    grid->setColumnStretch(1, 1);
    left->addWidget(parties);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *sums = new QGroupBox(this);
    sums->setObjectName(QStringLiteral("GroupBox2"));
    auto *form = new QFormLayout(sums);
    // The prefix gives the four labels the names DBText1 to DBText4.
    invoiceviews::addSums(dm, form, sums, QStringLiteral("DBText"));
    right->addWidget(sums);

    auto *prices = new QGroupBox(this);
    prices->setObjectName(QStringLiteral("GroupBox3"));
    auto *pricesForm = new QFormLayout(prices);
    m_percent = new QSpinBox(prices);
    m_percent->setObjectName(QStringLiteral("SpinEdit1"));
    // A spin box stops at 99 by default, so the range is needed to enter 100. The value has no
    // sign: whether it lowers or raises the price is told by the check box below.
    m_percent->setRange(0, 100);
    pricesForm->addRow(QStringLiteral("%"), m_percent);
    m_markup = new QCheckBox(QStringLiteral("Скидка"), prices);
    m_markup->setObjectName(QStringLiteral("CheckBoxSkid"));
    // The caption names the current choice, not what a click would do: unchecked reads as a
    // discount, checked as a markup. The checked state is what apply passes on as d.markup.
    connect(m_markup, &QCheckBox::toggled, this, [this](bool on) {
        m_markup->setText(on ? QStringLiteral("Наценка") : QStringLiteral("Скидка"));
    });
    pricesForm->addRow(m_markup);
    m_byPrice = new QCheckBox(QStringLiteral("В процентах"), prices);
    m_byPrice->setObjectName(QStringLiteral("CheckBoxCena"));
    connect(m_byPrice, &QCheckBox::toggled, this, &InvoiceNoteWindow::modeChanged);
    pricesForm->addRow(m_byPrice);
    m_newPrice = new QLineEdit(QStringLiteral("0"), prices);
    m_newPrice->setObjectName(QStringLiteral("EditCena"));
    pricesForm->addRow(QStringLiteral("Цена новая"), m_newPrice);
    right->addWidget(prices);

    auto *filter = new QGroupBox(QStringLiteral("[ Фильтр ]"), this);
    filter->setObjectName(QStringLiteral("GroupBoxFilter"));
    auto *filterForm = new QFormLayout(filter);
    m_code = new QSpinBox(filter);
    m_code->setObjectName(QStringLiteral("SpinEditKod"));
    // Without this the default maximum of 99 would cut off larger codes.
    m_code->setRange(0, 100000);
    filterForm->addRow(QStringLiteral("Код"), m_code);
    m_byCategory = new QCheckBox(QStringLiteral("По коду"), filter);
    m_byCategory->setObjectName(QStringLiteral("CheckBoxKateg"));
    connect(m_byCategory, &QCheckBox::toggled, this, [this](bool on) {
        m_byCategory->setText(on ? QStringLiteral("По категории") : QStringLiteral("По коду"));
    });
    filterForm->addRow(m_byCategory);
    right->addWidget(filter);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    right->addWidget(m_progress);

    auto *apply = new QPushButton(QStringLiteral("Применить =>"), this);
    apply->setObjectName(QStringLiteral("ButtonApply"));
    // Push buttons in a dialog are auto-default unless told otherwise. With this cleared, Enter
    // typed in the price box does not start a re-pricing.
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &InvoiceNoteWindow::apply);
    right->addWidget(apply);
    auto *order = new QPushButton(QStringLiteral("№ Заказа"), this);
    order->setObjectName(QStringLiteral("ButtonZakaz"));
    order->setAutoDefault(false);
    connect(order, &QPushButton::clicked, this, &InvoiceNoteWindow::orderLink);
    // The orders window comes with the customer accounts; until then the button waits disabled.
    order->setEnabled(m_windows && m_windows->has(QStringLiteral("TFZakaz")));
    right->addWidget(order);
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(exit);
    right->addStretch(1);
    layout->addLayout(right);

    // Must be filled before the first updateLock, which walks this list. The order button is left
    // out: it is enabled once, by whether its window exists, and relies on mayChange when clicked.
    m_lineButtons = {consignee, shipper, apply};
    // The toggled signal has not fired for the initial unchecked state, so the mode is applied by
    // hand once. It has to come after the percent, markup and price widgets exist.
    modeChanged();
    // The line buttons follow the invoice's lines while the window is open, as the page's line
    // controls do.
    for (const QString &source : {QStringLiteral("DSRashod"), QStringLiteral("DSNaklad")}) {
        if (engine::DataSource *ds = m_dm.source(source)) {
            connect(ds, &engine::DataSource::rowChanged, this, &InvoiceNoteWindow::updateLock);
            connect(ds, &engine::DataSource::layoutChanged, this, &InvoiceNoteWindow::updateLock);
        }
    }
    updateLock();
}

// Keeps the two ways of pricing exclusive. Checked, the new price can be typed while the percent
// and the discount or markup choice are disabled; unchecked, it is the reverse. The disabled
// widgets keep their values, so switching back restores what was entered.
void InvoiceNoteWindow::modeChanged()
{
    const bool byPrice = m_byPrice->isChecked();
    m_byPrice->setText(byPrice ? QStringLiteral("По цене") : QStringLiteral("В процентах"));
    m_newPrice->setEnabled(byPrice);
    m_percent->setEnabled(!byPrice);
    m_markup->setEnabled(!byPrice);
}

// Runs on opening and again at each row or layout change of the invoice and its lines. It passes
// InvoiceLock whether there is an invoice, its lock number and whether it has lines, then applies
// the single answer to every button in m_lineButtons.
void InvoiceNoteWindow::updateLock()
{
    engine::Table *t = m_dm.table(names::view::Naklad);
    engine::Table *lines = m_dm.table(names::view::Rashod);
    // Guards the field read below: with no invoice row, 0 is passed as the lock number instead of
    // reading a field.
    const bool any = m_invoice != 0 && t && t->isActive() && !t->isEmpty();
    const InvoiceControlState state = InvoiceLock::controls(
        any, any ? t->fieldByName(names::field::Naklad::KodPoruch).asFloat() : 0,
        lines && lines->isActive() && !lines->isEmpty());
    for (QWidget *w : std::as_const(m_lineButtons))
        w->setEnabled(state.lines);
}

// Shows the reason itself, so a caller that gets false just returns. The lock is tested before the
// operator: an invoice that is both locked and owned by someone else reports the lock. With no
// invoice or no Naklad table it returns false without a message.
bool InvoiceNoteWindow::mayChange()
{
    engine::Table *t = m_dm.table(names::view::Naklad);
    if (m_invoice == 0 || !t)
        return false;
    const double lock = t->fieldByName(names::field::Naklad::KodPoruch).asFloat();
    QString refusal;
    if (lock > 0)
        refusal = SalesMessages::locked(lock);
    else if (t->fieldByName(names::field::Naklad::Operator).asFloat() !=
             m_dm.workSession().userKod().toDouble())
        refusal = SalesMessages::otherOperator();
    if (refusal.isEmpty())
        return true;
    ui::showError(this, refusal);
    return false;
}

// Reads the controls, runs one pricing command and reloads the views. It makes no lock check here,
// leaving a refusal to come back in the outcome.
void InvoiceNoteWindow::apply()
{
    if (m_invoice == 0)
        return;
    NoteDiscount d;
    d.byPrice = m_byPrice->isChecked();
    if (d.byPrice) {
        // A blank or unreadable price does nothing.
        const auto price = invoiceviews::number(m_newPrice->text());
        if (!price)
            return;
        d.newPrice = *price;
    }
    // The percent, its direction and the filter are handed over in both modes; d.byPrice records
    // which way of pricing was chosen.
    d.percent = m_percent->value();
    d.markup = m_markup->isChecked();
    d.filterCode = m_code->value();
    d.byCategory = m_byCategory->isChecked();

    InvoicePricing pricing(SalesContext::of(m_dm));
    // The maximum has to be set before the value, because a progress bar ignores a value outside
    // its range. With 250 lines and the default maximum of 100, step 101 would not show. The
    // callback captures this window, and pricing is local to apply.
    pricing.setProgress([this](int done, int all) {
        m_progress->setMaximum(all);
        m_progress->setValue(done);
    });
    const auto outcome = pricing.applyNoteDiscount(m_invoice, d);
    // Cleared after a failure as well, so the next run starts from an empty bar.
    m_progress->setValue(0);
    // The views are reloaded first, so an error or a cost warning appears over the stored figures.
    if (invoiceviews::refresh(m_dm, this, m_invoice))
        invoiceviews::showOutcome(this, outcome);
}

// Serves both party buttons; the flag selects the field that is read and the command that is run.
// Nothing is written when the directory is cancelled or returns no text.
void InvoiceNoteWindow::chooseParty(bool consignee)
{
    if (!m_windows || !mayChange())
        return;
    const QString &field =
        consignee ? names::field::Naklad::Kod_GruzPol : names::field::Naklad::Kod_GruzOut;
    const double current = m_dm.table(names::view::Naklad)->fieldByName(field).asFloat();
    // With the current party as its argument the directory is a choice standing on it.
    const ui::WindowResult r = m_windows->open(
        {QStringLiteral("TFKlient"), this, &m_dm, m_dm.workSession().catalogueKod(), current});
    if (!r.accepted || r.text.isEmpty())
        return;
    InvoiceHeaderCommands commands(SalesContext::of(m_dm));
    // The directory returns the chosen client's number as text, so "152" becomes 152.
    const double client = r.text.toDouble();
    // The result is kept and shown at the end, after the views have been reloaded.
    const Status s = consignee ? commands.changeConsignee(m_invoice, client)
                               : commands.changeShipper(m_invoice, client);
    if (!invoiceviews::refresh(m_dm, this, m_invoice))
        return;
    // The name labels read these two views, which are not among the four that
    // invoiceviews::refresh reloads. Without this step the labels could go on showing the previous
    // party after the invoice itself has changed. A view that is not open is skipped.
    for (const QString &view : {names::view::GruzPNakl, names::view::Klient_GruzOut}) {
        engine::Table *t = m_dm.table(view);
        if (t && t->isActive() && !ui::succeeded(this, t->refresh()))
            return;
    }
    (void)ui::succeeded(this, s); // shown when it failed; nothing follows
}

// Checks the lock and the operator before opening the window, since that window does the writing.
// The refresh afterwards brings the numbers it stored into the open views, whether it was accepted
// or cancelled.
void InvoiceNoteWindow::orderLink()
{
    if (!m_windows || !mayChange())
        return;
    // The order link answers nothing the window needs: it writes the numbers itself.
    (void)m_windows->open(
        {QStringLiteral("TFZakaz"), this, &m_dm, m_dm.workSession().catalogueKod(), {}});
    if (!invoiceviews::refresh(m_dm, this, m_invoice))
        return;
}

// QDialog sends accept, reject and the Esc key through done, so the note is stored however the
// window is closed. Closing is not a way to discard an edited note.
void InvoiceNoteWindow::done(int result)
{
    // The memo's text is stored as the window closes, as a navigator's post would.
    if (engine::Table *ps = m_dm.table(names::view::PS); ps && ps->isActive()) {
        // The text has to reach the table before its state is tested. The post then runs only if a
        // change is pending, that is, when the table is not in Browse.
        for (auto *memo : findChildren<ui::DBMemo *>())
            memo->commitText();
        if (ps->state() != engine::Table::State::Browse)
            (void)ui::succeeded(this, ps->post()); // shown when it failed; the window closes
    }
    QDialog::done(result);
}

} // namespace kestrel::sales
