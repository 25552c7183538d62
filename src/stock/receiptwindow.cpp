// The receipt window, established name TFPrihod: the host of its pages, binding their
// controls to its commands (receiptwindowcommands.cpp) and to the receipt rules' state.
#include "receiptwindow.h"

#include "pricecontrolwindow.h"
#include "receiptagentpage.h"
#include "receiptbottombar.h"
#include "receiptcontentspage.h"
#include "receiptdocumentspage.h"
#include "receiptlinepage.h"
#include "receiptnotewindow.h"
#include "receiptprintout.h"
#include "receiptsupplierpage.h"
#include "reports/reportviewer.h"
#include "stock/rules/periodfilter.h"
#include "stockapi.h"

#include "admin/adminapi.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/options.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/dbnavigator.h"
#include "ui/inputbox.h"
#include "ui/messages.h"
#include "ui/numberentrywindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kestrel::stock {

namespace names = data::names;
namespace views = names::view;

namespace {

// The caption doubles as the record of the search mode: `eventFilter` compares the label with
// `kByName` to decide which text comes next, so the label must hold exactly one of these two
// strings.
const QString kByName = QStringLiteral(">>Имя==>");
const QString kByCode = QStringLiteral(">>Код==>");

} // namespace

// The order matters: the hooks and pages are made first, then the signals are connected, and only
// then are the line loaded and the states computed, because `updateStates` touches controls on all
// the pages and in the top panel.
ReceiptWindow::ReceiptWindow(data::DataModule &dm, int catalogueKod, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_catalogueKod(catalogueKod)
{
    setObjectName(QStringLiteral("TFPrihod"));
    setWindowTitle(QStringLiteral("Kestrel 2000+  П  Р  И  Х  О  Д"));
    resize(1000, 720);

    // The hooks hold the dialogs that the commands ask for, so a command can be run with other
    // answers by replacing a hook. Those with a result return false on cancel and write their
    // output only on success.
    m_hooks.pickGoods = [this](QWidget *p, bool multi, QList<qint64> *goods) {
        GoodsPick pick;
        pick.catalogueKod = m_catalogueKod;
        pick.multiSelect = multi;
        qint64 kod = 0;
        if (!pickGoods(m_dm, p, &kod, pick, goods))
            return false;
        // A pick may report its choice only through `kod` and leave the list empty. Adding it here
        // means that after true the list has at least one code, in single and multiple selection
        // alike.
        if (goods->isEmpty())
            goods->append(kod);
        return true;
    };
    m_hooks.supervisorPassword = [this](QWidget *p) {
        return admin::askSupervisorPassword(m_dm, p);
    };
    m_hooks.changePassword = [this](QWidget *p) {
        return admin::changeSupervisorPassword(m_dm, p);
    };
    m_hooks.askText = [](QWidget *p, const QString &title, const QString &label, QString *text) {
        auto answer = ui::InputBox::ask(p, title, label, *text);
        if (!answer)
            return false;
        *text = *answer;
        return true;
    };
    m_hooks.askNumber = [](QWidget *p, qint64 *number) {
        ui::NumberEntryWindow w(p);
        // The entry window takes an int, so the value is clamped before the cast: -5 opens as 0,
        // and 3000000000 opens as 2147483647 instead of wrapping to a negative number.
        w.setValue(int(std::clamp<qint64>(*number, 0, std::numeric_limits<int>::max())));
        w.exec();
        if (w.cancelled())
            return false;
        *number = w.value();
        return true;
    };
    m_hooks.askDate = [](QWidget *p, QDate *date) {
        QDialog d(p);
        d.setWindowTitle(QStringLiteral("Календарь"));
        auto *layout = new QVBoxLayout(&d);
        auto *calendar = new QCalendarWidget(&d);
        calendar->setObjectName(QStringLiteral("Calendar"));
        // An invalid date opens the calendar on today. The caller's date is replaced only after
        // OK, so cancelling leaves it invalid.
        calendar->setSelectedDate(date->isValid() ? *date : QDate::currentDate());
        layout->addWidget(calendar);
        auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        layout->addWidget(box);
        if (d.exec() != QDialog::Accepted)
            return false;
        *date = calendar->selectedDate();
        return true;
    };
    m_hooks.note = [](QWidget *p, QString *text) {
        ReceiptNoteWindow w(*text, p);
        if (w.exec() != QDialog::Accepted)
            return false;
        *text = w.text();
        return true;
    };

    m_hooks.priceControl = [this](QWidget *p, qint64 lot, qint64 goods, double price,
                                  const QString &name) {
        // Without an open connection the hook does nothing and shows no message.
        if (engine::Connection *c = connection()) {
            PriceControlWindow w(*c, lot, goods, price, name, p);
            w.exec();
        }
    };

    auto *layout = new QVBoxLayout(this);
    buildMenu(layout);
    buildTop(layout);

    // The pages are created without a parent because `addTab` below hands them to the tab widget,
    // which then owns them.
    m_supplierPage = new ReceiptSupplierPage(m_dm);
    m_documentsPage = new ReceiptDocumentsPage(m_dm);
    m_contentsPage = new ReceiptContentsPage(m_dm);
    // The condition is passed as a function rather than a value, so each call judges the row that
    // is current at that moment: the line must accept commands and must not be distributed yet.
    m_linePage = new ReceiptLinePage(m_dm, [this] {
        const ReceiptState st = currentState();
        return st.lineCommands && !st.distributed;
    });
    m_agentPage = new ReceiptAgentPage(m_dm);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The order of the tabs is relied on by number elsewhere: 1 is the documents page in the
    // handler below, and 2 and 3 are the contents and line pages in `updateStates`.
    m_pages->addTab(m_supplierPage, QStringLiteral("&Клиент"));
    m_pages->addTab(m_documentsPage, QStringLiteral("Доку&менты"));
    m_pages->addTab(m_contentsPage, QStringLiteral("Содержание документа"));
    m_pages->addTab(m_linePage, QStringLiteral("Строка документа"));
    m_pages->addTab(m_agentPage, QStringLiteral("Агент"));
    layout->addWidget(m_pages, 1);
    // Leaving the documents page puts the documents back under their supplier.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // `toggled` is emitted only on a real change, so `setSupplierLeads` does not run again
        // when the box was already ticked.
        if (index != 1)
            m_documentsPage->supplierLeads->setChecked(true);
    });
    m_sums = new QLabel(this);
    m_sums->setObjectName(QStringLiteral("LabelSums"));
    layout->addWidget(m_sums);
    m_bottom = new ReceiptBottomBar(this);
    layout->addWidget(m_bottom);
    connectSupplierPage();
    connectDocumentsPage();
    connectContentsPage();
    connectLinePage();
    connectAgentPage();
    connectBottomBar();

    // Must be stored before the first `updateStates`, which compares the current document with it.
    // Otherwise the opening document would at once count as a changed one.
    m_openedOn = currentDocument();
    for (const QString &v : {views::Dok, views::Detail, views::TableSklad, views::Klient_,
                             views::History, views::DokFree, views::DokPoruc}) {
        if (engine::DataSource *s = m_dm.sourceOf(v)) {
            // A move in any of these views can change what is allowed, so the editor and all the
            // states are recomputed together. `this` as the context ends the connections with the
            // window, while the shared sources live on.
            connect(s, &engine::DataSource::rowChanged, this, [this] {
                loadLine();
                updateStates();
            });
        }
    }
    if (engine::Table *d = view(views::Detail))
        (void)d->refresh(); // a stale page only shows old lines; the views re-read on change
    loadLine();
    updateStates();
}

// Repeats part of what `closeEvent` does, for a window destroyed without being closed. The pages
// can still be used here, since child widgets are deleted by the base class after this body.
ReceiptWindow::~ReceiptWindow()
{
    // The shared views leave the window as they came: unfiltered, documents under their
    // supplier. Switching a filter off only re-reads; there is nothing to report.
    for (const QString &name : {views::Dok, views::PorucDok, views::DokFree}) {
        if (engine::Table *t = view(name); t && t->isFiltered())
            (void)t->setFiltered(false);
    }
    QCheckBox *leads = m_documentsPage->supplierLeads;
    if (!leads->isChecked()) {
        // With the signal blocked, ticking the box does not call the connected slot, and the
        // direct call below restores the link exactly once.
        QSignalBlocker quiet(leads);
        leads->setChecked(true);
        setSupplierLeads(true);
    }
}

engine::Table *ReceiptWindow::view(const QString &name) const
{
    return m_dm.table(name);
}

// Returns null when the session has no such connection. The pointer is borrowed from the session
// and must not be deleted.
engine::Connection *ReceiptWindow::connection() const
{
    auto c = engine::Session::instance().connection(QStringLiteral("Vespera"));
    return c ? c->get() : nullptr;
}

// Built anew at each call from the current options and user, so a setting changed while the window
// is open applies to the next command. The connection must be open, since it is dereferenced here.
ReceiptRules ReceiptWindow::rules() const
{
    const data::Options o(m_catalogueKod);
    ReceiptOptions r;
    r.lastPurchasePrice = o.checked(QStringLiteral("CheckBoxCenaPokup"));
    r.lastSalePrice = o.checked(QStringLiteral("CheckBoxCenaProdagi"));
    r.supplierTotals = o.checked(QStringLiteral("CheckBoxDokSumKlient"));
    r.certificatesByLot = data::DataModule::certificatesByLot(m_catalogueKod);
    r.currentWarehouse = m_catalogueKod; // the open database's catalogue row is the warehouse
    r.operatorKod = m_dm.workSession().userKod().toInt();
    r.journal = m_dm.journalEnabled();
    r.userName = m_dm.workSession().userName();
    return ReceiptRules(*connection(), r);
}

// Returns true on success, so a command can be written as `if (report(...))` and go on only when
// its step worked. A failure has been shown to the operator by the time false comes back.
bool ReceiptWindow::report(const Status &s)
{
    if (s)
        return true;
    ui::showInfo(this, s.error(), QStringLiteral("Сообщение"));
    return false;
}

void ReceiptWindow::buildMenu(QVBoxLayout *layout)
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *service = bar->addMenu(QStringLiteral("Сервис"));
    service->setObjectName(QStringLiteral("N1"));
    service
        ->addAction(QStringLiteral("Редактирование цены закупки"), this,
                    &ReceiptWindow::editPurchasePrice)
        ->setObjectName(QStringLiteral("N2"));
    // Opens the revaluation window of the recalculations once it exists.
    service->addAction(QStringLiteral("Пересчет документов"))->setEnabled(false);
    // Both entries run the same command. The flag is true for the new receipt and false for the
    // old one.
    service->addAction(QStringLiteral("Пересчет нового прихода=>расхода"), this,
                       [this] { recalculateSales(true); });
    service->addAction(QStringLiteral("Пересчет старого прихода=>расхода"), this,
                       [this] { recalculateSales(false); });
    service->addAction(QStringLiteral("Пароль"), this, &ReceiptWindow::changePassword);
    QMenu *buffer = bar->addMenu(QStringLiteral("Буффер"));
    // The exchange buffer of other warehouses' lots.
    buffer->addAction(QStringLiteral("Очистить"))->setEnabled(false);
    buffer->addAction(QStringLiteral("Заархивировать"))->setEnabled(false);
    QMenu *recalc = bar->addMenu(QStringLiteral("Пересчет"));
    recalc->addAction(QStringLiteral("Текущего документа"), this,
                      &ReceiptWindow::recalculateDocument);
    // A `QDialog` has no menu bar of its own, so the layout holds it and keeps room for it above
    // the other contents.
    layout->setMenuBar(bar);
}

void ReceiptWindow::buildTop(QVBoxLayout *layout)
{
    auto *top = new QHBoxLayout;
    m_supplierLabel = new QLabel(this);
    m_supplierLabel->setObjectName(QStringLiteral("LabelKlient"));
    top->addWidget(m_supplierLabel, 2);
    m_docLabel = new QLabel(this);
    m_docLabel->setObjectName(QStringLiteral("LabelDok"));
    top->addWidget(m_docLabel, 1);
    m_operatorLabel = new QLabel(this);
    m_operatorLabel->setObjectName(QStringLiteral("DBTextUser"));
    m_operatorLabel->setToolTip(QStringLiteral("ввел пользователь"));
    m_operatorLabel->setMinimumWidth(140);
    top->addWidget(m_operatorLabel);
    m_lineSeekLabel = new QLabel(kByName, this);
    m_lineSeekLabel->setObjectName(QStringLiteral("LabelDetSeek"));
    // Clicks on this label are caught in `eventFilter`, which switches the line search between
    // name and code.
    m_lineSeekLabel->installEventFilter(this);
    top->addWidget(m_lineSeekLabel);
    auto *seek = new QLineEdit(this);
    seek->setObjectName(QStringLiteral("EditSeek"));
    seek->setToolTip(QStringLiteral("поиск строки"));
    // `textEdited` reports the operator's typing only, so setting the text from code would not
    // start a search.
    connect(seek, &QLineEdit::textEdited, this, &ReceiptWindow::locateLine);
    top->addWidget(seek);
    layout->addLayout(top);
}

// ---- the pages' controls bound to the commands ------------------------------------------------

void ReceiptWindow::connectSupplierPage()
{
    ReceiptSupplierPage *p = m_supplierPage;
    connect(p, &ReceiptSupplierPage::seekLabelClicked, this, &ReceiptWindow::cycleSupplierSearch);
    connect(p->locate, &QLineEdit::textEdited, this, &ReceiptWindow::locateSupplier);
    connect(p->wordFilter, &QPushButton::clicked, this, &ReceiptWindow::toggleWordFilter);
    connect(p->supplierCard, &QPushButton::clicked, this, &ReceiptWindow::supplierCard);
    // `activated` is emitted for the operator's choice and not when `showMethod` sets the index.
    // With `currentIndexChanged`, merely moving to another document would run `methodChosen`.
    connect(p->method, &QComboBox::activated, this, &ReceiptWindow::methodChosen);
    connect(p->newPayment, &QPushButton::clicked, this, &ReceiptWindow::newPayment);
    connect(p->paymentList, &QPushButton::clicked, this, &ReceiptWindow::paymentList);
    connect(p->payments, &ui::DBGrid::rowActivated, this, &ReceiptWindow::paymentActivated);
}

void ReceiptWindow::connectDocumentsPage()
{
    ReceiptDocumentsPage *p = m_documentsPage;
    connect(p->number, &QPushButton::clicked, this, &ReceiptWindow::numberClicked);
    // One command serves both date buttons: false stands for the document's date and true for its
    // creation date.
    connect(p->date, &QPushButton::clicked, this, [this] { documentDateClicked(false); });
    connect(p->createDate, &QPushButton::clicked, this, [this] { documentDateClicked(true); });
    connect(p->newDocument, &QPushButton::clicked, this, &ReceiptWindow::newDocument);
    connect(p->deleteDocument, &QPushButton::clicked, this, &ReceiptWindow::deleteDocument);
    connect(p->note, &QPushButton::clicked, this, &ReceiptWindow::editNote);
    connect(p->book, &QPushButton::clicked, this, [this] {
        const bool on = m_bottom->period->isChecked();
        // The dates are passed only while the period box is ticked. Without them `journal` gets
        // its invalid defaults and prints receipts of all dates.
        print([&](ReceiptPrintout &out) {
            return on ? out.journal(m_bottom->from->date(), m_bottom->to->date()) : out.journal();
        });
    });
    // `toggled` also fires when code changes the box, which is how leaving the page and closing
    // the window put the link back through the same slot.
    connect(p->supplierLeads, &QCheckBox::toggled, this, &ReceiptWindow::setSupplierLeads);
    connect(p->changeSupplier, &QPushButton::clicked, this, &ReceiptWindow::changeSupplier);
}

void ReceiptWindow::connectContentsPage()
{
    ReceiptContentsPage *p = m_contentsPage;
    connect(p->returnDocument, &QPushButton::clicked, this, &ReceiptWindow::returnDocument);
    connect(p->sendDocument, &QPushButton::clicked, this, &ReceiptWindow::sendDocument);
    connect(p->newLine, &QPushButton::clicked, this, &ReceiptWindow::newLine);
    connect(p->deleteLine, &QPushButton::clicked, this, &ReceiptWindow::deleteLine);
    connect(p->lineToNote, &QPushButton::clicked, this, &ReceiptWindow::lineToNote);
}

void ReceiptWindow::connectLinePage()
{
    ReceiptLinePage *p = m_linePage;
    connect(p->returnLine, &QPushButton::clicked, this, &ReceiptWindow::returnLine);
    connect(p->sendLine, &QPushButton::clicked, this, &ReceiptWindow::sendLine);
    connect(p->newLine, &QPushButton::clicked, this, &ReceiptWindow::newLine);
    connect(p->deleteLine, &QPushButton::clicked, this, &ReceiptWindow::deleteLine);
    connect(p->sales, &QPushButton::clicked, this, [this] {
        if (currentLine())
            print([&](ReceiptPrintout &out) {
                // The document number is taken from the line's own field, not from the documents
                // view. `currentLot` gives 0 when the line has no lots.
                return out.salesOfDocument(
                    view(views::Detail)->fieldByName(names::field::Detail::Nakladnaj).asInteger(),
                    currentLot());
            });
    });
    connect(p->certificate, &QPushButton::clicked, this, [this] {
        runCertificates(m_dm, this, m_catalogueKod, CertificateTarget::ReceiptLine);
    });
    connect(p, &ReceiptLinePage::fieldLeft, this, &ReceiptWindow::lineFieldLeft);
    connect(p, &ReceiptLinePage::countryChosen, this, &ReceiptWindow::countryChosen);
    connect(p, &ReceiptLinePage::infoClicked, this, &ReceiptWindow::undistribute);
    connect(p->lotNavigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        // Only the Post button is acted on here; a click on any other navigator button falls
        // through.
        if (b == ui::DBNavigator::Post)
            postLot();
    });
    connect(p->lotReturn, &QPushButton::clicked, this, &ReceiptWindow::lotReturn);
    connect(p->lotSend, &QPushButton::clicked, this, &ReceiptWindow::lotSend);
}

void ReceiptWindow::connectAgentPage()
{
    ReceiptAgentPage *p = m_agentPage;
    connect(p->addCommission, &QPushButton::clicked, this, &ReceiptWindow::addCommission);
    connect(p->agent, &QPushButton::clicked, this, &ReceiptWindow::setCommissionAgent);
    connect(p->deleteCommission, &QPushButton::clicked, this, &ReceiptWindow::deleteCommission);
    connect(p->addDocument, &QPushButton::clicked, this, &ReceiptWindow::addDocumentToCommission);
    connect(p->removeDocument, &QPushButton::clicked, this,
            &ReceiptWindow::removeDocumentFromCommission);
    connect(p->addAll, &QPushButton::clicked, this, &ReceiptWindow::addAllToCommission);
    connect(p->removeAll, &QPushButton::clicked, this, &ReceiptWindow::removeAllFromCommission);
    // Passing the current document lets the refresh return to it after the agent page's filter has
    // changed.
    connect(p, &ReceiptAgentPage::filtered, this, [this] { refreshViews(currentDocument()); });
}

void ReceiptWindow::connectBottomBar()
{
    ReceiptBottomBar *b = m_bottom;
    connect(b->base, &QPushButton::clicked, this, [this] {
        // A code of 0 means that there is no document, in which case the button does nothing. The
        // other document papers below use the same test.
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.base(dok); });
    });
    connect(b->trassa, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.trassa(dok, m_catalogueKod); });
    });
    connect(b->allWarehouses, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.allWarehouses(dok, m_catalogueKod); });
    });
    connect(b->oneWarehouse, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) {
                return p.oneWarehouse(dok, m_bottom->warehouse->value());
            });
    });
    connect(b->stickers, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.stickers(dok); });
    });
    connect(b->period, &QCheckBox::toggled, this, &ReceiptWindow::applyPeriod);
    connect(b->turnover, &QPushButton::clicked, this, [this] {
        const qint64 supplier = currentSupplier();
        print([&](ReceiptPrintout &p) {
            return p.turnover(supplier, m_bottom->periodFrom(), m_bottom->periodTo());
        });
    });
    // Both date boxes lead to one slot, which reads the two dates itself and need not know which
    // of them changed.
    for (QDateEdit *d : {b->from, b->to})
        connect(d, &QDateEdit::dateChanged, this, &ReceiptWindow::periodPicked);
    // Goes through `close` so that `closeEvent` runs and gives the shared views back without this
    // window's filters.
    connect(b->exit, &QPushButton::clicked, this, &QDialog::close);
}

// ---- current rows ---------------------------------------------------------------------------

namespace {
// Reduces a missing, closed or empty table to 0, the value that the window treats as "no row".
// Callers can then test the code directly before they read other fields.
qint64 keyOf(engine::Table *t)
{
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(QStringLiteral("Kod")).asInteger();
}

bool hasRows(engine::Table *t)
{
    return t && t->isActive() && !t->isEmpty();
}
} // namespace

qint64 ReceiptWindow::currentSupplier() const
{
    return keyOf(view(views::Klient_));
}

qint64 ReceiptWindow::currentDocument() const
{
    return keyOf(view(views::Dok));
}

// Zero without a document, even if the lines view still holds rows, so no command acts on a line
// that has no document. `currentLot` extends the chain: no document means no line, and no line
// means no lot.
qint64 ReceiptWindow::currentLine() const
{
    return currentDocument() ? keyOf(view(views::Detail)) : 0;
}

qint64 ReceiptWindow::currentLot() const
{
    return currentLine() ? keyOf(view(views::TableSklad)) : 0;
}

QString ReceiptWindow::monitorText() const
{
    return m_linePage->monitor->text();
}

// A text that begins with "У Вас" survives `updateStates` while the line waits to be distributed.
// Any other text is replaced by the standard prompt.
void ReceiptWindow::setMonitor(const QString &text)
{
    m_linePage->monitor->setText(text);
}

// `fill` opens one of the papers on a fresh printout. If it fails, its error is shown and no
// viewer opens.
void ReceiptWindow::print(const std::function<Status(ReceiptPrintout &)> &fill)
{
    ReceiptPrintout p;
    if (report(fill(p)))
        reports::ReportViewer::show(p.layout(), this);
}

// Re-reads the open views and then returns to the given rows. A code of 0 skips the search and
// leaves the position to the re-read. The closing `loadLine` and `updateStates` bring the editor
// and buttons up to date even if no row change was signalled.
void ReceiptWindow::refreshViews(qint64 dok, qint64 line)
{
    for (const QString &v :
         {views::Klient_, views::Dok, views::Detail, views::TableSklad, views::History,
          views::HistoryKlient_, views::PSDok, views::Karta, views::KartaOborot, views::PorucDok,
          views::DokFree, views::DokPoruc}) {
        if (engine::Table *t = view(v); t && t->isActive())
            (void)t->refresh(); // a view that cannot re-read keeps its rows until the next one
    }
    // The document is found before the line, because the lines view has to stand on that
    // document's lines before one of them can be looked up. The code goes in as a double, which is
    // exact for whole numbers up to 2 to the power of 53.
    if (dok)
        view(views::Dok)->locate(names::field::Dok::Kod, double(dok));
    if (line)
        view(views::Detail)->locate(names::field::Detail::Kod, double(line));
    loadLine();
    updateStates();
}

void ReceiptWindow::loadLine()
{
    // The flag comes from `currentLine` and not from the table, so the editor is also emptied when
    // there is no document.
    m_linePage->load(view(views::Detail), currentLine() != 0);
}

// Collects plain facts from the views and leaves the decisions to `ReceiptRules::state`. That
// function is static, so the states can be computed without building rules or having a connection.
ReceiptState ReceiptWindow::currentState() const
{
    namespace dk = names::field::Dok;
    ReceiptDocumentFacts dok;
    dok.supplier = currentSupplier();
    dok.kod = currentDocument();
    dok.currentUser = m_dm.workSession().userKod().toInt();
    // The document's fields are read only when a current row exists. Otherwise the facts keep
    // their defaults, and payments left in the view `History` are not counted.
    if (dok.kod) {
        engine::Table *d = view(views::Dok);
        dok.operatorKod = int(d->fieldByName(dk::Operator).asInteger());
        dok.sourceWarehouse = d->fieldByName(dk::Kod_Prodavca).asFloat();
        dok.commission = d->fieldByName(dk::KodPoruch).asFloat();
        dok.hasPayments = hasRows(view(views::History));
    }
    dok.freeDocuments = hasRows(view(views::DokFree));
    dok.commissionDocuments = hasRows(view(views::DokPoruc));
    ReceiptLineFacts line;
    line.kod = currentLine();
    // The field `Old` of the line marks it as distributed between the warehouses.
    if (line.kod)
        line.distributed = view(views::Detail)->fieldByName(names::field::Detail::Old).asBool();
    return ReceiptRules::state(dok, line);
}

// Derives the look of the whole window from the current rows, with no regard to what changed. It
// may therefore be called repeatedly, and it runs on each row change, so it should stay free of
// writes to the database.
void ReceiptWindow::updateStates()
{
    const ReceiptState st = currentState();
    m_pages->setTabEnabled(2, st.hasDocument);
    m_pages->setTabEnabled(3, st.hasDocument);
    m_documentsPage->deleteDocument->setEnabled(st.hasDocument);
    m_documentsPage->changeSupplier->setEnabled(st.hasDocument);
    m_contentsPage->viewToggle->setEnabled(st.hasDocument);
    m_documentsPage->newDocument->setEnabled(st.newDocument);
    // The payment windows and the client card are opened by name: without an opener they
    // cannot be.
    const bool opener = bool(m_hooks.openWindow);
    m_supplierPage->newPayment->setEnabled(opener && st.newPayment);
    m_supplierPage->paymentList->setEnabled(opener && st.paymentList);
    m_supplierPage->supplierCard->setEnabled(opener && st.supplierCard);
    // This pointer may be null. It is read below only under `st.hasDocument`.
    engine::Table *d = view(views::Dok);
    // Without a document -1 is passed as the code, which is meant to match no method and so
    // empties the combo.
    m_supplierPage->showMethod(st.hasDocument ? d->fieldByName(names::field::Dok::Met).asInteger()
                                              : -1);
    m_supplierPage->method->setEnabled(st.methodEditable);
    // These buttons act on a line or its lots and share one condition. A new button of that kind
    // belongs in this list, or it stays enabled with no line.
    for (QPushButton *b :
         {m_linePage->sendLine, m_linePage->returnLine, m_contentsPage->sendDocument,
          m_contentsPage->returnDocument, m_contentsPage->deleteLine, m_linePage->deleteLine,
          m_contentsPage->lineToNote, m_linePage->lotSend, m_linePage->lotReturn})
        b->setEnabled(st.lineCommands);
    m_linePage->setEditable(st.lineEditable);
    QLabel *monitor = m_linePage->monitor;
    switch (st.monitor) {
    case ReceiptState::Monitor::NoLine:
        monitor->setText(QStringLiteral("НЕТ Товара для распределения между складами!"));
        monitor->setStyleSheet(QStringLiteral("color: black"));
        break;
    case ReceiptState::Monitor::Distributed:
        // Overwriting the text here also drops a remainder that began with "У Вас", so the next
        // undistributed line starts with the general prompt again.
        monitor->setText(QStringLiteral("Товар распределен между складами!"));
        monitor->setStyleSheet(QStringLiteral("background: palette(tooltip-base)"));
        break;
    case ReceiptState::Monitor::Distribute:
        // What is left to distribute stays shown until the line is distributed.
        if (!monitor->text().startsWith(QStringLiteral("У Вас"))) {
            monitor->setText(QStringLiteral("Распределите товар между складами!!!"));
            monitor->setStyleSheet(QStringLiteral("background: yellow"));
        }
        break;
    }
    for (QPushButton *b :
         {m_agentPage->addCommission, m_agentPage->addDocument, m_agentPage->addAll})
        b->setEnabled(st.addToCommission);
    for (QPushButton *b : {m_agentPage->removeDocument, m_agentPage->removeAll})
        b->setEnabled(st.removeFromCommission);
    m_linePage->info->setText(st.info);
    // The document the window opened on keeps the opening text, spelt as the operators know it.
    if (currentDocument() != m_openedOn)
        m_documentChanged = true;
    // Nothing in this method clears the flag, so returning to the opening document keeps the
    // second spelling: open on document 5, go to 6 and back to 5, and the text still reads
    // "поручение".
    const QString lockText = m_documentChanged
                                 ? QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [")
                                 : QStringLiteral("ВНИМАНИЕ - Документ разнесен в пручение [");
    // Commission 0 means none and clears the warning. For commission 17 the text ends in "[17]".
    m_contentsPage->lock->setText(st.commission ? lockText + QString::number(st.commission) + u']'
                                                : QString());
    // The top panel: the supplier, and the operator who entered the document.
    engine::Table *k = view(views::Klient_);
    // The supplier's fields are read only after `currentSupplier` has found a row. `arg` with
    // several strings replaces all the places in one pass, so a name that itself contains "%1" is
    // shown unchanged.
    m_supplierLabel->setText(
        currentSupplier()
            ? QStringLiteral("%1  %2  %3")
                  .arg(QString::number(k->fieldByName(names::field::Klient_::Kod).asInteger()),
                       k->fieldByName(QStringLiteral("t")).asString(),
                       k->fieldByName(names::field::Klient_::NAME).asString())
            : QString());
    engine::Table *user = view(views::DokUser);
    // The operator may be missing from the users view even when there is a document; the label is
    // then empty.
    m_operatorLabel->setText(st.hasDocument && hasRows(user)
                                 ? user->fieldByName(names::field::User::Name).asString()
                                 : QString());
    if (st.hasDocument) {
        namespace dk = names::field::Dok;
        m_docLabel->setText(QStringLiteral("Дата %1  № %2")
                                .arg(d->fieldByName(dk::Data).value().toDate().toString(
                                         QStringLiteral("dd.MM.yyyy")),
                                     QString::number(d->fieldByName(dk::N_nakladnoi).asInteger())));
        // The locale is fixed, so the sums look the same whatever the system settings: 1234567.5
        // is shown with grouped thousands and a decimal comma, as "1 234 567,50".
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        m_sums->setText(QStringLiteral("Закупка: %1    Продажа: %2")
                            .arg(ru.toString(d->fieldByName(dk::SUM_Sertifikat).asFloat(), 'f', 2),
                                 ru.toString(d->fieldByName(dk::Sum_Prodagi).asFloat(), 'f', 2)));
    } else {
        m_docLabel->clear();
        m_sums->clear();
    }
}

bool ReceiptWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_lineSeekLabel) {
        // Only the mode shown on the label changes here. Text already typed is not searched for
        // again until it is edited.
        m_lineSeekLabel->setText(m_lineSeekLabel->text() == kByName ? kByCode : kByName);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Undoes the window's hold on the shared views before the base class handles the close. The two
// boxes are reset through their signals: unticking the period calls `applyPeriod`, which removes
// the filter and re-reads the views. A box already in its resting state causes no work.
void ReceiptWindow::closeEvent(QCloseEvent *event)
{
    m_agentPage->clearFilters();
    // The shared views leave the window linked as they came: documents under their supplier.
    m_documentsPage->supplierLeads->setChecked(true);
    // The shared view leaves the window as it came: without the period filter.
    m_bottom->period->setChecked(false);
    if (engine::Table *d = view(views::Dok))
        (void)d->refresh(); // closing must not fail over a stale page
    QDialog::closeEvent(event);
}

// Runs at each showing and not just the first, so a window that was hidden picks up a working
// period changed elsewhere in the meantime.
void ReceiptWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    followWorkingPeriod();
    updateStates();
}

// ---- the working period ---------------------------------------------------------------------

void ReceiptWindow::setWorkingPeriod(WorkingPeriod *period)
{
    // The pointer is kept and not owned: the period must outlive the window or be replaced with
    // null first. Null switches the following off.
    m_workingPeriod = period;
    followWorkingPeriod();
}

// Copies the shared period into the date boxes. It does nothing without a period or when the
// option for synchronised dates is off, and the boxes then keep their own dates.
void ReceiptWindow::followWorkingPeriod()
{
    if (!m_workingPeriod ||
        !data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxSinhroDat")))
        return;
    // `setDate` emits `dateChanged` at once, and the flag makes `periodPicked` ignore it. Say the
    // boxes show February and the shared period is March: setting the first box would write the
    // old end of February into the shared period, and the second box would then be given that date
    // instead of the end of March.
    m_syncingPeriod = true;
    m_bottom->from->setDate(m_workingPeriod->start);
    m_bottom->to->setDate(m_workingPeriod->end);
    m_syncingPeriod = false;
    // The flag also held back the filter, so it is applied once here with both dates in place.
    applyPeriod();
}

void ReceiptWindow::periodPicked()
{
    if (m_syncingPeriod)
        return;
    if (m_workingPeriod &&
        data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxSinhroDat"))) {
        // The two windows' worth of dates is written back as a pair, so others that follow the
        // shared period see the operator's choice. With the option off the dates stay local to
        // this window.
        m_workingPeriod->start = m_bottom->from->date();
        m_workingPeriod->end = m_bottom->to->date();
    }
    applyPeriod();
}

// Called for a new date as well as for the period box. The bounds are handed to the view even
// while the box is off, so they are in place before the filter is switched.
void ReceiptWindow::applyPeriod()
{
    engine::Table *d = view(views::Dok);
    if (!d)
        return;
    setDatePeriod(*d, m_bottom->from->date(), m_bottom->to->date());
    const bool on = m_bottom->period->isChecked();
    // With the filter off and staying off, a changed date affects no rows, so the costly re-read
    // is skipped. An unticked box over a filtered view goes on, to remove the filter.
    if (!on && !d->isFiltered())
        return;
    // `setFiltered(true)` is repeated on a view already filtered so that the new bounds take
    // effect. The current document is read after this call: if the period excludes the earlier
    // one, the refresh keeps whichever row is current now.
    if (ui::succeeded(this, d->setFiltered(on)))
        refreshViews(currentDocument());
}

} // namespace kestrel::stock
