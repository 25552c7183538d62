// The receipt window, established name TFPrihod.
#include "receiptwindow.h"

#include "pricecontrolwindow.h"
#include "receiptnotewindow.h"
#include "receiptprintout.h"
#include "reports/reportviewer.h"
#include "stock/rules/stockcards.h"
#include "stockapi.h"

#include "admin/adminapi.h"
#include "data/datamodule.h"
#include "data/filterstate.h"
#include "data/options.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "ui/dbcheckbox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/dbnavigator.h"
#include "ui/inputbox.h"
#include "ui/messages.h"
#include "ui/unpaidcelldelegate.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace {

QString numberText(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15);
}

double parsed(const QString &text)
{
    return QString(text).replace(u',', u'.').trimmed().toDouble();
}

const QString kByName = QStringLiteral(">>Имя==>");
const QString kByCode = QStringLiteral(">>Код==>");
const QString kByInn = QStringLiteral(">>ИНН==>");

QString badSearchValue()
{
    return QStringLiteral("Неправильное значение параметра поиска!");
}

// Positions `t` on the row whose `nameField` begins with the text or, searching by code, whose
// `codeField` is the whole number the text reads as; false with the search's error text for a
// code that is not a number.
bool locateBy(engine::Table *t, const QString &caption, const QString &text,
              const QString &nameField, const QString &codeField, QString *error)
{
    const QString typed = text.trimmed();
    if (!t || typed.isEmpty())
        return true;
    if (caption == kByCode) {
        bool ok = false;
        const qint64 kod = typed.toLongLong(&ok);
        if (!ok) {
            *error = badSearchValue();
            return false;
        }
        (void)t->locate(codeField, double(kod)); // no such code leaves the row where it was
        return true;
    }
    const QString field = caption == kByInn ? QStringLiteral("INN") : nameField;
    // A text that matches no row leaves the row where it was, as for a code.
    (void)t->locate(field, typed, engine::Table::CaseInsensitive | engine::Table::PartialKey);
    return true;
}

QString dateOrEmpty(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

ReceiptWindow::ReceiptWindow(data::DataModule &dm, int catalogueKod, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_catalogueKod(catalogueKod)
{
    setObjectName(QStringLiteral("TFPrihod"));
    setWindowTitle(QStringLiteral("Kestrel 2000+  П  Р  И  Х  О  Д"));
    resize(1000, 720);

    m_hooks.pickGoods = [this](QWidget *p, bool multi, QList<qint64> *goods) {
        GoodsPick pick;
        pick.catalogueKod = m_catalogueKod;
        pick.multiSelect = multi;
        qint64 kod = 0;
        if (!pickGoods(m_dm, p, &kod, pick, goods))
            return false;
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
    m_hooks.askDate = [](QWidget *p, QDate *date) {
        QDialog d(p);
        d.setWindowTitle(QStringLiteral("Календарь"));
        auto *layout = new QVBoxLayout(&d);
        auto *calendar = new QCalendarWidget(&d);
        calendar->setObjectName(QStringLiteral("Calendar"));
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
        if (engine::Connection *c = connection()) {
            PriceControlWindow w(*c, lot, goods, price, name, p);
            w.exec();
        }
    };

    auto *layout = new QVBoxLayout(this);
    buildMenu(layout);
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
    m_lineSeekLabel = new QLabel(QStringLiteral(">>Имя==>"), this);
    m_lineSeekLabel->setObjectName(QStringLiteral("LabelDetSeek"));
    m_lineSeekLabel->installEventFilter(this);
    top->addWidget(m_lineSeekLabel);
    auto *seek = new QLineEdit(this);
    seek->setObjectName(QStringLiteral("EditSeek"));
    seek->setToolTip(QStringLiteral("поиск строки"));
    connect(seek, &QLineEdit::textEdited, this, &ReceiptWindow::locateLine);
    top->addWidget(seek);
    layout->addLayout(top);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildSupplierPage(), QStringLiteral("&Клиент"));
    m_pages->addTab(buildDocumentsPage(), QStringLiteral("Доку&менты"));
    m_pages->addTab(buildContentsPage(), QStringLiteral("Содержание документа"));
    m_pages->addTab(buildLinePage(), QStringLiteral("Строка документа"));
    m_pages->addTab(buildAgentPage(), QStringLiteral("Агент"));
    layout->addWidget(m_pages, 1);
    // Leaving the documents page puts the documents back under their supplier.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1)
            m_supplierLeads->setChecked(true);
    });
    m_sums = new QLabel(this);
    m_sums->setObjectName(QStringLiteral("LabelSums"));
    layout->addWidget(m_sums);
    layout->addWidget(buildBottom());

    m_openedOn = currentDocument();
    for (const char *v :
         {"Dok", "Detail", "TableSklad", "Klient_", "History", "DokFree", "DokPoruc"}) {
        if (engine::DataSource *s = m_dm.sourceOf(QLatin1String(v))) {
            connect(s, &engine::DataSource::rowChanged, this, [this] {
                loadLine();
                updateStates();
            });
        }
    }
    if (engine::Table *d = view("Detail"))
        (void)d->refresh(); // a stale page only shows old lines; the views re-read on change
    loadLine();
    updateStates();
}

ReceiptWindow::~ReceiptWindow()
{
    // The shared views leave the window as they came: unfiltered, documents under their
    // supplier. Switching a filter off only re-reads; there is nothing to report.
    for (const char *name : {"Dok", "PorucDok", "DokFree"}) {
        if (engine::Table *t = view(name); t && t->isFiltered())
            (void)t->setFiltered(false);
    }
    if (!m_supplierLeads->isChecked()) {
        QSignalBlocker quiet(m_supplierLeads);
        m_supplierLeads->setChecked(true);
        setSupplierLeads(true);
    }
}

engine::Table *ReceiptWindow::view(const char *name) const
{
    return m_dm.table(QLatin1String(name));
}

engine::Connection *ReceiptWindow::connection() const
{
    auto c = engine::Session::instance().connection(QStringLiteral("Vespera"));
    return c ? c->get() : nullptr;
}

ReceiptRules ReceiptWindow::rules() const
{
    const data::Options o(m_catalogueKod);
    ReceiptOptions r;
    r.lastPurchasePrice = o.checked(QStringLiteral("CheckBoxCenaPokup"));
    r.lastSalePrice = o.checked(QStringLiteral("CheckBoxCenaProdagi"));
    r.supplierTotals = o.checked(QStringLiteral("CheckBoxDokSumKlient"));
    r.currentWarehouse = m_catalogueKod; // the open database's catalogue row is the warehouse
    r.operatorKod = m_dm.workSession().userKod().toInt();
    r.journal = m_dm.journalEnabled();
    r.userName = m_dm.workSession().userName();
    return ReceiptRules(*connection(), r);
}

bool ReceiptWindow::report(const Status &s)
{
    if (s)
        return true;
    ui::showInfo(this, s.error(), QStringLiteral("Сообщение"));
    return false;
}

QPushButton *ReceiptWindow::pending(QPushButton *b)
{
    b->setEnabled(false);
    return b;
}

QPushButton *ReceiptWindow::button(const QString &text, const QString &name, QWidget *parent,
                                   void (ReceiptWindow::*slot)(), const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    if (slot)
        connect(b, &QPushButton::clicked, this, slot);
    return b;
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
    layout->setMenuBar(bar);
}

ui::DBGrid *ReceiptWindow::documentsGrid(QWidget *parent, const QString &name)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(name);
    g->addColumn(QStringLiteral("Kod"), QStringLiteral("Код"), 6);
    g->addColumn(QStringLiteral("Data"), QStringLiteral("Дата"), 10);
    g->addColumn(QStringLiteral("N_nakladnoi"), QStringLiteral("№ документа"), 12);
    g->addColumn(QStringLiteral("SUM_Sertifikat"), QStringLiteral("Сумма закупки"), 14);
    // The documents page shows the payment method, the firm and the note as well.
    const bool documentsPage = name == QLatin1String("DBGridDok");
    g->addColumn(QStringLiteral("Sum_Prodagi"), QStringLiteral("Сумма продажи"), 14);
    if (documentsPage)
        g->addColumn(QStringLiteral("NameMet"), QStringLiteral("Вид оплаты"), 15);
    const int paid = documentsPage ? 6 : 5;
    g->addColumn(QStringLiteral("Payment"), QStringLiteral("Оплата"), 10);
    if (documentsPage) {
        g->addColumn(QStringLiteral("Pokupatel"), QStringLiteral("Фирма"), 14);
        g->addColumn(QStringLiteral("P"), QStringLiteral("PS"), 16);
    }
    g->addColumn(QStringLiteral("SUM_Pokupki"), QStringLiteral("СУММА"), 10);
    g->setReadOnly(true);
    g->setDataSource(m_dm.sourceOf(QStringLiteral("Dok")));
    // "Оплата" in red while the purchase sum is unpaid by more than a kopeck.
    g->setItemDelegateForColumn(paid, new ui::UnpaidCellDelegate(3, paid, g));
    return g;
}

ui::DBGrid *ReceiptWindow::linesGrid(QWidget *parent, const QString &name)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(name);
    g->addColumn(QStringLiteral("Kod_Tovar"), QStringLiteral("Код"), 6);
    g->addColumn(QStringLiteral("NAME"), QStringLiteral("Наименование"), 26);
    g->addColumn(QStringLiteral("Kol_All"), QStringLiteral("Всего"), 7);
    g->addColumn(QStringLiteral("Rashod_Sum_SkladN1"), QStringLiteral("Цена завода"), 12);
    g->addColumn(QStringLiteral("Sum_SkladN2"), QStringLiteral("Сумма завода"), 13);
    g->addColumn(QStringLiteral("Cena_Prodag"), QStringLiteral("Цена продажи"), 13);
    g->addColumn(QStringLiteral("Sum_SkladN1"), QStringLiteral("Сумма продажи"), 14);
    g->addColumn(QStringLiteral("Cena_Pokup"), QStringLiteral("Цена покупки"), 13);
    g->addColumn(QStringLiteral("Sum_All"), QStringLiteral("Сумма покупки"), 14);
    g->setReadOnly(true);
    g->setDataSource(m_dm.sourceOf(QStringLiteral("Detail")));
    return g;
}

QWidget *ReceiptWindow::buildSupplierPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    const data::FilterState &search = m_dm.filterState();
    m_seekLabel = new QLabel(search.clientSearchLabel, page);
    m_seekLabel->setObjectName(QStringLiteral("LabelSeek"));
    m_seekLabel->installEventFilter(this);
    row->addWidget(m_seekLabel);
    m_locate = new QLineEdit(search.clientSearchText, page);
    m_locate->setObjectName(QStringLiteral("E_Locate"));
    connect(m_locate, &QLineEdit::textEdited, this, &ReceiptWindow::locateSupplier);
    row->addWidget(m_locate);
    m_wordFilter = button(search.clientSearchOn ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."),
                          QStringLiteral("Button28"), page, &ReceiptWindow::toggleWordFilter,
                          QStringLiteral("Поиск по слову"));
    row->addWidget(m_wordFilter);
    row->addWidget(button(QStringLiteral("&О клиенте"), QStringLiteral("ButtonKlientInfo"), page,
                          &ReceiptWindow::supplierCard));
    m_method = new ui::DBLookupCombo(page);
    m_method->setObjectName(QStringLiteral("DBLookupComboBoxMet"));
    m_method->setToolTip(QStringLiteral("Выбор системы оплаты счета"));
    m_method->setMinimumContentsLength(12);
    m_method->setListSource(m_dm.sourceOf(QStringLiteral("NakladMet")), QStringLiteral("Kod"),
                            QStringLiteral("Name"));
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        const qint64 dok = currentDocument();
        if (!dok)
            return;
        if (report(rules().setPaymentMethod(dok, m_method->itemData(index).toLongLong())))
            refreshViews(dok, currentLine());
        else
            updateStates();
    });
    row->addWidget(m_method);
    row->addWidget(button(QStringLiteral("Новая оплата"), QStringLiteral("ButtonNewPay"), page,
                          &ReceiptWindow::newPayment));
    row->addWidget(button(QStringLiteral("Список оплат"), QStringLiteral("ButtonPayList"), page,
                          &ReceiptWindow::paymentList));
    row->addStretch(1);
    layout->addLayout(row);
    auto *clients = new ui::DBGrid(page);
    clients->setObjectName(QStringLiteral("DBGridKlient"));
    clients->addColumn(QStringLiteral("Kod"), QStringLiteral("Код"), 6);
    clients->addColumn(QStringLiteral("t"), QStringLiteral("Тип"), 6);
    clients->addColumn(QStringLiteral("NAME"), QStringLiteral("Наименование"), 40);
    clients->setReadOnly(true);
    clients->setDataSource(m_dm.sourceOf(QStringLiteral("Klient_")));
    layout->addWidget(clients, 1);
    auto *tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("PageControlKlient"));
    auto *docs = new QWidget(tabs);
    auto *docsLayout = new QVBoxLayout(docs);
    docsLayout->addWidget(documentsGrid(docs, QStringLiteral("DBGridDokKlient")), 1);
    docsLayout->addWidget(linesGrid(docs, QStringLiteral("DBGridDetailKlient")), 1);
    tabs->addTab(docs, QStringLiteral("Накладные"));
    auto *payments = new ui::DBGrid(tabs);
    payments->setObjectName(QStringLiteral("DBGridHistoryKlient"));
    payments->addColumn(QStringLiteral("KOD_SHETA"), QStringLiteral("Код счета"), 8);
    payments->addColumn(QStringLiteral("DATA"), QStringLiteral("Дата"), 10);
    payments->addColumn(QStringLiteral("SUM"), QStringLiteral("Сумма"), 10);
    payments->addColumn(QStringLiteral("PS"), QStringLiteral("Содержание"), 30);
    payments->setReadOnly(true);
    payments->setDataSource(m_dm.sourceOf(QStringLiteral("HistoryKlient_")));
    connect(payments, &ui::DBGrid::rowActivated, this, [this, tabs] {
        // The document may lie outside the period: the filter goes off first.
        if (auto *period = findChild<QCheckBox *>(QStringLiteral("CheckBoxPeriod")))
            period->setChecked(false);
        engine::Table *h = view("HistoryKlient_");
        engine::Table *d = view("Dok");
        if (h && d && !h->isEmpty())
            d->locate(QStringLiteral("Kod"), h->fieldByName(QStringLiteral("KOD_SHETA")).value());
        tabs->setCurrentIndex(0);
    });
    tabs->addTab(payments, QStringLiteral("Список оплат клиенту"));
    layout->addWidget(tabs, 2);
    return page;
}

QWidget *ReceiptWindow::buildDocumentsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("№"), QStringLiteral("ButtonNumber"), page,
                          &ReceiptWindow::numberClicked, QStringLiteral("Смена № прихода")));
    auto *date = button(QStringLiteral("Дата"), QStringLiteral("ButtonDate"), page, nullptr,
                        QStringLiteral("Смена даты прихода"));
    connect(date, &QPushButton::clicked, this, [this] { documentDateClicked(false); });
    row->addWidget(date);
    auto *created = button(QStringLiteral("Создан"), QStringLiteral("ButtonCreateDate"), page,
                           nullptr, QStringLiteral("Смена даты создания"));
    connect(created, &QPushButton::clicked, this, [this] { documentDateClicked(true); });
    row->addWidget(created);
    row->addWidget(button(QStringLiteral("+"), QStringLiteral("ButtonNewDok"), page,
                          &ReceiptWindow::newDocument, QStringLiteral("Новый документ")));
    row->addWidget(button(QStringLiteral("-"), QStringLiteral("ButtonDelDok"), page,
                          &ReceiptWindow::deleteDocument, QStringLiteral("Удалить документ")));
    row->addWidget(button(QStringLiteral("PS/Заказ"), QStringLiteral("ButtonPS"), page,
                          &ReceiptWindow::editNote));
    auto *book = button(QStringLiteral("Журнал прихода"), QStringLiteral("ButtonBook"), page,
                        nullptr, QStringLiteral("Расчеты с поставщиками"));
    connect(book, &QPushButton::clicked, this, [this] {
        auto *period = findChild<QCheckBox *>(QStringLiteral("CheckBoxPeriod"));
        const bool on = period && period->isChecked();
        print([&](ReceiptPrintout &p) {
            return on ? p.journal(m_from->date(), m_to->date()) : p.journal();
        });
    });
    row->addWidget(book);
    m_supplierLeads = new QCheckBox(QStringLiteral("Клиент+Документ"), page);
    m_supplierLeads->setObjectName(QStringLiteral("CheckBoxKlientDok"));
    m_supplierLeads->setChecked(true);
    connect(m_supplierLeads, &QCheckBox::toggled, this, &ReceiptWindow::setSupplierLeads);
    row->addWidget(m_supplierLeads);
    row->addWidget(button(QStringLiteral("Смена клиента"), QStringLiteral("ButtonChangeKlient"),
                          page, &ReceiptWindow::changeSupplier));
    m_oneWarehouse = new QCheckBox(QStringLiteral("Склад"), page);
    m_oneWarehouse->setObjectName(QStringLiteral("CheckBox"));
    m_oneWarehouse->setChecked(true);
    connect(m_oneWarehouse, &QCheckBox::toggled, this, [this](bool on) {
        m_oneWarehouse->setText(on ? QStringLiteral("Склад") : QStringLiteral("Склады"));
    });
    row->addWidget(m_oneWarehouse);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(documentsGrid(page, QStringLiteral("DBGridDok")), 1);
    layout->addWidget(linesGrid(page, QStringLiteral("DBGridDetailDok")), 1);
    return page;
}

QWidget *ReceiptWindow::buildContentsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetContents"));
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("Приход"), QStringLiteral("ButtonReturnDok"), page,
                          &ReceiptWindow::returnDocument, QStringLiteral("Вернуть со склада")));
    row->addWidget(button(QStringLiteral("Склады"), QStringLiteral("ButtonSendDok"), page,
                          &ReceiptWindow::sendDocument, QStringLiteral("Отправить на склад")));
    row->addWidget(button(QStringLiteral("+"), QStringLiteral("ButtonNewLine"), page,
                          &ReceiptWindow::newLine, QStringLiteral("Новая строка")));
    row->addWidget(button(QStringLiteral("-"), QStringLiteral("ButtonDelLine"), page,
                          &ReceiptWindow::deleteLine, QStringLiteral("Удалить строку")));
    m_viewToggle = button(QStringLiteral("Карточка"), QStringLiteral("ButtonView"), page, nullptr,
                          QStringLiteral("Таблица или карточка строк"));
    row->addWidget(m_viewToggle);
    row->addWidget(button(QStringLiteral("Строку в PS"), QStringLiteral("ButtonLineToPS"), page,
                          &ReceiptWindow::lineToNote));
    m_noteQuantity = new QCheckBox(QStringLiteral("кол-во"), page);
    m_notePrice = new QCheckBox(QStringLiteral("цена"), page);
    m_noteSum = new QCheckBox(QStringLiteral("сумма"), page);
    m_noteQuantity->setObjectName(QStringLiteral("CheckBoxPSKol"));
    m_notePrice->setObjectName(QStringLiteral("CheckBoxPSCena"));
    m_noteSum->setObjectName(QStringLiteral("CheckBoxPSSum"));
    for (QCheckBox *c : {m_noteQuantity, m_notePrice, m_noteSum}) {
        c->setChecked(true);
        row->addWidget(c);
    }
    row->addStretch(1);
    layout->addLayout(row);
    m_lock = new QLabel(page);
    m_lock->setObjectName(QStringLiteral("StaticTextLock"));
    m_lock->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(m_lock);
    // The lines as a grid or, one at a time, as a card of bound fields.
    auto *views = new QStackedWidget(page);
    views->setObjectName(QStringLiteral("StackedDetail"));
    views->addWidget(linesGrid(views, QStringLiteral("DBGridDetail")));
    auto *card = new QWidget(views);
    card->setObjectName(QStringLiteral("PanelDetailCard"));
    auto *cardGrid = new QGridLayout(card);
    int n = 0;
    for (const auto &[field, caption] :
         QList<QPair<const char *, const char *>>{{"Kod_Tovar", "Код товара"},
                                                  {"NAME", "Наименование"},
                                                  {"Ci", "Ед. изм."},
                                                  {"Orig_pak", "В упаковке"},
                                                  {"Begin_kol", "Упаковок"},
                                                  {"Kol_All", "Всего"},
                                                  {"Rashod_Sum_SkladN1", "Цена завода"},
                                                  {"Sum_SkladN2", "Сумма завода"},
                                                  {"Cena_Prodag", "Цена продажи"},
                                                  {"Sum_SkladN1", "Сумма продажи"},
                                                  {"Cena_Pokup", "Цена покупки"},
                                                  {"Sum_All", "Сумма покупки"}}) {
        auto *edit = new ui::DBEdit(card);
        edit->setObjectName(QStringLiteral("DBEditCard") + QLatin1String(field));
        edit->setReadOnly(true);
        edit->setDataSource(m_dm.sourceOf(QStringLiteral("Detail")));
        edit->setField(QLatin1String(field));
        cardGrid->addWidget(new QLabel(QString::fromUtf8(caption), card), n / 2, (n % 2) * 2);
        cardGrid->addWidget(edit, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    cardGrid->setRowStretch(n / 2 + 1, 1);
    views->addWidget(card);
    layout->addWidget(views, 1);
    connect(m_viewToggle, &QPushButton::clicked, this, [this, views] {
        const bool toCard = views->currentIndex() == 0;
        views->setCurrentIndex(toCard ? 1 : 0);
        m_viewToggle->setText(toCard ? QStringLiteral("Таблица") : QStringLiteral("Карточка"));
    });
    return page;
}

QWidget *ReceiptWindow::buildLinePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("Приход (...)"), QStringLiteral("ButtonReturnLine"), page,
                          &ReceiptWindow::returnLine, QStringLiteral("Вернуть со склада")));
    row->addWidget(button(QStringLiteral("Склады (...)"), QStringLiteral("ButtonSendLine"), page,
                          &ReceiptWindow::sendLine, QStringLiteral("Отправить на склад")));
    row->addWidget(button(QStringLiteral("+"), QStringLiteral("ButtonNewLine2"), page,
                          &ReceiptWindow::newLine, QStringLiteral("Новая строка")));
    row->addWidget(button(QStringLiteral("-"), QStringLiteral("ButtonDelLine2"), page,
                          &ReceiptWindow::deleteLine, QStringLiteral("Удалить строку")));
    // "Расход товара" prints the sales of the document's lines, the current lot marked.
    auto *sales =
        button(QStringLiteral("Расход товара"), QStringLiteral("ButtonRashod"), page, nullptr);
    connect(sales, &QPushButton::clicked, this, [this] {
        if (currentLine())
            print([&](ReceiptPrintout &p) {
                return p.salesOfDocument(
                    view("Detail")->fieldByName(QStringLiteral("Nakladnaj")).asInteger(),
                    currentLot());
            });
    });
    row->addWidget(sales);
    // The exchange buffer of other warehouses' lots has no store in this program yet.
    row->addWidget(pending(
        button(QStringLiteral("В буффер обмена"), QStringLiteral("ButtonBuffer"), page, nullptr)));
    auto *sertif =
        button(QStringLiteral("Сертификат"), QStringLiteral("ButtonSertif"), page, nullptr);
    connect(sertif, &QPushButton::clicked, this, [this] {
        runCertificates(m_dm, this, m_catalogueKod, CertificateTarget::ReceiptLine);
    });
    row->addWidget(sertif);
    row->addStretch(1);
    layout->addLayout(row);

    auto *editor = new QWidget(page);
    editor->setObjectName(QStringLiteral("PanelLine"));
    auto *grid = new QGridLayout(editor);
    int i = 0;
    auto place = [&](const QString &field, const QString &caption, bool readOnly) {
        auto *label = new QLabel(caption, editor);
        auto *edit = new QLineEdit(editor);
        edit->setObjectName(QStringLiteral("DBEdit") + field);
        edit->setReadOnly(readOnly);
        label->setBuddy(edit);
        grid->addWidget(label, i / 3, (i % 3) * 2);
        grid->addWidget(edit, i / 3, (i % 3) * 2 + 1);
        m_lineEdits.insert(field, edit);
        ++i;
        if (!readOnly)
            edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, field] {
            if (!m_loading && m_lineEdits.value(field)->text() != m_loaded.value(field))
                lineFieldLeft();
        });
    };
    place(QStringLiteral("Orig_pak"), QStringLiteral("В упаковке"), false);
    place(QStringLiteral("Rashod_Sum_SkladN1"), QStringLiteral("Покупка"), false);
    place(QStringLiteral("Sum_SkladN2"), QStringLiteral("Сумма"), false);
    place(QStringLiteral("Begin_kol"), QStringLiteral("Упаковок (ед.товара)"), false);
    place(QStringLiteral("Cena_Prodag"), QStringLiteral("Продажа"), false);
    place(QStringLiteral("Sum_SkladN1"), QStringLiteral("Сумма"), false);
    place(QStringLiteral("Kol_All"), QStringLiteral("Всего"), true);
    place(QStringLiteral("Cena_Pokup"), QStringLiteral("БухУчета"), false);
    place(QStringLiteral("Sum_All"), QStringLiteral("Сумма"), true);
    place(QStringLiteral("Artikul"), QStringLiteral("Артикул"), false);
    place(QStringLiteral("No"), QStringLiteral("НСП"), false);
    place(QStringLiteral("Kol_SkladN1"), QStringLiteral("№ заказа"), false);
    // The country is chosen from the countries directory; the line keeps its code.
    m_country = new ui::DBLookupCombo(editor);
    m_country->setObjectName(QStringLiteral("DBLookupComboBoxCountry"));
    m_country->setMinimumContentsLength(12);
    m_country->setListSource(m_dm.sourceOf(QStringLiteral("S_CountrDetail")), QStringLiteral("Kod"),
                             QStringLiteral("Name"));
    m_country->installEventFilter(this);
    connect(m_country, &QComboBox::activated, this, &ReceiptWindow::countryChosen);
    auto *countryLabel = new QLabel(QStringLiteral("Страна"), editor);
    countryLabel->setBuddy(m_country);
    grid->addWidget(countryLabel, i / 3, (i % 3) * 2);
    grid->addWidget(m_country, i / 3, (i % 3) * 2 + 1);
    ++i;
    place(QStringLiteral("KodTD"), QStringLiteral("Код ГТД"), false);
    ++i;
    place(QStringLiteral("Data_Max"), QStringLiteral("Годнен до"), false);
    place(QStringLiteral("Data_Min"), QStringLiteral("Предупреждать с"), false);
    // The end of the line's certificate, shown from the certificates bound to the line.
    auto *certificateEnd = new ui::DBEdit(editor);
    certificateEnd->setObjectName(QStringLiteral("DBEditDate_Close"));
    certificateEnd->setReadOnly(true);
    certificateEnd->setDataSource(m_dm.sourceOf(QStringLiteral("Sertif_Detail")));
    certificateEnd->setField(QStringLiteral("Date_Close"));
    auto *certificateLabel = new QLabel(QStringLiteral("Сертификат действует до"), editor);
    certificateLabel->setBuddy(certificateEnd);
    grid->addWidget(certificateLabel, i / 3, (i % 3) * 2);
    grid->addWidget(certificateEnd, i / 3, (i % 3) * 2 + 1);
    layout->addWidget(editor);

    auto *lots = new ui::DBGrid(page);
    lots->setObjectName(QStringLiteral("DBGridSklad"));
    lots->addColumn(QStringLiteral("Kol"), QStringLiteral("Кол-во"), 8);
    lots->addColumn(QStringLiteral("CenaProdag"), QStringLiteral("Цена"), 9);
    lots->addColumn(QStringLiteral("Nam"), QStringLiteral("Склад"), 14);
    lots->addColumn(QStringLiteral("Kod"), QStringLiteral("№/стикер"), 8);
    lots->addColumn(QStringLiteral("proc"), QStringLiteral("%"), 7);
    lots->addColumn(QStringLiteral("Info"), QStringLiteral("<=---=>"), 8);
    lots->setDataSource(m_dm.sourceOf(QStringLiteral("TableSklad")));
    layout->addWidget(lots, 1);

    auto *monitorRow = new QHBoxLayout;
    m_lotNavigator = new ui::DBNavigator(page);
    m_lotNavigator->setObjectName(QStringLiteral("DBNavigatorSklad"));
    m_lotNavigator->setToolTip(QStringLiteral("Панель управления таблицой"));
    m_lotNavigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                      ui::DBNavigator::Next | ui::DBNavigator::Last |
                                      ui::DBNavigator::Edit | ui::DBNavigator::Post |
                                      ui::DBNavigator::Cancel | ui::DBNavigator::Refresh);
    m_lotNavigator->setDataSource(m_dm.sourceOf(QStringLiteral("TableSklad")));
    connect(m_lotNavigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Post)
            postLot();
    });
    monitorRow->addWidget(m_lotNavigator);
    m_monitor = new QLabel(page);
    m_monitor->setObjectName(QStringLiteral("LabelMonitor"));
    monitorRow->addWidget(m_monitor, 1);
    monitorRow->addWidget(button(QStringLiteral("База (.)"), QStringLiteral("ButtonLotReturn"),
                                 page, &ReceiptWindow::lotReturn,
                                 QStringLiteral("Вернуть со склада ")));
    monitorRow->addWidget(button(QStringLiteral("Склад (.)"), QStringLiteral("ButtonLotSend"), page,
                                 &ReceiptWindow::lotSend, QStringLiteral("Отправить на склад")));
    // Whether the current lot is sent, for reading only: sending goes through the buttons.
    auto *sent = new ui::DBCheckBox(page);
    sent->setObjectName(QStringLiteral("DBCheckBoxMove"));
    sent->setDataSource(m_dm.sourceOf(QStringLiteral("TableSklad")));
    sent->setField(QStringLiteral("Move_"));
    sent->setAttribute(Qt::WA_TransparentForMouseEvents);
    sent->setFocusPolicy(Qt::NoFocus);
    monitorRow->addWidget(sent);
    m_info = new QLabel(page);
    m_info->setObjectName(QStringLiteral("LabelInfo"));
    m_info->setToolTip(QStringLiteral("изменить данные"));
    m_info->installEventFilter(this);
    monitorRow->addWidget(m_info);
    layout->addLayout(monitorRow);
    layout->addWidget(
        new QLabel(QStringLiteral("М о н и т о р  перемещения информации между складами !"), page));
    return page;
}

QWidget *ReceiptWindow::buildAgentPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    // These four print the commission's papers once their forms exist; nothing is attached.
    for (const auto &[text, name] : QList<QPair<QString, QString>>{
             {QStringLiteral("Счет-фактура"), QStringLiteral("ButtonAgentSF")},
             {QStringLiteral("Накладная"), QStringLiteral("ButtonAgentNaklad")},
             {QStringLiteral("ОТЧЕТ  АГЕНТА"), QStringLiteral("ButtonAgentReport")},
             {QStringLiteral("ПОРУЧЕНИЕ"), QStringLiteral("ButtonAgentPoruch")}})
        row->addWidget(pending(button(text, name, page, nullptr)));
    row->addStretch(1);
    layout->addLayout(row);
    auto *commissionRow = new QHBoxLayout;
    auto *add =
        button(QStringLiteral("Добавить"), QStringLiteral("ButtonAddPoruch"), page, nullptr);
    connect(add, &QPushButton::clicked, this, [this] {
        if (!ui::confirm(this, QStringLiteral("Добавить поручение?")))
            return;
        ReceiptRules r = rules();
        auto kod = r.newCommission();
        if (!report(Status::from(kod)))
            return;
        qint64 agent = 0;
        if (m_hooks.pickSupplier && m_hooks.pickSupplier(this, 0, &agent) && agent)
            (void)report(r.setCommissionAgent(*kod, agent)); // the message says it all
        refreshViews(currentDocument());
    });
    commissionRow->addWidget(add);
    auto *agent = button(QStringLiteral("Агент"), QStringLiteral("ButtonAgent"), page, nullptr);
    connect(agent, &QPushButton::clicked, this, [this] {
        engine::Table *p = view("PorucDok");
        if (!p || p->isEmpty() || !m_hooks.pickSupplier)
            return;
        qint64 kod = 0;
        if (!m_hooks.pickSupplier(this, p->fieldByName(QStringLiteral("Kod_Klienta")).asInteger(),
                                  &kod) ||
            !kod)
            return;
        if (report(
                rules().setCommissionAgent(p->fieldByName(QStringLiteral("Kod")).asInteger(), kod)))
            refreshViews(currentDocument());
    });
    commissionRow->addWidget(agent);
    auto *del = button(QStringLiteral("Удалить"), QStringLiteral("ButtonDelPoruch"), page, nullptr);
    connect(del, &QPushButton::clicked, this, [this] {
        engine::Table *p = view("PorucDok");
        if (!p || p->isEmpty() || !ui::confirm(this, QStringLiteral("Удалить поручение?")))
            return;
        if (report(rules().deleteCommission(p->fieldByName(QStringLiteral("Kod")).asInteger())))
            refreshViews(currentDocument());
    });
    commissionRow->addWidget(del);
    auto *addDok =
        button(QStringLiteral("Добавить"), QStringLiteral("ButtonAddDokPoruch"), page, nullptr);
    connect(addDok, &QPushButton::clicked, this, [this] {
        engine::Table *p = view("PorucDok");
        engine::Table *free = view("DokFree");
        if (!p || p->isEmpty() || !free || free->isEmpty())
            return;
        const qint64 commission = p->fieldByName(QStringLiteral("Kod")).asInteger();
        const qint64 dok = free->fieldByName(QStringLiteral("Kod")).asInteger();
        ReceiptRules r = rules();
        auto current = r.commissionOf(dok);
        if (!report(Status::from(current)))
            return;
        if (*current == commission) {
            ui::showInfo(this, QStringLiteral("Накладная уже находится в этом поручении"));
            return;
        }
        if (*current != 0 &&
            !ui::confirm(this, QStringLiteral("Переместить накладную в текущее поручение?")))
            return;
        if (report(r.addToCommission(dok, commission)))
            refreshViews(currentDocument());
    });
    commissionRow->addWidget(addDok);
    auto *delDok =
        button(QStringLiteral("Удалить"), QStringLiteral("ButtonDelDokPoruch"), page, nullptr);
    connect(delDok, &QPushButton::clicked, this, [this] {
        engine::Table *inside = view("DokPoruc");
        if (!inside || inside->isEmpty() ||
            !ui::confirm(this, QStringLiteral("Удалить накладную из поручения?")))
            return;
        if (report(rules().removeFromCommission(
                inside->fieldByName(QStringLiteral("Kod")).asInteger())))
            refreshViews(currentDocument());
    });
    commissionRow->addWidget(delDok);
    auto *addAll =
        button(QStringLiteral("Добавить все"), QStringLiteral("ButtonAddAllPoruch"), page, nullptr);
    connect(addAll, &QPushButton::clicked, this, [this] {
        engine::Table *p = view("PorucDok");
        if (!p || p->isEmpty())
            return;
        const bool filtered = m_freeFilter->isChecked();
        if (report(rules().addAllToCommission(p->fieldByName(QStringLiteral("Kod")).asInteger(),
                                              filtered ? m_freeFrom->date() : QDate(),
                                              filtered ? m_freeTo->date() : QDate())))
            refreshViews(currentDocument());
    });
    commissionRow->addWidget(addAll);
    auto *delAll =
        button(QStringLiteral("Удалить все"), QStringLiteral("ButtonDelAllPoruch"), page, nullptr);
    connect(delAll, &QPushButton::clicked, this, [this] {
        engine::Table *p = view("PorucDok");
        if (p && !p->isEmpty() &&
            report(
                rules().removeAllFromCommission(p->fieldByName(QStringLiteral("Kod")).asInteger())))
            refreshViews(currentDocument());
    });
    commissionRow->addWidget(delAll);
    commissionRow->addStretch(1);
    layout->addLayout(commissionRow);
    // Each list has its own period filter: the commissions and the documents to choose from.
    auto *filters = new QHBoxLayout;
    const auto filterRow = [&](const QString &name, const char *view, QCheckBox **box,
                               QDateEdit **from, QDateEdit **to) {
        *box = new QCheckBox(QStringLiteral("Фильтр"), page);
        (*box)->setObjectName(QStringLiteral("CheckBoxFilter") + name);
        *from = new QDateEdit(QDate(QDate::currentDate().year(), 1, 1), page);
        (*from)->setObjectName(QStringLiteral("DateTimePicker") + name + u'1');
        *to = new QDateEdit(QDate::currentDate(), page);
        (*to)->setObjectName(QStringLiteral("DateTimePicker") + name + u'2');
        filters->addWidget(*box);
        for (QDateEdit *d : {*from, *to}) {
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            d->setCalendarPopup(true);
            filters->addWidget(d);
        }
        const QString viewName = QLatin1String(view);
        QCheckBox *b = *box;
        QDateEdit *f = *from;
        QDateEdit *t = *to;
        const auto apply = [this, viewName, b, f, t] {
            engine::Table *v = m_dm.table(viewName);
            if (!v)
                return;
            const QString iso = QStringLiteral("yyyy-MM-dd");
            v->setSqlFilter(QStringLiteral("\"Data\" >= ? AND \"Data\" <= ?"),
                            {f->date().toString(iso), t->date().toString(iso)});
            if (!b->isChecked() && !v->isFiltered())
                return;
            if (ui::succeeded(this, v->setFiltered(b->isChecked())))
                refreshViews(currentDocument());
        };
        connect(b, &QCheckBox::toggled, this, apply);
        connect(f, &QDateEdit::dateChanged, this, apply);
        connect(t, &QDateEdit::dateChanged, this, apply);
    };
    filterRow(QStringLiteral("Poruch"), "PorucDok", &m_commissionFilter, &m_commissionFrom,
              &m_commissionTo);
    filters->addSpacing(24);
    filterRow(QStringLiteral("Free"), "DokFree", &m_freeFilter, &m_freeFrom, &m_freeTo);
    filters->addStretch(1);
    layout->addLayout(filters);
    auto *commissions = new ui::DBGrid(page);
    commissions->setObjectName(QStringLiteral("DBGridPorucDok"));
    commissions->addColumn(QStringLiteral("Kod"), QStringLiteral("Код"), 6);
    commissions->addColumn(QStringLiteral("Data"), QStringLiteral("Дата"), 10);
    commissions->addColumn(QStringLiteral("KodPoruch"), QStringLiteral("Код поручения"), 12);
    commissions->addColumn(QStringLiteral("SumSkid"), QStringLiteral("Сумма"), 12);
    commissions->addColumn(QStringLiteral("Kod_Klienta"), QStringLiteral("Код агента"), 10);
    commissions->setReadOnly(true);
    commissions->setDataSource(m_dm.sourceOf(QStringLiteral("PorucDok")));
    layout->addWidget(commissions, 1);
    auto *lists = new QHBoxLayout;
    for (const auto &[name, source] : QList<QPair<QString, QString>>{
             {QStringLiteral("DBGridDokFree"), QStringLiteral("DokFree")},
             {QStringLiteral("DBGridDokPoruc"), QStringLiteral("DokPoruc")}}) {
        auto *g = new ui::DBGrid(page);
        g->setObjectName(name);
        g->addColumn(QStringLiteral("Kod"), QStringLiteral("Код"), 6);
        g->addColumn(QStringLiteral("Data"), QStringLiteral("Дата"), 10);
        g->addColumn(QStringLiteral("N_nakladnoi"), QStringLiteral("№ документа"), 12);
        g->addColumn(QStringLiteral("SUM_Sertifikat"), QStringLiteral("Сумма закупки"), 14);
        g->addColumn(QStringLiteral("KodPoruch"), QStringLiteral("Поручение"), 10);
        g->setReadOnly(true);
        g->setDataSource(m_dm.sourceOf(source));
        lists->addWidget(g, 1);
    }
    layout->addLayout(lists, 1);
    return page;
}

QWidget *ReceiptWindow::buildBottom()
{
    // Two lines, so that the window fits a 1024-pixel screen: the papers, then the period.
    auto *panel = new QWidget(this);
    auto *lines = new QVBoxLayout(panel);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *periodRow = new QHBoxLayout;
    lines->addLayout(row);
    lines->addLayout(periodRow);
    auto *turnover =
        button(QStringLiteral("Обо&рот"), QStringLiteral("ButtonOborot"), panel, nullptr);
    row->addWidget(turnover);
    auto *base = button(QStringLiteral("&База"), QStringLiteral("ButtonBase"), panel, nullptr);
    connect(base, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.base(dok); });
    });
    row->addWidget(base);
    auto *trassa = button(QStringLiteral("&Склад"), QStringLiteral("ButtonTrassa"), panel, nullptr);
    connect(trassa, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.trassa(dok, m_catalogueKod); });
    });
    row->addWidget(trassa);
    auto *all = button(QStringLiteral("&Общая"), QStringLiteral("ButtonAllSklad"), panel, nullptr);
    connect(all, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.allWarehouses(dok, m_catalogueKod); });
    });
    row->addWidget(all);
    auto *one =
        button(QStringLiteral("&По складу №"), QStringLiteral("ButtonOneSklad"), panel, nullptr);
    row->addWidget(one);
    auto *warehouse = new QSpinBox(panel);
    warehouse->setObjectName(QStringLiteral("SpinEditSklad"));
    warehouse->setToolTip(QStringLiteral("Код склада"));
    warehouse->setRange(1, 10);
    row->addWidget(warehouse);
    connect(one, &QPushButton::clicked, this, [this, warehouse] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.oneWarehouse(dok, warehouse->value()); });
    });
    auto *stickers =
        button(QStringLiteral("С&тикер"), QStringLiteral("ButtonStiker"), panel, nullptr);
    connect(stickers, &QPushButton::clicked, this, [this] {
        if (const qint64 dok = currentDocument())
            print([&](ReceiptPrintout &p) { return p.stickers(dok); });
    });
    row->addWidget(stickers);
    row->addStretch(1);
    auto *period = new QCheckBox(QStringLiteral("фильтр за период  с"), panel);
    period->setObjectName(QStringLiteral("CheckBoxPeriod"));
    periodRow->addWidget(period);
    m_from = new QDateEdit(QDate(QDate::currentDate().year(), 1, 1), panel);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(QDate::currentDate(), panel);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    periodRow->addWidget(m_from);
    periodRow->addWidget(new QLabel(QStringLiteral("по"), panel));
    periodRow->addWidget(m_to);
    connect(period, &QCheckBox::toggled, this, &ReceiptWindow::applyPeriod);
    connect(turnover, &QPushButton::clicked, this, [this, period] {
        const qint64 supplier = currentSupplier();
        const bool on = period->isChecked();
        print([&](ReceiptPrintout &p) {
            return p.turnover(supplier, on ? m_from->date() : QDate(), on ? m_to->date() : QDate());
        });
    });
    for (QDateEdit *d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this, &ReceiptWindow::periodPicked);
    periodRow->addStretch(1);
    auto *exit = new QPushButton(QStringLiteral("ВЫХОД"), panel);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(exit);
    return panel;
}

// ---- current rows ---------------------------------------------------------------------------

namespace {
qint64 keyOf(engine::Table *t, const char *field = "Kod")
{
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(QLatin1String(field)).asInteger();
}
} // namespace

qint64 ReceiptWindow::currentSupplier() const
{
    return keyOf(view("Klient_"));
}

qint64 ReceiptWindow::currentDocument() const
{
    return keyOf(view("Dok"));
}

qint64 ReceiptWindow::currentLine() const
{
    return currentDocument() ? keyOf(view("Detail")) : 0;
}

qint64 ReceiptWindow::currentLot() const
{
    return currentLine() ? keyOf(view("TableSklad")) : 0;
}

QString ReceiptWindow::monitorText() const
{
    return m_monitor->text();
}

void ReceiptWindow::setMonitor(const QString &text)
{
    m_monitor->setText(text);
}

void ReceiptWindow::print(const std::function<Status(ReceiptPrintout &)> &fill)
{
    ReceiptPrintout p;
    if (report(fill(p)))
        reports::ReportViewer::show(p.layout(), this);
}

void ReceiptWindow::refreshViews(qint64 dok, qint64 line)
{
    for (const char *v : {"Klient_", "Dok", "Detail", "TableSklad", "History", "HistoryKlient_",
                          "PSDok", "Karta", "KartaOborot", "PorucDok", "DokFree", "DokPoruc"}) {
        if (engine::Table *t = view(v); t && t->isActive())
            (void)t->refresh(); // a view that cannot re-read keeps its rows until the next one
    }
    if (dok)
        view("Dok")->locate(QStringLiteral("Kod"), double(dok));
    if (line)
        view("Detail")->locate(QStringLiteral("Kod"), double(line));
    loadLine();
    updateStates();
}

void ReceiptWindow::loadLine()
{
    m_loading = true;
    engine::Table *d = view("Detail");
    const bool has = currentLine() != 0;
    for (auto it = m_lineEdits.begin(); it != m_lineEdits.end(); ++it) {
        QString text;
        if (has) {
            const QVariant v = d->fieldByName(it.key()).value();
            static const QStringList numbers{"Orig_pak",           "Begin_kol",   "Kol_All",
                                             "Rashod_Sum_SkladN1", "Sum_SkladN2", "Cena_Prodag",
                                             "Sum_SkladN1",        "Cena_Pokup",  "Sum_All"};
            if (it.key().startsWith(QLatin1String("Data_")))
                text = dateOrEmpty(v);
            else if (v.isNull())
                text = numbers.contains(it.key()) ? QStringLiteral("0") : QString();
            else if (v.typeId() == QMetaType::Double)
                text = numberText(v);
            else
                text = v.toString();
        }
        it.value()->setText(text);
        m_loaded.insert(it.key(), text);
    }
    // The list keeps no row for a code that points nowhere: such a line shows no country.
    const QVariant country = has ? d->fieldByName(QStringLiteral("Country")).value() : QVariant();
    m_country->setCurrentIndex(country.isNull() ? -1 : m_country->findData(country.toLongLong()));
    m_saleBySum = m_purchaseBySum = false;
    m_loading = false;
}

void ReceiptWindow::countryChosen(int index)
{
    const qint64 line = currentLine();
    if (m_loading || !line || index < 0)
        return;
    const QVariantMap details{{QStringLiteral("Country"), m_country->itemData(index)}};
    if (report(rules().setLineDetails(line, details)))
        refreshViews(currentDocument(), line);
    else
        loadLine();
}

void ReceiptWindow::updateStates()
{
    const qint64 dok = currentDocument();
    const qint64 line = currentLine();
    engine::Table *d = view("Dok");
    engine::Table *l = view("Detail");
    const bool distributed = line && l->fieldByName(QStringLiteral("Old")).asBool();
    const bool received = dok && d->fieldByName(QStringLiteral("Kod_Prodavca")).asFloat() > 0;
    m_pages->setTabEnabled(2, dok != 0);
    m_pages->setTabEnabled(3, dok != 0);
    for (const char *name : {"ButtonDelDok", "ButtonChangeKlient", "ButtonView"}) {
        if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
            b->setEnabled(dok != 0);
    }
    // The payment windows and the client card are opened by name: without an opener they
    // cannot be. The list follows the document's payments.
    const bool opener = bool(m_hooks.openWindow);
    engine::Table *payments = view("History");
    const bool paid = dok && payments && payments->isActive() && !payments->isEmpty();
    if (auto *b = findChild<QPushButton *>(QStringLiteral("ButtonNewPay")))
        b->setEnabled(opener && dok != 0);
    if (auto *b = findChild<QPushButton *>(QStringLiteral("ButtonPayList")))
        b->setEnabled(opener && paid);
    if (auto *b = findChild<QPushButton *>(QStringLiteral("ButtonKlientInfo")))
        b->setEnabled(opener && currentSupplier() != 0);
    // The payment method: the document's, changeable by the operator who entered it.
    const qint64 method = dok ? d->fieldByName(QStringLiteral("Met")).asInteger() : -1;
    int shown = -1;
    for (int i = 0; i < m_method->count() && shown < 0; ++i) {
        if (m_method->itemData(i).toLongLong() == method)
            shown = i;
    }
    m_method->setCurrentIndex(shown);
    m_method->setEnabled(dok && d->fieldByName(QStringLiteral("Operator")).asInteger() ==
                                    m_dm.workSession().userKod().toInt());
    if (auto *b = findChild<QPushButton *>(QStringLiteral("ButtonNewDok")))
        b->setEnabled(currentSupplier() != 0);
    for (const char *name :
         {"ButtonSendLine", "ButtonReturnLine", "ButtonSendDok", "ButtonReturnDok", "ButtonDelLine",
          "ButtonDelLine2", "ButtonLineToPS", "ButtonLotSend", "ButtonLotReturn"}) {
        if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
            b->setEnabled(line != 0);
    }
    for (QLineEdit *e : std::as_const(m_lineEdits))
        e->setEnabled(line != 0 && !distributed && !received);
    m_country->setEnabled(line != 0 && !distributed && !received);
    if (!line) {
        m_monitor->setText(QStringLiteral("НЕТ Товара для распределения между складами!"));
        m_monitor->setStyleSheet(QStringLiteral("color: black"));
    } else if (distributed) {
        m_monitor->setText(QStringLiteral("Товар распределен между складами!"));
        m_monitor->setStyleSheet(QStringLiteral("background: palette(tooltip-base)"));
    } else if (!m_monitor->text().startsWith(QStringLiteral("У Вас"))) {
        m_monitor->setText(QStringLiteral("Распределите товар между складами!!!"));
        m_monitor->setStyleSheet(QStringLiteral("background: yellow"));
    }
    // The agent page: documents to add while the free list has one, to remove while the
    // commission holds one.
    engine::Table *free = view("DokFree");
    engine::Table *inside = view("DokPoruc");
    const bool hasFree = free && free->isActive() && !free->isEmpty();
    const bool hasInside = inside && inside->isActive() && !inside->isEmpty();
    for (const char *name : {"ButtonAddPoruch", "ButtonAddDokPoruch", "ButtonAddAllPoruch"}) {
        if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
            b->setEnabled(hasFree);
    }
    for (const char *name : {"ButtonDelDokPoruch", "ButtonDelAllPoruch"}) {
        if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
            b->setEnabled(hasInside);
    }
    m_info->setText(line ? (distributed ? QStringLiteral("<СКЛАД>") : QStringLiteral("<ПРИХОД>"))
                         : QString());
    const double poruch = dok ? d->fieldByName(QStringLiteral("KodPoruch")).asFloat() : 0;
    // The document the window opened on keeps the opening text, spelt as the operators know it.
    if (dok != m_openedOn)
        m_documentChanged = true;
    const QString lockText = m_documentChanged
                                 ? QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [")
                                 : QStringLiteral("ВНИМАНИЕ - Документ разнесен в пручение [");
    m_lock->setText(poruch > 0 ? lockText + QString::number(qint64(poruch)) + u']' : QString());
    // The top panel: the supplier, and the operator who entered the document.
    engine::Table *k = view("Klient_");
    m_supplierLabel->setText(
        currentSupplier()
            ? QStringLiteral("%1  %2  %3")
                  .arg(QString::number(k->fieldByName(QStringLiteral("Kod")).asInteger()),
                       k->fieldByName(QStringLiteral("t")).asString(),
                       k->fieldByName(QStringLiteral("NAME")).asString())
            : QString());
    engine::Table *user = view("DokUser");
    m_operatorLabel->setText(dok && user && user->isActive() && !user->isEmpty()
                                 ? user->fieldByName(QStringLiteral("Name")).asString()
                                 : QString());
    if (dok) {
        m_docLabel->setText(
            QStringLiteral("Дата %1  № %2")
                .arg(d->fieldByName(QStringLiteral("Data"))
                         .value()
                         .toDate()
                         .toString(QStringLiteral("dd.MM.yyyy")),
                     QString::number(d->fieldByName(QStringLiteral("N_nakladnoi")).asInteger())));
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        m_sums->setText(
            QStringLiteral("Закупка: %1    Продажа: %2")
                .arg(
                    ru.toString(d->fieldByName(QStringLiteral("SUM_Sertifikat")).asFloat(), 'f', 2),
                    ru.toString(d->fieldByName(QStringLiteral("Sum_Prodagi")).asFloat(), 'f', 2)));
    } else {
        m_docLabel->clear();
        m_sums->clear();
    }
}

LineInput ReceiptWindow::lineInput() const
{
    LineInput in;
    in.origPak = parsed(m_lineEdits.value(QStringLiteral("Orig_pak"))->text());
    in.beginKol = parsed(m_lineEdits.value(QStringLiteral("Begin_kol"))->text());
    in.purchasePrice = parsed(m_lineEdits.value(QStringLiteral("Rashod_Sum_SkladN1"))->text());
    in.purchaseSum = parsed(m_lineEdits.value(QStringLiteral("Sum_SkladN2"))->text());
    in.salePrice = parsed(m_lineEdits.value(QStringLiteral("Cena_Prodag"))->text());
    in.saleSum = parsed(m_lineEdits.value(QStringLiteral("Sum_SkladN1"))->text());
    in.cenaPokup = parsed(m_lineEdits.value(QStringLiteral("Cena_Pokup"))->text());
    in.saleSumEdited = m_saleBySum;
    in.purchaseSumEdited = m_purchaseBySum;
    return in;
}

void ReceiptWindow::lineFieldLeft()
{
    const qint64 line = currentLine();
    if (!line)
        return;
    // The texts go as they are; the numbers run the recalculation.
    QVariantMap details;
    for (const char *f : {"Artikul", "No", "KodTD", "Kol_SkladN1"}) {
        const QString key = QLatin1String(f);
        if (m_lineEdits.value(key)->text() != m_loaded.value(key))
            details.insert(key, m_lineEdits.value(key)->text());
    }
    for (const char *f : {"Data_Max", "Data_Min"}) {
        const QString key = QLatin1String(f);
        const QString text = m_lineEdits.value(key)->text();
        if (text == m_loaded.value(key))
            continue;
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!text.isEmpty() && !d.isValid()) {
            ui::showError(this, QStringLiteral("'%1' - неправильная дата").arg(text));
            loadLine();
            return;
        }
        details.insert(key, d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd")))
                                        : QVariant());
    }
    ReceiptRules r = rules();
    if (!details.isEmpty() && !report(r.setLineDetails(line, details)))
        return;
    bool numbers = false;
    for (const char *f : {"Orig_pak", "Begin_kol", "Rashod_Sum_SkladN1", "Sum_SkladN2",
                          "Cena_Prodag", "Sum_SkladN1", "Cena_Pokup"})
        numbers = numbers ||
                  m_lineEdits.value(QLatin1String(f))->text() != m_loaded.value(QLatin1String(f));
    if (numbers && !report(Status::from(r.recalculateLine(line, lineInput()))))
        return;
    refreshViews(currentDocument(), line);
    // A single unsent lot now holds the line's quantity and price: it waits for its post.
    engine::Table *lots = view("TableSklad");
    if (lots && !lots->isEmpty() && !lots->fieldByName(QStringLiteral("Move_")).asBool() &&
        lots->fieldByName(QStringLiteral("Kol")).asFloat() > 0)
        (void)lots->edit(); // browsing on is harmless when the lot cannot be put into edit
}

bool ReceiptWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_info) {
        undistribute();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_seekLabel) {
        cycleSupplierSearch();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_lineSeekLabel) {
        m_lineSeekLabel->setText(m_lineSeekLabel->text() == kByName ? kByCode : kByName);
        return true;
    }
    if (watched == m_country && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QLineEdit *to = m_lineEdits.value(QStringLiteral("Data_Max"));
            to->setFocus();
            to->selectAll();
            return true;
        }
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusIn && currentLine() &&
        !view("Detail")->fieldByName(QStringLiteral("Old")).asBool()) {
        if (edit == m_lineEdits.value(QStringLiteral("Sum_SkladN1")))
            m_saleBySum = true;
        if (edit == m_lineEdits.value(QStringLiteral("Sum_SkladN2")))
            m_purchaseBySum = true;
    }
    if (edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            static const QHash<QString, QString> next{{"Orig_pak", "Begin_kol"},
                                                      {"Begin_kol", "Rashod_Sum_SkladN1"},
                                                      {"Rashod_Sum_SkladN1", "Cena_Prodag"},
                                                      {"Cena_Prodag", "Cena_Pokup"},
                                                      {"Cena_Pokup", "No"},
                                                      {"No", "KodTD"},
                                                      {"KodTD", "Artikul"},
                                                      {"Data_Max", "Data_Min"},
                                                      {"Data_Min", "Kol_SkladN1"},
                                                      {"Sum_SkladN2", "Cena_Prodag"},
                                                      {"Sum_SkladN1", "Cena_Pokup"}};
            const QString field = m_lineEdits.key(edit);
            // The article leads to the country combo, which leads on to the best-before date.
            if (field == QLatin1String("Artikul")) {
                m_country->setFocus();
                return true;
            }
            if (QLineEdit *to = m_lineEdits.value(next.value(field))) {
                to->setFocus();
                to->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReceiptWindow::closeEvent(QCloseEvent *event)
{
    for (QCheckBox *filter : {m_commissionFilter, m_freeFilter})
        filter->setChecked(false);
    // The shared views leave the window linked as they came: documents under their supplier.
    m_supplierLeads->setChecked(true);
    // The shared view leaves the window as it came: without the period filter.
    if (auto *period = findChild<QCheckBox *>(QStringLiteral("CheckBoxPeriod")))
        period->setChecked(false);
    if (engine::Table *d = view("Dok"))
        (void)d->refresh(); // closing must not fail over a stale page
    QDialog::closeEvent(event);
}

// ---- commands -------------------------------------------------------------------------------

void ReceiptWindow::newDocument()
{
    const qint64 supplier = currentSupplier();
    if (!supplier)
        return;
    QDate date = QDate::currentDate();
    if (m_hooks.askDate && !m_hooks.askDate(this, &date))
        date = QDate::currentDate();
    QString number;
    if (m_hooks.askText)
        m_hooks.askText(this, QStringLiteral("Ввод или смена номера"), QStringLiteral("№"),
                        &number);
    auto dok = rules().newDocument(supplier, date, number);
    if (!report(Status::from(dok)))
        return;
    refreshViews(*dok);
    newLine();
}

void ReceiptWindow::deleteDocument()
{
    const qint64 dok = currentDocument();
    if (!dok || !ui::confirm(this, QStringLiteral("Удалить накладную?")))
        return;
    ReceiptRules r = rules();
    if (view("Detail") && !view("Detail")->isEmpty()) {
        ui::showInfo(this, QStringLiteral("В документе имеются строки!"),
                     QStringLiteral("Информация!"));
        m_pages->setCurrentIndex(2);
        return;
    }
    auto paid = r.paymentCount(dok);
    if (!report(Status::from(paid)))
        return;
    if (*paid > 0 &&
        !ui::confirm(this, QStringLiteral("В документе имеются оплаты! Удалить накладную вместе "
                                          "с оплатами?")))
        return;
    if (report(r.deleteDocument(dok, stock::PaymentsOnDelete::DeleteWithDocument)))
        refreshViews();
}

void ReceiptWindow::newLine()
{
    const qint64 dok = currentDocument();
    if (!dok)
        return;
    engine::Table *d = view("Dok");
    if (d->fieldByName(QStringLiteral("Operator")).asInteger() !=
        m_dm.workSession().userKod().toInt()) {
        report(Status::failure(ReceiptRules::otherOperatorError()));
        return;
    }
    const bool multi =
        data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxMultiSelectPrihod"));
    QList<qint64> goods;
    if (!m_hooks.pickGoods || !m_hooks.pickGoods(this, multi, &goods))
        return;
    ReceiptRules r = rules();
    qint64 line = 0;
    for (qint64 g : std::as_const(goods)) {
        auto made = r.insertDetail(dok, g, !m_oneWarehouse->isChecked());
        if (!report(Status::from(made)))
            break;
        line = *made;
    }
    refreshViews(dok, line);
    // A failed link of the certificates is shown; the line is stored already.
    if (line && m_oneWarehouse->isChecked())
        (void)ui::succeeded(this,
                            bindCertificates(m_dm, m_catalogueKod, CertificateTarget::ReceiptLine));
    m_pages->setCurrentIndex(3);
    m_lineEdits.value(QStringLiteral("Begin_kol"))->setFocus();
}

void ReceiptWindow::deleteLine()
{
    const qint64 line = currentLine();
    if (line && report(rules().deleteLine(line)))
        refreshViews(currentDocument());
}

void ReceiptWindow::lotSend()
{
    const qint64 lot = currentLot();
    if (!lot)
        return;
    if (report(Status::from(rules().lotSend(lot))))
        refreshViews(currentDocument(), currentLine());
}

void ReceiptWindow::lotReturn()
{
    const qint64 lot = currentLot();
    if (!lot)
        return;
    if (report(rules().lotReturn(lot)))
        refreshViews(currentDocument(), currentLine());
}

void ReceiptWindow::sendLine()
{
    if (const qint64 line = currentLine(); line && report(rules().sendLine(line)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::returnLine()
{
    if (const qint64 line = currentLine(); line && report(rules().returnLine(line)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::sendDocument()
{
    if (const qint64 dok = currentDocument(); dok && report(rules().sendDocument(dok)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::returnDocument()
{
    if (const qint64 dok = currentDocument(); dok && report(rules().returnDocument(dok)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::postLot()
{
    const qint64 line = currentLine();
    if (!line)
        return;
    auto d = rules().checkDistribution(line);
    if (!d) {
        report(Status::from(d));
        refreshViews(currentDocument(), line);
        return;
    }
    if (d->state == Distribution::State::Exceeded)
        ui::showInfo(this, d->text, QStringLiteral("Сообщение"));
    refreshViews(currentDocument(), line);
    if (!d->text.isEmpty() && d->state != Distribution::State::Exceeded)
        setMonitor(d->text);
}

void ReceiptWindow::undistribute()
{
    const qint64 line = currentLine();
    if (!line || !ui::confirm(this, QStringLiteral("Редактировать?")))
        return;
    if (report(rules().undistribute(line)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::changeSupplier()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.pickSupplier)
        return;
    if (view("Dok")->fieldByName(QStringLiteral("Operator")).asInteger() !=
        m_dm.workSession().userKod().toInt()) {
        report(Status::failure(ReceiptRules::otherOperatorError()));
        return;
    }
    // Nothing is written before "Выбор": a cancelled choice leaves both suppliers as they were.
    qint64 kod = 0;
    if (!m_hooks.pickSupplier(this, currentSupplier(), &kod) || kod == 0)
        return;
    if (report(rules().changeSupplier(dok, kod))) {
        view("Klient_")->locate(QStringLiteral("Kod"), double(kod));
        refreshViews(dok);
    }
}

void ReceiptWindow::newPayment()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.openWindow)
        return;
    // The payment window edits a draft from the document's supplier; "&Выход" with a sum posts
    // the `History` row and the document's paid sum together, so no payment of 0 is kept.
    const qint64 supplier = view("Dok")->fieldByName(QStringLiteral("Kod_Klienta")).asInteger();
    m_hooks.openWindow(this, QStringLiteral("TFPlatPrihod"), QVariantList{dok, supplier});
    refreshViews(dok);
}

void ReceiptWindow::paymentList()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.openWindow)
        return;
    m_hooks.openWindow(this, QStringLiteral("TFHistory"), {});
    refreshViews(dok);
}

void ReceiptWindow::supplierCard()
{
    if (currentSupplier() && m_hooks.openWindow)
        m_hooks.openWindow(this, QStringLiteral("Tf_Klient"), {});
    refreshViews(currentDocument());
}

void ReceiptWindow::editNote()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.note)
        return;
    ReceiptRules r = rules();
    auto text = r.note(dok);
    if (!report(Status::from(text)))
        return;
    QString edited = *text;
    if (m_hooks.note(this, &edited) && report(r.setNote(dok, edited)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::lineToNote()
{
    const qint64 line = currentLine();
    if (!line)
        return;
    NoteParts parts{m_noteQuantity->isChecked(), m_notePrice->isChecked(), m_noteSum->isChecked()};
    if (report(rules().lineToNote(line, parts)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::recalculateDocument()
{
    if (const qint64 dok = currentDocument(); dok && report(rules().recalculateDocument(dok)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::recalculateSales(bool fromLots)
{
    ReceiptRules r = rules();
    auto n = fromLots ? r.recalculateSalesFromLots() : r.recalculateSalesFromLines();
    setWindowTitle(QStringLiteral("Kestrel-2000+ ПРИХОД"));
    if (report(Status::from(n)))
        refreshViews(currentDocument(), currentLine());
}

void ReceiptWindow::editPurchasePrice()
{
    const qint64 line = currentLine();
    if (!line || !m_hooks.supervisorPassword || !m_hooks.supervisorPassword(this))
        return;
    QString price =
        numberText(view("Detail")->fieldByName(QStringLiteral("Rashod_Sum_SkladN1")).value());
    if (!m_hooks.askText || !m_hooks.askText(this, QStringLiteral("Редактирование цены закупки"),
                                             QStringLiteral("Введите новую цену"), &price))
        return;
    bool ok = false;
    const double value = QString(price).replace(u',', u'.').toDouble(&ok);
    if (!ok) {
        ui::showError(this, QStringLiteral("'%1' - неправильное число").arg(price));
        return;
    }
    if (!report(Status::from(rules().setPurchasePrice(line, value))))
        return;
    refreshViews(currentDocument(), line);
    // What the lot already became (its sales lines and cards) is shown for the operator to
    // decide which of them take the new price.
    if (m_hooks.priceControl)
        m_hooks.priceControl(this, currentLot(),
                             view("Detail")->fieldByName(QStringLiteral("Kod_Tovar")).asInteger(),
                             value, view("Detail")->fieldByName(QStringLiteral("NAME")).asString());
    refreshViews(currentDocument(), line);
}

void ReceiptWindow::documentDateClicked(bool createDate)
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.askDate)
        return;
    if (view("Dok")->fieldByName(QStringLiteral("Operator")).asInteger() !=
        m_dm.workSession().userKod().toInt()) {
        report(Status::failure(ReceiptRules::otherOperatorError()));
        return;
    }
    QDate date =
        view("Dok")
            ->fieldByName(createDate ? QStringLiteral("CreateDate") : QStringLiteral("Data"))
            .value()
            .toDate();
    if (!m_hooks.askDate(this, &date))
        return;
    ReceiptRules r = rules();
    if (report(createDate ? r.setCreateDate(dok, date) : r.setDate(dok, date)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::numberClicked()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.askText)
        return;
    QString number =
        QString::number(view("Dok")->fieldByName(QStringLiteral("N_nakladnoi")).asInteger());
    if (!m_hooks.askText(this, QStringLiteral("Ввод или смена номера"), QStringLiteral("№"),
                         &number))
        return;
    if (report(rules().setNumber(dok, number)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::setWorkingPeriod(WorkingPeriod *period)
{
    m_workingPeriod = period;
    followWorkingPeriod();
}

void ReceiptWindow::followWorkingPeriod()
{
    if (!m_workingPeriod ||
        !data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxSinhroDat")))
        return;
    m_syncingPeriod = true;
    m_from->setDate(m_workingPeriod->start);
    m_to->setDate(m_workingPeriod->end);
    m_syncingPeriod = false;
    applyPeriod();
}

void ReceiptWindow::periodPicked()
{
    if (m_syncingPeriod)
        return;
    if (m_workingPeriod &&
        data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxSinhroDat"))) {
        m_workingPeriod->start = m_from->date();
        m_workingPeriod->end = m_to->date();
    }
    applyPeriod();
}

void ReceiptWindow::applyPeriod()
{
    auto *period = findChild<QCheckBox *>(QStringLiteral("CheckBoxPeriod"));
    engine::Table *d = view("Dok");
    if (!d || !period)
        return;
    // The dates go to the view as bound values of its filter, never as text.
    const QString iso = QStringLiteral("yyyy-MM-dd");
    d->setSqlFilter(QStringLiteral("\"Data\" >= ? AND \"Data\" <= ?"),
                    {m_from->date().toString(iso), m_to->date().toString(iso)});
    if (!period->isChecked() && !d->isFiltered())
        return;
    if (ui::succeeded(this, d->setFiltered(period->isChecked())))
        refreshViews(currentDocument());
}

void ReceiptWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    followWorkingPeriod();
    updateStates();
}

void ReceiptWindow::setSupplierLeads(bool on)
{
    engine::Table *docs = view("Dok");
    engine::Table *clients = view("Klient_");
    if (!docs || !clients)
        return;
    const qint64 dok = currentDocument();
    const qint64 supplier = currentSupplier();
    Status s;
    if (on) {
        clients->setMasterSource(nullptr);
        s = clients->setIndexFieldNames(QStringLiteral("NAME"));
        if (s)
            s = docs->setIndexName(QStringLiteral("KodKlienta"));
        docs->setMasterFields(QStringLiteral("Kod"));
        docs->setMasterSource(m_dm.sourceOf(QStringLiteral("Klient_")));
        m_supplierLeads->setText(QStringLiteral("Клиент+Документ"));
    } else {
        // Every document by date, the supplier following the current one.
        docs->setMasterSource(nullptr);
        s = docs->setIndexName(QStringLiteral("data_"));
        if (s)
            s = clients->setIndexFieldNames(QStringLiteral("Kod"));
        clients->setMasterFields(QStringLiteral("Kod_Klienta"));
        clients->setMasterSource(m_dm.sourceOf(QStringLiteral("Dok")));
        m_supplierLeads->setText(QStringLiteral("Клиент><Документ"));
    }
    (void)ui::succeeded(this, s); // shown; the views keep their old order then
    // The same supplier and document stay current across the change of lead.
    if (on && clients->refresh() && supplier)
        (void)clients->locate(QStringLiteral("Kod"), double(supplier)); // else: the first one
    refreshViews(dok);
}

void ReceiptWindow::cycleSupplierSearch()
{
    const QString now = m_seekLabel->text();
    const QString next = now == kByName ? kByCode : now == kByCode ? kByInn : kByName;
    m_seekLabel->setText(next);
    m_dm.filterState().clientSearchLabel = next;
}

void ReceiptWindow::locateSupplier(const QString &text)
{
    // The text is the client search the main window and the client page share.
    data::FilterState &state = m_dm.filterState();
    state.clientSearchText = text;
    state.clientSearchLabel = m_seekLabel->text();
    engine::Table *k = view("Klient_");
    if (state.clientSearchOn) {
        if (Status s = m_dm.applyFilter(QStringLiteral("Klient_"));
            !s && s.error() != badSearchValue())
            ui::showError(this, s.error());
    }
    QString error;
    if (!locateBy(k, m_seekLabel->text(), text, QStringLiteral("NAME"), QStringLiteral("Kod"),
                  &error)) {
        ui::showError(this, error);
        return;
    }
    refreshViews(currentDocument());
}

void ReceiptWindow::toggleWordFilter()
{
    data::FilterState &state = m_dm.filterState();
    state.clientSearchOn = !state.clientSearchOn;
    state.clientSearchText = state.clientSearchOn ? m_locate->text() : QString();
    state.clientSearchLabel = m_seekLabel->text();
    m_wordFilter->setText(state.clientSearchOn ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."));
    if (Status s = m_dm.applyFilter(QStringLiteral("Klient_")); !s && s.error() != badSearchValue())
        ui::showError(this, s.error());
    refreshViews(currentDocument());
}

void ReceiptWindow::locateLine(const QString &text)
{
    QString error;
    if (!locateBy(view("Detail"), m_lineSeekLabel->text(), text, QStringLiteral("NAME"),
                  QStringLiteral("Kod_Tovar"), &error))
        ui::showError(this, error);
}

void ReceiptWindow::changePassword()
{
    if (m_hooks.changePassword)
        m_hooks.changePassword(this);
}

} // namespace kestrel::stock
