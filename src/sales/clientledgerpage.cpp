/*
 * Drives the client page: clients, their invoices and invoice lines, payments, and the actions on
 * them. The constructor builds all widgets without data, and attach() later binds them to the data
 * module's views, so handlers test for missing pointers first. Clients and invoices are linked as
 * master and detail in either direction, and m_invoicesLead records which one leads. Payment
 * actions work on the database directly and then re-read the views. Row changes, refreshes and
 * filter changes all end in followPayments(), which sets the buttons and the method box to match
 * the current rows.
 */
#include "clientledgerpage.h"

#include "sales/papers/reserveform.h"
#include "sales/paymenthistorywindow.h"
#include "sales/paymentwindow.h"
#include "sales/rules/accountreserves.h"
#include "sales/rules/clientledger.h"
#include "sales/rules/paymentledger.h"
#include "sales/rules/paymentreferences.h"
#include "ui/datebox.h"
#include "ui/namedbutton.h"
#include "ui/unpaidcelldelegate.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "directories/directoriesapi.h"
#include "engine/connection.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::sales {

using directories::ClientSearch;
namespace field = data::names::field;

namespace {

// The tag is stored as a dynamic property and sent out by periodPicked() to tell which end of the
// period changed: 1 for the start, 2 for the end.
QDateEdit *periodPicker(const char *name, int tag, QWidget *parent)
{
    auto *d = new ui::DateBox(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setProperty("tag", tag);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

// Called twice, since the same invoice lines appear both under the invoice list and on a tab of
// their own.
ui::DBGrid *linesGrid(const char *name, QWidget *parent)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    // The order matters, because setFittedColumn() below addresses columns by position from 0: 2
    // is "Name" and 7 is "SumSkid". Inserting a column before either one means changing those
    // numbers.
    const QList<std::pair<const char *, const char *>> columns{
        {"Kod_Kateg", "Катег."},    {"Kod_Tovar1", "Код товара"}, {"Name", "Наименование"},
        {"Kol", "Кол-во"},          {"Cena", "Закупка"},          {"SUM", "Сумма закупки"},
        {"CenaSkid", "Продажа"},    {"SumSkid", "Сумма продажи"}, {"Orig_pak", "Уп-ка"},
        {"Ci", "Ед.изм."},          {"Artikul", "sn/артикул"},    {"Kod", "стикер/код"},
        {"Data_Max", "гарантия до"}};
    // Only "Name" gets an explicit width, 30; the others pass 0.
    for (const auto &[field, caption] : columns)
        g->addColumn(QLatin1String(field), QString::fromUtf8(caption),
                     qstrcmp(field, "Name") == 0 ? 30 : 0);
    // The name gives up width on a narrow screen until the sale's sum shows.
    g->setFittedColumn(2, 7, 14);
    g->setReadOnly(true);
    return g;
}

// The result holds a shared pointer, so callers check it first and then dereference twice to reach
// the connection.
Result<std::shared_ptr<engine::Connection>> working()
{
    return engine::Session::instance().connection(QStringLiteral("Vespera"));
}

} // namespace

ClientLedgerPage::ClientLedgerPage(QWidget *parent)
    : QWidget(parent)
    , m_clientGrid(new ui::DBGrid(this))
    , m_invoices(new ui::DBGrid(this))
    , m_lines(linesGrid("DBGridRASHOD_K", this))
    , m_linesOnly(linesGrid("DBGridRASHOD_K2", this))
    , m_clientPayments(new ui::DBGrid(this))
    , m_pages(new QTabWidget(this))
    , m_invoicePages(new QTabWidget(this))
    , m_about(ui::namedButton(QStringLiteral("&О клиенте"), "ButtonAboutKlient", this))
    , m_reserves(ui::namedButton(QStringLiteral("&РЕЗЕРВЫ"), "ButtonReserv", this))
    , m_searchSwitch(ui::namedButton(ClientSearch::nameCaption(), "LabelSeek", this,
                                     QStringLiteral("Поиск по")))
    , m_searchBox(new QLineEdit(this))
    , m_wordFilter(ui::namedButton(QStringLiteral("Выкл."), "Button28", this,
                                   QStringLiteral("Поиск по слову")))
    , m_newPayment(ui::namedButton(QStringLiteral("Новая оплата"), "ButtonNewPlat", this))
    , m_paymentList(ui::namedButton(QStringLiteral("Список оплат"), "ButtonAllPlat", this))
    , m_direction(ui::namedButton(QStringLiteral("от клиента>>"), "ButtonNapr", this))
    , m_paid(ui::namedButton(QStringLiteral("Оплачено"), "ButtonOplacheno", this,
                             QStringLiteral("проставить оплату по текущей накладной за нал")))
    , m_payAll(ui::namedButton(QStringLiteral("В С Е"), "ButtonOplachenoAll", this,
                               QStringLiteral("по всем накладным за нал")))
    , m_from(periodPicker("DateTimePickerClient1", 1, this))
    , m_to(periodPicker("DateTimePickerClient2", 2, this))
    , m_dateFilter(new QCheckBox(QStringLiteral("Фильтр по дате"), this))
    , m_method(new QComboBox(this))
{
    setObjectName(QStringLiteral("TabSheetKlient"));
    m_searchBox->setObjectName(QStringLiteral("Edit5"));
    m_searchBox->setToolTip(QStringLiteral("Поиск по"));

    m_clientGrid->setObjectName(QStringLiteral("DBGridKlient"));
    m_clientGrid->addColumn(QStringLiteral("Kod"), QStringLiteral("Код"), 4);
    m_clientGrid->addColumn(QStringLiteral("t"), QStringLiteral("Тип"), 4);
    m_clientGrid->addColumn(QStringLiteral("NAME"), QStringLiteral("Наименование"), 40);
    m_clientGrid->setReadOnly(true);

    m_invoices->setObjectName(QStringLiteral("DBGridNaklad_K"));
    // The positions count here too: the delegate set below takes 3 and 6, which are "SumSkid" and
    // "Payment" in this list counted from 0.
    const QList<std::pair<const char *, const char *>> invoiceColumns{
        {"Kod", "Код"},
        {"Data", "Дата"},
        {"N_nakladnoi", "№ документа"},
        {"SumSkid", "Со скидкой"},
        {"SumFab", "Сумма покупки"},
        {"Dohod", "Доход"},
        {"Payment", "Оплата"},
        {"DateReal", "Реализация"},
        {"SUM_Sertifikat", "За сертификат"},
        {"user", "Оператор"}};
    for (const auto &[field, caption] : invoiceColumns)
        m_invoices->addColumn(QLatin1String(field), QString::fromUtf8(caption));
    m_invoices->setReadOnly(true);
    m_invoices->setItemDelegateForColumn(6, new ui::UnpaidCellDelegate(3, 6, m_invoices));

    m_clientPayments->setObjectName(QStringLiteral("DBGridHistorypKlient_"));
    m_clientPayments->addColumn(QStringLiteral("KOD_SHETA"), QStringLiteral("Код счета"), 8);
    m_clientPayments->addColumn(QStringLiteral("DATA"), QStringLiteral("Дата"), 10);
    m_clientPayments->addColumn(QStringLiteral("SUM"), QStringLiteral("Сумма"), 12);
    m_clientPayments->addColumn(QStringLiteral("PS"), QStringLiteral("Содержание"), 30);
    m_clientPayments->setReadOnly(true);

    // "Накладные" › "Заголовок" (invoices over their lines) and "Содержание" (lines only);
    // "Список оплат клиента".
    m_pages->setObjectName(QStringLiteral("PageControlKlient"));
    m_invoicePages->setObjectName(QStringLiteral("PageControlNaklad_K"));
    auto *header = new QSplitter(Qt::Vertical, m_invoicePages);
    header->setObjectName(QStringLiteral("TabSheetZagolovok"));
    header->addWidget(m_invoices);
    header->addWidget(m_lines);
    m_invoicePages->addTab(header, QStringLiteral("Заголовок"));
    m_linesOnly->setParent(m_invoicePages);
    m_invoicePages->addTab(m_linesOnly, QStringLiteral("Содержание"));
    m_pages->addTab(m_invoicePages, QStringLiteral("Накладные"));
    m_clientPayments->setParent(m_pages);
    m_pages->addTab(m_clientPayments, QStringLiteral("Список оплат клиента"));

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("SplitterKlient"));
    body->addWidget(m_clientGrid);
    body->addWidget(m_pages);
    body->setStretchFactor(1, 3);
    // The client list wide enough that clients of one name with different endings ("… Север",
    // "… Юг") tell apart at 1024 wide; the invoices take the rest.
    body->setSizes({360, 660});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The build functions also finish widgets made in the initializer list, setting names and
    // limits, and buildBottomPanel() creates m_request. The order of the calls is the order on
    // screen from top to bottom.
    layout->addWidget(buildTopPanel());
    layout->addWidget(buildTools());
    layout->addWidget(body, 1);
    layout->addWidget(buildBottomPanel());

    connect(m_paid, &QPushButton::clicked, this, &ClientLedgerPage::payCurrentInCash);
    connect(m_payAll, &QPushButton::clicked, this, &ClientLedgerPage::payAllInCash);
    connect(m_newPayment, &QPushButton::clicked, this, &ClientLedgerPage::newPayment);
    connect(m_paymentList, &QPushButton::clicked, this, &ClientLedgerPage::showPayments);
    connect(m_direction, &QPushButton::clicked, this, &ClientLedgerPage::switchDirection);
    // clicked, unlike toggled, is not emitted by setChecked(). Code that ticks or clears the box
    // must therefore call applyDateFilter() itself, as payAllInCash() and showPaymentInvoice() do.
    connect(m_dateFilter, &QCheckBox::clicked, this, &ClientLedgerPage::applyDateFilter);
    connect(m_searchSwitch, &QPushButton::clicked, this, &ClientLedgerPage::cycleSearch);
    connect(m_searchBox, &QLineEdit::textChanged, this, &ClientLedgerPage::search);
    connect(m_wordFilter, &QPushButton::clicked, this, &ClientLedgerPage::toggleWordFilter);
    connect(m_clientPayments, &ui::DBGrid::rowActivated, this,
            &ClientLedgerPage::showPaymentInvoice);
    // Opening an invoice is left to whoever listens to the signal; with no current invoice nothing
    // is emitted.
    connect(m_invoices, &ui::DBGrid::rowActivated, this, [this] {
        qint64 kod = 0;
        if (currentInvoice(&kod, nullptr))
            Q_EMIT invoiceOpened(kod);
    });
    connect(m_reserves, &QPushButton::clicked, this, &ClientLedgerPage::printReserves);
    connect(m_about, &QPushButton::clicked, this, [this] {
        if (!m_dm)
            return;
        directories::runClientCard(*m_dm, this);
    });
    // The picker is captured by value, so one handler serves both and still knows which of them
    // changed.
    for (QDateEdit *d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this,
                [this, d](const QDate &date) { periodPicked(d, date); });
    // Run once by hand to set the day count in the tooltip, as no date has changed yet. The filter
    // box is still unticked, so no filter is applied.
    periodPicked(m_to, m_to->date());
    // With no data module yet, this disables the payment buttons that depend on a current row.
    followPayments();
}

QWidget *ClientLedgerPage::buildTopPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelKlientTop"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 0, 2, 0);
    // Each entry gives caption, object name, view and field. An empty caption adds no text label,
    // so the client's name stands directly after the code.
    const QList<std::tuple<const char *, const char *, const char *, const char *>> fields{
        {"Клиент", "DBTextKlientKod", "Klient_", "Kod"},
        {"", "DBTextKlientName", "Klient_", "NAME"},
        {"Накладная", "DBTextNakladKod", "Naklad_K", "Kod"},
        {"от", "DBTextNakladData", "Naklad_K", "Data"},
        {"№П", "DBTextNakladNP", "Naklad_K", "N_nakladnoi"},
        {"Счет от", "DBTextZakazData", "Zakaz", "Data"},
        {"№", "DBTextZakazN", "Zakaz", "N_SHET"},
        {"на сумму", "DBTextZakazSum", "Zakaz", "SumSkid"}};
    for (const auto &[caption, name, view, field] : fields) {
        if (*caption)
            row->addWidget(new QLabel(QString::fromUtf8(caption), panel));
        auto *l = new ui::DBLabel(panel);
        l->setObjectName(QLatin1String(name));
        // The data module is not known while the panel is built, so the view's name is kept on the
        // label for attach() to look up.
        l->setProperty("view", QLatin1String(view));
        l->setField(QLatin1String(field));
        l->setMinimumWidth(40);
        row->addWidget(l);
        m_labels << l;
    }
    row->addStretch(1);
    return panel;
}

// Only arranges widgets the constructor has already created; the order of the list is their order
// from left to right.
QWidget *ClientLedgerPage::buildTools()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBarKlient"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    m_searchBox->setMaximumWidth(160);
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_about, m_reserves, m_searchSwitch, m_searchBox, m_wordFilter, m_newPayment,
             m_paymentList, m_direction, m_paid, m_payAll})
        row->addWidget(w);
    row->addStretch(1);
    return bar;
}

QWidget *ClientLedgerPage::buildBottomPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelKlientBottom"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 0, 2, 0);
    QPushButton *report = ui::namedButton(QStringLiteral("Отчёт"), "ButtonReportKlient", panel);
    report->setEnabled(false); // the client page's sales report is not built yet
    m_dateFilter->setObjectName(QStringLiteral("CheckBoxDataKlient"));
    m_method->setObjectName(QStringLiteral("DBLookupComboBoxMet"));
    // The box only displays the current invoice's payment method, which followPayments() selects,
    // so it takes no input.
    m_method->setEnabled(false);
    m_method->setMinimumWidth(90);
    QPushButton *turnover =
        ui::namedButton(QStringLiteral("Оборот по клиенту за период"), "ButtonOborot", panel);
    turnover->setEnabled(false); // the client turnover report is not built yet
    m_request = ui::namedButton(QStringLiteral(">>>ЗАЯВКА<<<"), "ButtonZayavka", panel);
    row->addWidget(report);
    row->addWidget(new QLabel(QStringLiteral("C"), panel));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("по"), panel));
    row->addWidget(m_to);
    row->addWidget(m_dateFilter);
    row->addWidget(m_method);
    row->addWidget(turnover);
    row->addWidget(m_request);
    row->addStretch(1);
    return panel;
}

QDate ClientLedgerPage::periodFrom() const
{
    return m_from->date();
}

QDate ClientLedgerPage::periodTo() const
{
    return m_to->date();
}

// Has to run before the page can show or change anything. The module is kept as a plain pointer
// and is not owned, so it must outlive its use here. The view pointers may be null, and the
// handlers check them.
void ClientLedgerPage::attach(data::DataModule &dm)
{
    m_dm = &dm;
    directories::ensureClientFields(dm);
    m_clients = dm.table(QStringLiteral("Klient_"));
    m_invoiceView = dm.table(QStringLiteral("Naklad_K"));
    m_clientGrid->setDataSource(dm.sourceOf(QStringLiteral("Klient_")));
    m_invoices->setDataSource(dm.sourceOf(QStringLiteral("Naklad_K")));
    m_lines->setDataSource(dm.sourceOf(QStringLiteral("RASHOD_K")));
    m_linesOnly->setDataSource(dm.sourceOf(QStringLiteral("RASHOD_K")));
    m_clientPayments->setDataSource(dm.sourceOf(QStringLiteral("HistorypKlient_")));
    for (ui::DBLabel *l : std::as_const(m_labels))
        l->setDataSource(dm.sourceOf(l->property("view").toString()));
    // Emptied first so that attaching again does not double the methods.
    m_method->clear();
    // If the connection or the list cannot be read, the box stays empty without a message, and
    // followPayments() then finds no method to select.
    if (auto vado = engine::Session::instance().connection(QStringLiteral("Vado"))) {
        // The method's key is stored as item data because followPayments() searches by it; the
        // name is only what the user sees.
        if (auto methods = PaymentReferences(**vado).methods())
            for (const ReferenceChoice &m : *methods)
                m_method->addItem(m.name, m.kod);
    }
    // Moving to another payment or invoice changes which actions are possible. The unique
    // connection keeps a second attach() to the same module from calling the slot twice per
    // change.
    if (engine::DataSource *payments = dm.sourceOf(QStringLiteral("HistoryP")))
        connect(payments, &engine::DataSource::rowChanged, this, &ClientLedgerPage::followPayments,
                Qt::UniqueConnection);
    if (engine::DataSource *invoices = dm.sourceOf(QStringLiteral("Naklad_K")))
        connect(invoices, &engine::DataSource::rowChanged, this, &ClientLedgerPage::followPayments,
                Qt::UniqueConnection);
    followPayments();
}

// Tells whether there is a current invoice and fills whichever outputs are not null. On false the
// outputs keep their old values, so callers must test the result first.
bool ClientLedgerPage::currentInvoice(qint64 *kod, qint64 *client) const
{
    if (!m_invoiceView || !m_invoiceView->isActive() || m_invoiceView->isEmpty())
        return false;
    if (kod)
        *kod = m_invoiceView->fieldByName(QStringLiteral("Kod")).asInteger();
    if (client)
        *client = m_invoiceView->fieldByName(QStringLiteral("Kod_Klienta")).asInteger();
    return true;
}

// Sets the controls from the current rows and changes no data, so it may be called at any time,
// even before attach(). The payment list needs a row in HistoryP, while the new payment and cash
// buttons need a current invoice.
void ClientLedgerPage::followPayments()
{
    const bool invoice = currentInvoice(nullptr, nullptr);
    engine::Table *payments = m_dm ? m_dm->table(QStringLiteral("HistoryP")) : nullptr;
    m_paymentList->setEnabled(payments && payments->isActive() && !payments->isEmpty());
    m_newPayment->setEnabled(invoice);
    m_paid->setEnabled(invoice);
    if (invoice) {
        // findData() gives -1 for a method that is not in the list, and index -1 leaves the box
        // blank instead of showing the previous invoice's method.
        const int at =
            m_method->findData(m_invoiceView->fieldByName(QStringLiteral("Met")).value());
        m_method->setCurrentIndex(at);
    }
}

// Payments are written past the views, so each open one is re-read. A view that fails shows its
// error and the remaining ones are still refreshed.
void ClientLedgerPage::refreshAfterPayment()
{
    if (!m_dm)
        return;
    for (const char *view : {"Naklad_K", "HistoryP", "HistorypKlient_"})
        if (engine::Table *t = m_dm->table(QLatin1String(view)); t && t->isActive())
            (void)ui::succeeded(this, t->refresh()); // shown; the view keeps its old rows
    followPayments();
}

// Pays the current invoice in cash on behalf of the signed-in user. The views are re-read even
// when the payment was refused.
void ClientLedgerPage::payCurrentInCash()
{
    qint64 kod = 0;
    if (!m_dm || !currentInvoice(&kod, nullptr))
        return;
    auto c = working();
    if (!ui::succeeded(this, Status::from(c)))
        return;
    auto paid = PaymentLedger(**c, PaymentBook::invoices())
                    .payInCash(kod, m_dm->workSession().userKod().toLongLong());
    // An invoice already paid or not paid in cash is left alone without a word.
    (void)ui::succeeded(this, Status::from(paid));
    refreshAfterPayment();
}

// Pays in cash the invoices of the chosen period, for one client or for all of them, depending on
// which side leads.
void ClientLedgerPage::payAllInCash()
{
    if (!m_dm || !m_invoiceView)
        return;
    // The period filter is switched on first, so that the list on screen is narrowed to the period
    // about to be paid.
    m_dateFilter->setChecked(true);
    applyDateFilter(true);
    auto c = working();
    if (!ui::succeeded(this, Status::from(c)))
        return;
    // The invoices the filtered list shows: the period's, of the current client while the
    // client leads.
    std::optional<qint64> client;
    // While clients lead, the query is limited to the current client, and with no such client the
    // method stops: an empty value would widen the payment to every client. With client 12 current
    // only that client's invoices are taken; once invoices lead, the period alone decides.
    if (!m_invoicesLead) {
        if (!m_clients || !m_clients->isActive() || m_clients->isEmpty())
            return;
        client = m_clients->fieldByName(field::Klient_::Kod).asInteger();
    }
    // The keys come from a query and not from the grid, so the arguments must match what the list
    // is limited to: the same two dates and the same client.
    auto kods = ClientLedger(**c).invoicesOfPeriod(m_from->date(), m_to->date(), client);
    if (!ui::succeeded(this, Status::from(kods)))
        return;
    auto paid = PaymentLedger(**c, PaymentBook::invoices())
                    .payAllInCash(*kods, m_dm->workSession().userKod().toLongLong());
    // A refusal is shown; the views are re-read either way, to show what was stored.
    (void)ui::succeeded(this, Status::from(paid));
    refreshAfterPayment();
}

// Opens a draft that already carries the invoice and its client. The window's result is not
// examined; the views are re-read however it was closed.
void ClientLedgerPage::newPayment()
{
    qint64 kod = 0;
    qint64 client = 0;
    if (!m_dm || !currentInvoice(&kod, &client))
        return;
    PaymentWindow window(*m_dm, PaymentBook::invoices(), PaymentWindow::newDraft(kod, client),
                         this);
    window.exec();
    refreshAfterPayment();
}

// Payments may be changed while this modal window is open, so the page re-reads its views
// afterwards.
void ClientLedgerPage::showPayments()
{
    if (!m_dm)
        return;
    PaymentHistoryWindow window(*m_dm, PaymentBook::invoices(), this);
    window.exec();
    refreshAfterPayment();
}

// Can run before attach(), in which case both pointers are null and nothing is read.
void ClientLedgerPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Invoices and payments made on the other pages since the page was last shown (a new
    // invoice of the shop page is written by its service, past the views) show at once.
    for (engine::Table *t :
         {m_invoiceView, m_dm ? m_dm->table(QStringLiteral("HistorypKlient_")) : nullptr}) {
        // Only a view in the Browse state is refreshed, so a row being edited or inserted is not
        // re-read under the user.
        if (t && t->isActive() && t->state() == engine::Table::State::Browse)
            (void)ui::succeeded(this, t->refresh());
    }
    followPayments();
}

// Prints the reserves of the current client. Accounts are read through two connections, and both
// must open before anything is read.
void ClientLedgerPage::printReserves()
{
    if (!m_clients || !m_clients->isActive() || m_clients->isEmpty())
        return;
    const double client = m_clients->fieldByName(field::Klient_::Kod).asFloat();
    engine::Session &session = engine::Session::instance();
    auto work = session.connection(QStringLiteral("Vespera"));
    auto reference = session.connection(QStringLiteral("Vado"));
    if (!ui::succeeded(this, Status::from(work)) || !ui::succeeded(this, Status::from(reference)))
        return;
    auto reserves = AccountReserves(**work, **reference).read(client);
    if (!ui::succeeded(this, Status::from(reserves)))
        return;
    ReserveForm form;
    form.fill(*reserves);
    // The viewer returns once the preview is closed, so the local form lives for as long as its
    // paper is shown.
    reports::ReportViewer::show(form.report().layout(), this);
}

// Swaps master and detail between clients and invoices. In both branches the old link is cut
// before the new one is set, so the two views are never each other's master at once.
void ClientLedgerPage::switchDirection()
{
    if (!m_dm || !m_clients || !m_invoiceView)
        return;
    engine::DataSource *clients = m_dm->sourceOf(QStringLiteral("Klient_"));
    engine::DataSource *invoices = m_dm->sourceOf(QStringLiteral("Naklad_K"));
    m_invoicesLead = !m_invoicesLead;
    Status s;
    // Invoices lead: their own link and index are dropped, and clients are indexed on "Kod" to be
    // matched with the invoice's "Kod_Klienta". An invoice whose "Kod_Klienta" is 12 brings up
    // client 12.
    if (m_invoicesLead) {
        m_invoiceView->setMasterSource(nullptr);
        s = m_invoiceView->setIndexName(QString());
        if (s)
            s = m_clients->setIndexFieldNames(QStringLiteral("Kod"));
        m_clients->setMasterFields(QStringLiteral("Kod_Klienta"));
        m_clients->setMasterSource(invoices);
        m_direction->setText(QStringLiteral("<<от накладной"));
    } else {
        // Clients lead: they go back to name order, and invoices take the "KodKlient" index to
        // follow the client's "Kod". If the first index change fails the second is skipped, and s
        // keeps the first error.
        m_clients->setMasterSource(nullptr);
        s = m_clients->setIndexFieldNames(QStringLiteral("NAME"));
        if (s)
            s = m_invoiceView->setIndexName(QStringLiteral("KodKlient"));
        m_invoiceView->setMasterFields(QStringLiteral("Kod"));
        m_invoiceView->setMasterSource(clients);
        m_direction->setText(QStringLiteral("от клиента>>"));
    }
    // Each failure is shown; the links are switched all the same, and the views re-read so
    // that both show the direction now in force.
    (void)ui::succeeded(this, s);
    (void)ui::succeeded(this, m_invoiceView->refresh());
    (void)ui::succeeded(this, m_clients->refresh());
    // The current invoice may be another one after the switch, or there may be none.
    followPayments();
}

// Sets or lifts the period filter on the invoice view and re-reads it. The dates are passed in
// both cases, and the flag decides whether they count. The checkbox itself is not touched, so
// callers in code set it beforehand.
void ClientLedgerPage::applyDateFilter(bool on)
{
    if (!m_invoiceView)
        return;
    // A failure is shown; the invoices keep the rows read last.
    (void)ui::succeeded(
        this, ClientLedger::filterByPeriod(*m_invoiceView, on, m_from->date(), m_to->date()));
    (void)ui::succeeded(this, m_invoiceView->refresh());
    followPayments();
}

// Goes from a payment in the client's list to the invoice it belongs to.
void ClientLedgerPage::showPaymentInvoice()
{
    engine::Table *payments = m_dm ? m_dm->table(QStringLiteral("HistorypKlient_")) : nullptr;
    if (!payments || !payments->isActive() || payments->isEmpty() || !m_invoiceView)
        return;
    const qint64 invoice = payments->fieldByName(QStringLiteral("KOD_SHETA")).asInteger();
    // The filter is lifted before the search, because an invoice dated outside the period would
    // not be among the filtered rows.
    m_dateFilter->setChecked(false);
    applyDateFilter(false);
    // An invoice that is gone leaves the list on its current row.
    (void)m_invoiceView->locate(QStringLiteral("Kod"), double(invoice));
    m_pages->setCurrentWidget(m_invoicePages);
}

void ClientLedgerPage::periodPicked(QDateEdit *picker, const QDate &date)
{
    // Difference in days, not a count of days: 1 March to 31 March shows 30, the same day twice
    // shows 0, and a start later than the end shows a negative number.
    m_to->setToolTip(QString::number(m_from->date().daysTo(m_to->date())));
    Q_EMIT periodChanged(picker->property("tag").toInt(), date);
    // While the filter is on, a changed date takes effect at once; otherwise the dates just wait
    // for the box to be ticked.
    if (m_dateFilter->isChecked())
        applyDateFilter(true);
}

// The caption is the search mode itself and is copied to the shared filter state. Neither the
// filter nor the search is run again here; the new mode takes effect with the next change of text
// or filter switch.
void ClientLedgerPage::cycleSearch()
{
    m_searchSwitch->setText(ClientSearch::nextCaption(m_searchSwitch->text()));
    if (m_dm)
        m_dm->filterState().clientSearchLabel = m_searchSwitch->text();
}

// Runs on every change of the text. It stores text and mode in the shared state, re-applies the
// word filter if that is on, and then moves to the matching client.
void ClientLedgerPage::search(const QString &text)
{
    if (!m_dm || !m_clients || !m_clients->isActive())
        return;
    data::FilterState &state = m_dm->filterState();
    state.clientSearchText = text;
    state.clientSearchLabel = m_searchSwitch->text();
    // The filter goes first, so that the search runs over the rows it leaves. A value that does
    // not suit the mode, as can happen halfway through typing, raises no message at this step.
    if (state.clientSearchOn) {
        if (Status s = m_dm->applyFilter(QStringLiteral("Klient_"));
            !s && s.error() != ClientSearch::badValueMessage())
            ui::showError(this, s.error());
    }
    auto moved = ClientSearch::locate(*m_clients, m_searchSwitch->text(), text);
    // Returning here skips the refresh, so after a failed search the client list is not re-read.
    if (!moved) {
        ui::showError(this, moved.error());
        return;
    }
    (void)ui::succeeded(this, m_clients->refresh()); // shown; the found row stays current
}

// Turns the word filter on or off and applies the change at once, without waiting for more typing.
void ClientLedgerPage::toggleWordFilter()
{
    if (!m_dm || !m_clients)
        return;
    data::FilterState &state = m_dm->filterState();
    state.clientSearchOn = !state.clientSearchOn;
    // Switching off clears the text in the state but not in the box, so switching on again filters
    // by what is still typed there.
    state.clientSearchText = state.clientSearchOn ? m_searchBox->text() : QString();
    state.clientSearchLabel = m_searchSwitch->text();
    m_wordFilter->setText(state.clientSearchOn ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."));
    if (Status s = m_dm->applyFilter(QStringLiteral("Klient_"));
        !s && s.error() != ClientSearch::badValueMessage())
        ui::showError(this, s.error());
    (void)ui::succeeded(this, m_clients->refresh()); // shown; the clients keep their old rows
}

} // namespace kestrel::sales
