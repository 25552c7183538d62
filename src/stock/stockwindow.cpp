// The stock card window, established name TFCklad.
#include "stockwindow.h"

#include "stock/rules/stockcards.h"
#include "stockapi.h"

#include "admin/adminapi.h"
#include "data/datamodule.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace {

struct CardField
{
    const char *field;
    const char *caption;
    bool editable;
};

const QList<CardField> kCardFields{
    {"Kod", "Код карты", false},
    {"NAME", "Наименование", false},
    {"Kod_Tovar", "Код товара", false},
    {"Kod_Kategorii", "Категория", false},
    {"Kod_Postavshika", "Поставщик", false},
    {"Nakladnaj", "Документ", false},
    {"Data", "Дата", false},
    {"Sklad", "Склад", false},
    {"Kol_All", "Кол-во всего", false},
    {"Sum_All", "Сумма всего", false},
    {"Kol_SkladN2", "Приход", false},
    {"Rashod_Kol_SkladN2", "Расход", false},
    {"Ostatok_Kol_SkladN2", "Остаток", false},
    {"Ostatok_Sum_SkladN2", "Сумма остатка", false},
    {"BeginOstatok_Kol_SkladN2", "Кол-во на начало", false},
    {"BeginOstatok_Sum_SkladN2", "Сумма на начало", false},
    {"Nds", "% НДС", true},
    {"Ci", "Ед. изм.", true},
    {"Orig_pak", "В упаковке", true},
    {"Data_Max", "Срок годности", true},
    {"Data_Min", "Дата предупреждения", true},
    {"No", "% налог", true},
    {"Cena", "Цена завода", true},
    {"N_Zakaz", "Заказ", true},
    {"Country", "Страна", true},
    {"KodTD", "Код ГТД", true},
    {"Artikul", "Артикул", true},
    {"Cena_Pokup", "Цена покупки", true},
};

} // namespace

StockWindow::StockWindow(data::DataModule &dm, int catalogueKod, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_catalogueKod(catalogueKod)
{
    setObjectName(QStringLiteral("TFCklad"));
    setWindowTitle(QStringLiteral("Склад"));
    resize(900, 620);
    m_hooks.passwordWindow = [this](QWidget *p) {
        return admin::askSupervisorPasswordWindow(m_dm, p);
    };
    m_hooks.pickGoods = [this](QWidget *p, qint64 *goods) {
        GoodsPick pick;
        pick.catalogueKod = m_catalogueKod;
        return stock::pickGoods(m_dm, p, goods, pick);
    };
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildBrowsePage(), QStringLiteral("Просмотр"));
    m_pages->addTab(buildEditPage(), QStringLiteral("Редактирование"));
    layout->addWidget(m_pages, 1);
    auto *nav = new ui::DBNavigator(this);
    nav->setObjectName(QStringLiteral("DBNavigator1"));
    nav->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                           ui::DBNavigator::Last | ui::DBNavigator::Refresh);
    nav->setDataSource(m_dm.sourceOf(QStringLiteral("Karta")));
    layout->addWidget(nav);

    engine::Table *karta = m_dm.table(QStringLiteral("Karta"));
    engine::Table *stock = m_dm.table(QStringLiteral("KartaOborot"));
    if (karta && karta->isActive()) {
        (void)karta->refresh(); // the window shows what there is even when re-reading failed
        if (stock && stock->isActive() && !stock->isEmpty())
            karta->locate(QStringLiteral("Kod"), stock->fieldByName(QStringLiteral("Kod")).value());
    }
    if (engine::DataSource *s = m_dm.sourceOf(QStringLiteral("Karta")))
        connect(s, &engine::DataSource::rowChanged, this, &StockWindow::loadCard);
    m_search->clear();
    loadCard();
}

engine::Connection *StockWindow::connection() const
{
    auto c = engine::Session::instance().connection(QStringLiteral("Vespera"));
    return c ? c->get() : nullptr;
}

QWidget *StockWindow::buildBrowsePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    m_byName = new QCheckBox(QStringLiteral("Имя"), page);
    m_byName->setObjectName(QStringLiteral("CheckBox1"));
    m_byName->setChecked(true);
    connect(m_byName, &QCheckBox::toggled, this, [this](bool on) {
        m_byName->setText(on ? QStringLiteral("Имя") : QStringLiteral("Код"));
    });
    row->addWidget(m_byName);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setToolTip(QStringLiteral("по наименованию"));
    connect(m_search, &QLineEdit::textEdited, this, &StockWindow::search);
    row->addWidget(m_search, 1);
    layout->addLayout(row);
    auto *grid = new ui::DBGrid(page);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->addColumn(QStringLiteral("Kod_Tovar"), QStringLiteral("Код"), 6);
    grid->addColumn(QStringLiteral("NAME"), QStringLiteral("Имя"), 36);
    grid->addColumn(QStringLiteral("Kol"), QStringLiteral("Остаток"), 8);
    grid->addColumn(QStringLiteral("Cena_Prodag"), QStringLiteral("Продажа"), 9);
    grid->addColumn(QStringLiteral("Cena"), QStringLiteral("Закупка"), 9);
    grid->addColumn(QStringLiteral("Orig_pak"), QStringLiteral("Уп."), 5);
    grid->setReadOnly(true);
    grid->setDataSource(m_dm.sourceOf(QStringLiteral("Karta")));
    layout->addWidget(grid, 1);
    return page;
}

QWidget *StockWindow::buildEditPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    int i = 0;
    for (const CardField &f : kCardFields) {
        const QString field = QLatin1String(f.field);
        auto *label = new QLabel(QString::fromUtf8(f.caption), page);
        // The labels of the listed fields open their small directory.
        static const QHash<QString, QString> lists{
            {QStringLiteral("Nds"), QStringLiteral("NDS")},
            {QStringLiteral("Ci"), QStringLiteral("CI")},
            {QStringLiteral("Country"), QStringLiteral("S_CountrKarta")}};
        if (lists.contains(field))
            directoryLabel(label, QStringLiteral("Label") + field, lists.value(field));
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("DBEdit") + field);
        edit->setReadOnly(!f.editable);
        label->setBuddy(edit);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        m_fields.insert(field, edit);
        if (f.editable) {
            connect(edit, &QLineEdit::editingFinished, this, [this, field] {
                if (!m_loading && m_fields.value(field)->text() != m_loaded.value(field))
                    fieldLeft(field);
            });
        }
        ++i;
    }
    layout->addLayout(grid);
    auto *row = new QHBoxLayout;
    auto *goods = new QPushButton(QStringLiteral("Товар"), page);
    goods->setObjectName(QStringLiteral("ButtonTovar"));
    connect(goods, &QPushButton::clicked, this, &StockWindow::replaceGoods);
    row->addWidget(goods);
    auto *copy = new QPushButton(QStringLiteral("&Копировать"), page);
    copy->setObjectName(QStringLiteral("ButtonCopy"));
    copy->setToolTip(QStringLiteral("Перенос остатков в новую карту"));
    connect(copy, &QPushButton::clicked, this, &StockWindow::transferRemainder);
    row->addWidget(copy);
    auto *clean = new QPushButton(QStringLiteral("Подчистить"), page);
    clean->setObjectName(QStringLiteral("ButtonClean"));
    clean->setToolTip(QStringLiteral("Мусоросборщик"));
    connect(clean, &QPushButton::clicked, this, &StockWindow::cleanUp);
    row->addWidget(clean);
    // Price changes open the revaluation windows once they exist.
    auto *plus = new QPushButton(QStringLiteral("&Дооценка"), page);
    plus->setObjectName(QStringLiteral("ButtonPlus"));
    plus->setToolTip(QStringLiteral("Увеличение цены продажи"));
    plus->setEnabled(false);
    row->addWidget(plus);
    auto *minus = new QPushButton(QStringLiteral("&Уценка"), page);
    minus->setObjectName(QStringLiteral("ButtonMinus"));
    minus->setToolTip(QStringLiteral("Уменьшение цены продажи"));
    minus->setEnabled(false);
    row->addWidget(minus);
    // The card's markups and markdowns, listed while it has any.
    m_plusList = new QLabel(QStringLiteral("Список++++++"), page);
    directoryLabel(m_plusList, QStringLiteral("LabelKplus"), QStringLiteral("Kplus"));
    row->addWidget(m_plusList);
    m_minusList = new QLabel(QStringLiteral("Список------------"), page);
    directoryLabel(m_minusList, QStringLiteral("LabelKMinus"), QStringLiteral("KMinus"));
    row->addWidget(m_minusList);
    auto *sertif = new QPushButton(QStringLiteral("Сертификат"), page);
    sertif->setObjectName(QStringLiteral("ButtonSertif"));
    connect(sertif, &QPushButton::clicked, this,
            [this] { runCertificates(m_dm, this, m_catalogueKod, CertificateTarget::StockCard); });
    row->addWidget(sertif);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

void StockWindow::directoryLabel(QLabel *label, const QString &name, const QString &view)
{
    label->setObjectName(name);
    label->setToolTip(label->text());
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel:enabled { color: palette(link); }"));
    label->installEventFilter(this);
    m_directories.insert(label, view);
}

void StockWindow::openDirectory(QLabel *label)
{
    // The caption of the small directory is the label's own text.
    ui::showSimpleDirectory(m_dm.sourceOf(m_directories.value(label)), label->text(), this);
    refresh(currentCard());
}

bool StockWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (label && event->type() == QEvent::MouseButtonRelease && m_directories.contains(label)) {
        if (label->isEnabled())
            openDirectory(label);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

qint64 StockWindow::currentCard() const
{
    engine::Table *k = m_dm.table(QStringLiteral("Karta"));
    return k && k->isActive() && !k->isEmpty() ? k->fieldByName(QStringLiteral("Kod")).asInteger()
                                               : 0;
}

void StockWindow::search(const QString &text)
{
    engine::Table *k = m_dm.table(QStringLiteral("Karta"));
    if (!k || text.isEmpty())
        return;
    if (m_byName->isChecked()) {
        k->locate(QStringLiteral("NAME"), text,
                  engine::Table::CaseInsensitive | engine::Table::PartialKey);
        return;
    }
    bool ok = false;
    const qint64 kod = text.toLongLong(&ok);
    if (!ok) {
        ui::showError(this, QStringLiteral("Неправильное значение параметра поиска!"));
        return;
    }
    k->locate(QStringLiteral("Kod_Tovar"), double(kod));
}

void StockWindow::loadCard()
{
    m_loading = true;
    engine::Table *k = m_dm.table(QStringLiteral("Karta"));
    const bool has = currentCard() != 0;
    m_pages->setTabEnabled(1, has);
    for (const auto &[label, view] : {std::pair{m_plusList, "Kplus"}, {m_minusList, "KMinus"}}) {
        engine::Table *t = m_dm.table(QLatin1String(view));
        label->setEnabled(has && t && t->isActive() && !t->isEmpty());
    }
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        QString text;
        if (has) {
            const QVariant v = k->fieldByName(it.key()).value();
            if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else if (v.typeId() == QMetaType::Double)
                text = QString::number(v.toDouble(), 'g', 15);
            else
                text = v.toString();
        }
        it.value()->setText(text);
        m_loaded.insert(it.key(), text);
    }
    if (has) {
        StockCards cards(*connection());
        auto p = cards.places(currentCard());
        m_fields.value(QStringLiteral("Cena_Pokup"))
            ->setEnabled(p && StockCards::accountingPriceEditable(*p));
    }
    m_loading = false;
}

void StockWindow::fieldLeft(const QString &field)
{
    const qint64 card = currentCard();
    if (!card)
        return;
    if (field == u"Cena_Pokup") {
        accountingPriceLeft();
        return;
    }
    const QString text = m_fields.value(field)->text();
    QVariant value = text;
    if (field.startsWith(QLatin1String("Data_"))) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!text.isEmpty() && !d.isValid()) {
            ui::showError(this, QStringLiteral("'%1' - неправильная дата").arg(text));
            loadCard();
            return;
        }
        value = d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    } else if (field != u"Ci" && field != u"KodTD" && field != u"Artikul") {
        bool ok = false;
        value = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!ok) {
            ui::showError(this, QStringLiteral("'%1' - неправильное число").arg(text));
            loadCard();
            return;
        }
    }
    StockCards cards(*connection());
    if (Status s = cards.editDetails(card, {{field, value}}); !s)
        ui::showError(this, s.error());
    refresh(card);
}

void StockWindow::accountingPriceLeft()
{
    const qint64 card = currentCard();
    bool ok = false;
    const double price = QString(m_fields.value(QStringLiteral("Cena_Pokup"))->text())
                             .replace(u',', u'.')
                             .toDouble(&ok);
    if (!ok) {
        ui::showError(this, QStringLiteral("Неправильное значение цены!"));
        loadCard();
        return;
    }
    StockCards cards(*connection());
    if (Status s = cards.setAccountingPrice(card, price); !s)
        ui::showError(this, s.error());
    refresh(card);
}

void StockWindow::refresh(qint64 card)
{
    for (const char *v : {"Karta", "KartaOborot"}) {
        if (engine::Table *t = m_dm.table(QLatin1String(v)); t && t->isActive())
            (void)t->refresh(); // a view that cannot re-read keeps its rows until the next one
    }
    if (card)
        m_dm.table(QStringLiteral("Karta"))->locate(QStringLiteral("Kod"), double(card));
    loadCard();
}

void StockWindow::transferRemainder()
{
    const qint64 card = currentCard();
    if (!card || !ui::confirm(this,
                              QStringLiteral("Перенос остатков в новую карту - данная операция "
                                             "необратима!"),
                              QStringLiteral("Внимание!")))
        return;
    StockCards cards(*connection());
    auto fresh = cards.transferRemainder(card);
    if (!fresh) {
        ui::showError(this, fresh.error());
        return;
    }
    refresh(*fresh);
    ui::showInfo(this,
                 QStringLiteral("Остаток перенесен! Незабудьте пересчитать суммы и выставить даты "
                                "min и max!"),
                 QStringLiteral("Сообщение"));
    m_pages->setCurrentIndex(1);
    QLineEdit *price = m_fields.value(QStringLiteral("Cena_Pokup"));
    price->setEnabled(true);
    price->setFocus();
}

void StockWindow::cleanUp()
{
    const qint64 card = currentCard();
    if (!card || !ui::confirm(this, QStringLiteral("Подчистить остаток по товару!"),
                              QStringLiteral("Внимание!")))
        return;
    StockCards cards(*connection());
    if (Status s = cards.cleanUp(card); !s)
        ui::showInfo(this, s.error(), QStringLiteral("Сообщение"));
    refresh(card);
}

void StockWindow::replaceGoods()
{
    const qint64 card = currentCard();
    if (!card || !m_hooks.passwordWindow || !m_hooks.passwordWindow(this))
        return;
    qint64 goods = 0;
    if (!m_hooks.pickGoods || !m_hooks.pickGoods(this, &goods))
        return;
    StockCards cards(*connection());
    if (Status s = cards.replaceGoods(card, goods); !s)
        ui::showError(this, s.error());
    refresh(card);
}

void StockWindow::closeEvent(QCloseEvent *event)
{
    refresh(currentCard());
    QDialog::closeEvent(event);
}

} // namespace kestrel::stock
