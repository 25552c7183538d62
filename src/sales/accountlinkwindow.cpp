/*
 * Lets the user mark the current sales invoice, or one of its lines, with the number of an
 * account, and clear that mark again. The window keeps no selection of its own: each button reads
 * the current rows of the data module's views at the moment of the click. The command then runs
 * through a freshly opened store and an AccountLinks object, and the invoice views are re-read
 * only when it succeeded. Searching is separate and merely moves the accounts view to the row
 * found.
 */
#include "accountlinkwindow.h"

#include "invoiceviews.h"
#include "sales/rules/accountlinks.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salescontext.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/messages.h"
#include "ui/namedbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::sales {

namespace field = data::names::field;

namespace {

// Builds one of the three grids from pairs of field and caption. Captions are decoded as UTF-8
// because they are Cyrillic, while field and object names are plain Latin text. The grid is
// read-only, so marks change only through the buttons.
ui::DBGrid *grid(const char *name, QWidget *parent,
                 std::initializer_list<std::pair<const char *, const char *>> columns)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    for (const auto &[f, caption] : columns)
        g->addColumn(QLatin1String(f), QString::fromUtf8(caption));
    g->setReadOnly(true);
    return g;
}

} // namespace

AccountLinkWindow::AccountLinkWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_search(new QLineEdit(this))
    , m_accounts(grid("DBGridZakazP", this,
                      {{"Kod", "Код"},
                       {"Data", "Дата"},
                       {"N_SHET", "№ счета"},
                       {"SumSkid", "Сумма"},
                       {"DateReal", "Дата поставки"}}))
    , m_accountLines(grid("DBGridDetZakazP", this,
                          {{"Kod_Tovar1", "Код"},
                           {"Name", "Наименование"},
                           {"Kol", "Кол-во"},
                           {"CenaSkid", "Цена"},
                           {"SumSkid", "Сумма"}}))
    , m_invoiceLines(grid("DBGridRashod", this,
                          {{"N_Zakaz", "№ заказа"},
                           {"Kod_Tovar1", "Код"},
                           {"Name", "Наименование"},
                           {"Kol", "Кол-во"},
                           {"CenaSkid", "Цена"},
                           {"SumSkid", "Сумма"}}))
    , m_whole(ui::namedButton(QStringLiteral("Ко всему счету"), "ButtonAll", this))
    , m_line(ui::namedButton(QStringLiteral("К позиции счёта"), "ButtonPos", this))
    , m_cancelWhole(ui::namedButton(QStringLiteral("Отменить"), "ButtonCancelAll", this))
    , m_cancelLine(ui::namedButton(QStringLiteral("Отменить"), "ButtonCancelPos", this))
{
    setObjectName(QStringLiteral("TFZakaz"));
    setWindowTitle(QStringLiteral("Привязка счета к № заказа"));
    resize(760, 520);
    m_search->setObjectName(QStringLiteral("EditPoisk"));
    m_search->setToolTip(QStringLiteral("Поиск счета по номеру"));

    // Bound to the same invoice view the commands read, so the number shown belongs to the invoice
    // that a click will change.
    auto *number = new ui::DBLabel(this);
    number->setObjectName(QStringLiteral("DBTextN_Zakaz"));
    number->setField(field::Naklad::N_Zakaz);
    number->setDataSource(dm.sourceOf(QStringLiteral("Naklad")));
    m_accounts->setDataSource(dm.sourceOf(QStringLiteral("ZakazP")));
    m_accountLines->setDataSource(dm.sourceOf(QStringLiteral("DetZakazP")));
    m_invoiceLines->setDataSource(dm.sourceOf(QStringLiteral("Rashod")));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("№ заказа накладной:"), this));
    top->addWidget(number, 1);
    top->addWidget(new QLabel(QStringLiteral("Поиск"), this));
    top->addWidget(m_search);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControlZakaz"));
    m_accounts->setParent(pages);
    m_accountLines->setParent(pages);
    pages->addTab(m_accounts, QStringLiteral("Заказ"));
    pages->addTab(m_accountLines, QStringLiteral("Содержание"));
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_whole, 0, 0);
    buttons->addWidget(m_cancelWhole, 0, 1);
    buttons->addWidget(m_line, 1, 0);
    buttons->addWidget(m_cancelLine, 1, 1);
    buttons->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    layout->addWidget(m_invoiceLines, 1);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textEdited, this, &AccountLinkWindow::search);
    // Shared path of the four buttons: open the store, run the command, refresh. A failure at
    // either step is shown and ends the run, leaving the views as they were. The store is a local
    // that outlives the links object built on it.
    const auto run = [this](auto command) {
        auto store = InvoiceTotals::openStore();
        if (!ui::succeeded(this, Status::from(store)))
            return;
        AccountLinks links(**store, SalesContext::of(m_dm));
        if (ui::succeeded(this, command(links)))
            refresh();
    };
    // Zero means "no row" for both the key and the number, so the click does nothing unless an
    // invoice and an account are current. With invoice 15 and account number 120 current, the call
    // is linkInvoice(15, 120). The inner lambda may capture by reference because run calls it
    // before the handler returns.
    connect(m_whole, &QPushButton::clicked, this, [this, run] {
        if (const qint64 invoice = currentInvoice(); invoice && chosenNumber() != 0)
            run([&](AccountLinks &l) { return l.linkInvoice(invoice, chosenNumber()); });
    });
    connect(m_line, &QPushButton::clicked, this, [this, run] {
        if (const qint64 line = currentLine(); line && chosenNumber() != 0)
            run([&](AccountLinks &l) { return l.linkLine(line, chosenNumber()); });
    });
    // Clearing needs no account, so it works even when the accounts view is empty.
    connect(m_cancelWhole, &QPushButton::clicked, this, [this, run] {
        if (const qint64 invoice = currentInvoice())
            run([&](AccountLinks &l) { return l.unlinkInvoice(invoice); });
    });
    connect(m_cancelLine, &QPushButton::clicked, this, [this, run] {
        if (const qint64 line = currentLine())
            run([&](AccountLinks &l) { return l.unlinkLine(line); });
    });
}

// Connected to textEdited, so it follows the user's typing and not text set by code.
void AccountLinkWindow::search(const QString &text)
{
    // A blank text does nothing.
    if (text.trimmed().isEmpty())
        return;
    auto store = InvoiceTotals::openStore();
    if (!ui::succeeded(this, Status::from(store)))
        return;
    // A key of 0 means no account was found; the accounts view then stays on its current row,
    // without a message.
    auto kod = AccountLinks(**store, SalesContext::of(m_dm)).find(text);
    if (!ui::succeeded(this, Status::from(kod)) || *kod == 0)
        return;
    if (engine::Table *accounts = m_dm.table(QStringLiteral("ZakazP")))
        accounts->locate(field::Zakaz::Kod, *kod);
}

// Key of the invoice view's current row, or 0 when the view is absent, closed or empty; callers
// test for 0 before they act.
qint64 AccountLinkWindow::currentInvoice() const
{
    engine::Table *t = m_dm.table(QStringLiteral("Naklad"));
    return t && t->isActive() && !t->isEmpty() ? t->fieldByName(field::Naklad::Kod).asInteger() : 0;
}

qint64 AccountLinkWindow::currentLine() const
{
    engine::Table *t = m_dm.table(QStringLiteral("Rashod"));
    return t && t->isActive() && !t->isEmpty() ? t->fieldByName(field::Rashod::Kod).asInteger() : 0;
}

// Reads the account's number, not its key: the number is what gets written to the invoice. It is 0
// when no account is current.
double AccountLinkWindow::chosenNumber() const
{
    engine::Table *t = m_dm.table(QStringLiteral("ZakazP"));
    return t && t->isActive() && !t->isEmpty() ? t->fieldByName(field::Zakaz::N_SHET).asFloat() : 0;
}

void AccountLinkWindow::refresh()
{
    (void)invoiceviews::refresh(m_dm, this, currentInvoice()); // a failure has been shown
}

} // namespace kestrel::sales
