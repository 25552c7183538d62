// The stock card window, established name TFCklad.
#include "stockwindow.h"

#include "stock/rules/carddetails.h"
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
#include "ui/typednumber.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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

// How the card window shows a field: read-only text, a name read through its code (the key
// starts with '#'), an edit, or a list.
enum class FieldKind { Shown, Name, Edit, List };

// One cell of the edit page. The key in `field` is used three ways: to read the Karta view, to
// index `m_fields` or `m_lists`, and to name the column that gets written. Renaming it in one
// place therefore breaks the others.
struct CardField
{
    // A Karta field name, or a '#' key that is no field at all and is answered from `CardNames` in
    // `loadCard`. Asking the view for a '#' key would look for a field it is not meant to have.
    const char *field;
    const char *caption;
    // Edit and List cells write back to the card. Shown and Name cells get a read-only line edit
    // and no save handler.
    FieldKind kind;
};

// The card, its two places and the fields free to edit, three to a row.
const QList<CardField> kCardFields{
    {"Kod", "Код карты", FieldKind::Shown},
    {"NAME", "Наименование", FieldKind::Shown},
    {"Kod_Tovar", "Код товара", FieldKind::Shown},
    {"#Category", "Категория", FieldKind::Name},
    {"#Supplier", "Поставщик", FieldKind::Name},
    {"#SupplierKind", "Тип поставщика", FieldKind::Name},
    {"Nakladnaj", "Документ", FieldKind::Shown},
    {"Data", "Дата", FieldKind::Shown},
    {"#Warehouse", "Склад", FieldKind::Name},
    {"Kol", "Текущее кол-во", FieldKind::Shown},
    {"Kol_All", "Кол-во всего", FieldKind::Shown},
    {"Sum_All", "Сумма всего", FieldKind::Shown},
    {"Kol_SkladN1", "Приход, место 1", FieldKind::Shown},
    {"Sum_SkladN1", "Сумма прихода, место 1", FieldKind::Shown},
    {"BeginOstatok_Kol_SkladN1", "На начало, место 1", FieldKind::Shown},
    {"BeginOstatok_Sum_SkladN1", "Сумма на начало, место 1", FieldKind::Shown},
    {"Rashod_Kol_SkladN1", "Расход, место 1", FieldKind::Shown},
    {"Rashod_Sum_SkladN1", "Сумма расхода, место 1", FieldKind::Shown},
    {"Ostatok_Kol_SkladN1", "Остаток, место 1", FieldKind::Shown},
    {"Ostatok_Sum_SkladN1", "Сумма остатка, место 1", FieldKind::Shown},
    {"Kol_SkladN2", "Приход, место 2", FieldKind::Shown},
    {"Sum_SkladN2", "Сумма прихода, место 2", FieldKind::Shown},
    {"BeginOstatok_Kol_SkladN2", "На начало, место 2", FieldKind::Shown},
    {"BeginOstatok_Sum_SkladN2", "Сумма на начало, место 2", FieldKind::Shown},
    {"Rashod_Kol_SkladN2", "Расход, место 2", FieldKind::Shown},
    {"Rashod_Sum_SkladN2", "Сумма расхода, место 2", FieldKind::Shown},
    {"Ostatok_Kol_SkladN2", "Остаток, место 2", FieldKind::Shown},
    {"Ostatok_Sum_SkladN2", "Сумма остатка, место 2", FieldKind::Shown},
    {"Nds", "% НДС", FieldKind::List},
    {"Ci", "Ед. изм.", FieldKind::List},
    {"Orig_pak", "В упаковке", FieldKind::Edit},
    {"Data_Max", "Срок годности", FieldKind::Edit},
    {"Data_Min", "Дата предупреждения", FieldKind::Edit},
    {"No", "% налог", FieldKind::Edit},
    {"Cena", "Цена завода", FieldKind::Edit},
    {"N_Zakaz", "Заказ", FieldKind::Edit},
    {"Country", "Страна", FieldKind::List},
    {"KodTD", "Код ГТД", FieldKind::Edit},
    {"Artikul", "Артикул", FieldKind::Edit},
    {"Cena_Pokup", "Цена покупки", FieldKind::Edit},
};

// The list of a listed field: its view, the field it shows and the field it stores.
struct FieldList
{
    // Also the view that a click on the field's label opens as a small directory.
    QString view;
    QString shown;
    // This value goes into the card and is what `loadList` matches against. For Country the list
    // shows `Name` but stores `Kod`, while for Ci and Nds both are the same field.
    QString stored;
};

// Keyed by the card field, so each List entry of `kCardFields` needs a row here. A key without one
// gives an empty view name, no directory and no items.
const QHash<QString, FieldList> &fieldLists()
{
    static const QHash<QString, FieldList> lists{
        {QStringLiteral("Nds"),
         {QStringLiteral("NDS"), QStringLiteral("NDS"), QStringLiteral("NDS")}},
        {QStringLiteral("Ci"),
         {QStringLiteral("CI"), QStringLiteral("Name"), QStringLiteral("Name")}},
        {QStringLiteral("Country"),
         {QStringLiteral("S_CountrKarta"), QStringLiteral("Name"), QStringLiteral("Kod")}}};
    return lists;
}

// Null becomes empty text, so a missing number does not look like 0. Fifteen significant digits
// keep binary noise out of sight: 0.1 + 0.2 shows as 0.3, not 0.30000000000000004.
QString numberText(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

// Every row of a small directory view, by pages so that its cursor stays.
QList<QPair<QString, QVariant>> listItems(engine::Table *t, const FieldList &list)
{
    QList<QPair<QString, QVariant>> items;
    if (!t || !t->isActive())
        return items;
    // Both columns are looked up once, before the paging. If either is absent the list stays empty
    // instead of offering items with no value to store.
    const int shown = t->fieldIndex(list.shown);
    const int stored = t->fieldIndex(list.stored);
    if (shown < 0 || stored < 0)
        return items;
    // The first page starts from a default bookmark and includes its start. Later pages start
    // after the last row already taken, otherwise that row would appear twice.
    engine::Bookmark from;
    bool inclusive = true;
    for (;;) {
        const QList<engine::Record> page = t->page(from, 200, true, inclusive);
        for (const engine::Record &r : page) {
            const QVariant s = r.values.value(shown);
            const QString text =
                s.typeId() == QMetaType::Double ? numberText(s) : s.toString().trimmed();
            items.append({text, r.values.value(stored)});
        }
        // A short page ends the walk, and the test stands before `last()`, which must not be
        // called on an empty page. With 450 rows the pages hold 200, 200 and 50; with 400 a third,
        // empty page ends it.
        if (page.size() < 200)
            return items;
        from = engine::Bookmark{page.last().rowId};
        inclusive = false;
    }
}

} // namespace

// Builds both pages first, because `loadCard` writes straight into widgets they create. Then it
// re-reads Karta, places it on a card, starts listening for row changes and loads that card.
StockWindow::StockWindow(data::DataModule &dm, int catalogueKod, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_catalogueKod(catalogueKod)
{
    setObjectName(QStringLiteral("TFCklad"));
    setWindowTitle(QStringLiteral("Склад"));
    resize(900, 620);
    // Both questions go through hooks, so a caller can replace the windows through `hooks()`
    // without touching `replaceGoods`. The defaults capture this window and read its members when
    // they run.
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
    // Opens on the card that is current in the stock view, matched by `Kod`. If that view is
    // closed or empty, the window stays on whichever row Karta has.
    if (karta && karta->isActive()) {
        (void)karta->refresh(); // the window shows what there is even when re-reading failed
        if (stock && stock->isActive() && !stock->isEmpty())
            karta->locate(QStringLiteral("Kod"), stock->fieldByName(QStringLiteral("Kod")).value());
    }
    // The grid, the navigator and the edit page share this one source, so a row change from either
    // control reloads the card fields. Connecting after the `locate` above keeps the opening move
    // from loading the card an extra time; the call below does it once.
    if (engine::DataSource *s = m_dm.sourceOf(QStringLiteral("Karta")))
        connect(s, &engine::DataSource::rowChanged, this, &StockWindow::loadCard);
    m_search->clear();
    loadCard();
}

// Looked up in the session at each use rather than kept in a member. Null means the session gave
// no connection under this name.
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
    // The caption tells the current search mode, and `search` reads the check state itself. The
    // box was checked before this connection, so its starting caption has to agree with that
    // state.
    connect(m_byName, &QCheckBox::toggled, this, [this](bool on) {
        m_byName->setText(on ? QStringLiteral("Имя") : QStringLiteral("Код"));
    });
    row->addWidget(m_byName);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setToolTip(QStringLiteral("по наименованию"));
    // `textEdited` fires for the user's typing but not for `clear()` or `setText()`, so emptying
    // the box from code starts no search.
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
    // Cards are changed through `StockCards` from the edit page, not by typing into the grid.
    grid->setReadOnly(true);
    grid->setDataSource(m_dm.sourceOf(QStringLiteral("Karta")));
    layout->addWidget(grid, 1);
    return page;
}

// Creates one label and one editor per `kCardFields` entry and registers the editor by its key in
// `m_lists` or `m_fields`. No values are set here; `loadCard` later walks those two hashes, so a
// new entry in the table needs no further layout code.
QWidget *StockWindow::buildEditPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    int i = 0;
    for (const CardField &f : kCardFields) {
        const QString field = QLatin1String(f.field);
        auto *label = new QLabel(QString::fromUtf8(f.caption), page);
        QWidget *editor = nullptr;
        if (f.kind == FieldKind::List) {
            // The labels of the listed fields open their small directory.
            directoryLabel(label, QStringLiteral("Label") + field, fieldLists().value(field).view);
            auto *list = new QComboBox(page);
            list->setObjectName(QStringLiteral("DBLookupComboBox") + field);
            // `activated` comes from a user's choice and not from `setCurrentIndex`, so filling
            // the list does not write to the card. It also fires when the same item is picked
            // again, which saves the same value once more.
            connect(list, &QComboBox::activated, this, [this, field] {
                if (!m_loading)
                    listChosen(field);
            });
            m_lists.insert(field, list);
            editor = list;
        } else {
            auto *edit = new QLineEdit(page);
            // The '#' is dropped from the object name only: "#Category" gives `DBEditCategory`,
            // while the key in `m_fields` keeps its mark for `loadCard`.
            edit->setObjectName(QStringLiteral("DBEdit") +
                                field.mid(field.startsWith(u'#') ? 1 : 0));
            edit->setReadOnly(f.kind != FieldKind::Edit);
            // The dates are typed "дд.мм.гг", the tax mark is one digit.
            if (field.startsWith(QLatin1String("Data_")))
                edit->setMaxLength(CardDetails::kDateLength);
            else if (field == u"No")
                edit->setMaxLength(CardDetails::kTaxMarkLength);
            m_fields.insert(field, edit);
            if (f.kind == FieldKind::Edit) {
                // Leaving a field can end an edit that changed nothing. Comparing with the text
                // put there by `loadCard` keeps a mere pass through the field from writing its
                // displayed, possibly rounded, value to the card.
                connect(edit, &QLineEdit::editingFinished, this, [this, field] {
                    if (!m_loading && m_fields.value(field)->text() != m_loaded.value(field))
                        fieldLeft(field);
                });
            }
            editor = edit;
        }
        label->setBuddy(editor);
        // Three label and editor pairs fill six grid columns. Entry 7, for example, goes to row 2,
        // with its label in column 2 and its editor in column 3.
        grid->addWidget(label, i / 3, (i % 3) * 2);
        grid->addWidget(editor, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    // Columns 1, 3 and 5 hold the editors and take the spare width; the label columns keep their
    // natural size.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);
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
    // Whether this label and the next can be clicked is decided in `loadCard`, by the rows of
    // their views.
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

// Turns a label into a link. `QLabel` has no click signal, so the window filters the label's
// events and finds the view in `m_directories`. The label needs its text beforehand, since the
// tooltip is copied from it here; the link colour applies only while it is enabled.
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
    // The directory may have changed the rows behind the lists, so the views are re-read and the
    // lists filled again, on the same card.
    refresh(currentCard());
}

bool StockWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    // An event filter runs before the label's own handling, so a disabled label has to be turned
    // away here. Its release is still consumed, and other events and widgets go on to the base
    // class.
    if (label && event->type() == QEvent::MouseButtonRelease && m_directories.contains(label)) {
        if (label->isEnabled())
            openDirectory(label);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Zero stands for "no card": the view is absent, closed or empty. The card commands and both save
// paths stop on it, so a real card must not have the code 0.
qint64 StockWindow::currentCard() const
{
    engine::Table *k = m_dm.table(QStringLiteral("Karta"));
    return k && k->isActive() && !k->isEmpty() ? k->fieldByName(QStringLiteral("Kod")).asInteger()
                                               : 0;
}

// Runs on each edit of the box and moves the shared Karta cursor, which in turn loads the found
// card. Names match in part and without regard to case. Codes are matched whole against
// `Kod_Tovar`, the goods code, not the card's `Kod`: typing 42 looks for 4 and then for 42.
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
    // Text such as "12a" is refused as a whole, with a message and without moving the cursor.
    bool ok = false;
    const qint64 kod = text.toLongLong(&ok);
    if (!ok) {
        ui::showError(this, QStringLiteral("Неправильное значение параметра поиска!"));
        return;
    }
    k->locate(QStringLiteral("Kod_Tovar"), double(kod));
}

// Puts the current card into the edit page, or blanks it when there is none. `m_loading` is raised
// meanwhile so that signals caused by the filling do not save anything. It is lowered only on the
// last line, so an early return added in between would leave saving switched off.
void StockWindow::loadCard()
{
    m_loading = true;
    engine::Table *k = m_dm.table(QStringLiteral("Karta"));
    const qint64 card = currentCard();
    const bool has = card != 0;
    // Page 1 is the edit page. Without a card there is nothing for its fields to write to.
    m_pages->setTabEnabled(1, has);
    for (const auto &[label, view] : {std::pair{m_plusList, "Kplus"}, {m_minusList, "KMinus"}}) {
        engine::Table *t = m_dm.table(QLatin1String(view));
        label->setEnabled(has && t && t->isActive() && !t->isEmpty());
    }
    CardNames names;
    if (has && connection()) {
        // A name that cannot be read shows empty; the codes stay on the card.
        if (Result<CardNames> n = CardDetails(*connection()).names(card); n.ok())
            names = *n;
    }
    // The keys have to match the '#' entries of `kCardFields`; one that is missing here shows as
    // empty text.
    const QHash<QString, QString> nameTexts{{QStringLiteral("#Category"), names.category},
                                            {QStringLiteral("#Supplier"), names.supplier},
                                            {QStringLiteral("#SupplierKind"), names.supplierKind},
                                            {QStringLiteral("#Warehouse"), names.warehouse}};
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        QString text;
        if (has && it.key().startsWith(u'#')) {
            text = nameTexts.value(it.key());
        } else if (has) {
            // The underscore matters: `Data_Max` and `Data_Min` are editable and use the text form
            // of `CardDetails`, which also parses them. Plain `Data` is only shown and takes the
            // next branch, so 5 March 2024 reads 05.03.2024.
            const QVariant v = k->fieldByName(it.key()).value();
            if (it.key().startsWith(QLatin1String("Data_")))
                text = CardDetails::dateText(v.toDate());
            else if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else if (v.typeId() == QMetaType::Double)
                text = numberText(v);
            else
                text = v.toString();
        }
        it.value()->setText(text);
        it.value()->setCursorPosition(0); // a long name shows its beginning
        // The reference text for the "was it changed" test when the field is left. It is renewed
        // at each load, so a saved or restored value counts as unchanged.
        m_loaded.insert(it.key(), text);
    }
    for (auto it = m_lists.begin(); it != m_lists.end(); ++it)
        loadList(it.key(), has ? k->fieldByName(it.key()).value() : QVariant());
    if (has) {
        StockCards cards(*connection());
        // The accounting price is open for editing only when the card's places could be read and
        // the rule in `StockCards` allows it. A failed read locks the field.
        auto p = cards.places(card);
        m_fields.value(QStringLiteral("Cena_Pokup"))
            ->setEnabled(p && StockCards::accountingPriceEditable(*p));
    }
    m_loading = false;
}

// Refills the list from its directory and selects the card's value. With no match and an empty
// value the index stays -1, which shows a blank list and which `listChosen` ignores.
void StockWindow::loadList(const QString &field, const QVariant &value)
{
    QComboBox *list = m_lists.value(field);
    const FieldList &source = fieldLists().value(field);
    list->clear();
    for (const auto &[text, stored] : listItems(m_dm.table(source.view), source))
        list->addItem(text, stored);
    // Units are compared as trimmed text, the other two lists as numbers. The null test is needed
    // there because a null converts to 0 and would otherwise select a 0 item.
    const bool number = field != u"Ci";
    int at = -1;
    for (int i = 0; i < list->count() && at < 0; ++i) {
        const QVariant item = list->itemData(i);
        if (number ? item.toDouble() == value.toDouble() && !value.isNull()
                   : item.toString().trimmed() == value.toString().trimmed())
            at = i;
    }
    // A value the list does not hold stays visible as the card has it.
    if (at < 0 && !value.isNull() && !value.toString().trimmed().isEmpty()) {
        // The extra item carries the card's own value, so picking it again stores what was there.
        // For a rate of 18 absent from the directory the list ends with "18"; an unknown country
        // shows its code, as there is no name to show.
        list->addItem(number ? numberText(value) : value.toString().trimmed(), value);
        at = list->count() - 1;
    }
    list->setCurrentIndex(at);
}

// Saves the stored value of the chosen item, not its text. The refresh also follows a failed save,
// so the list returns to what the card really holds.
void StockWindow::listChosen(const QString &field)
{
    const qint64 card = currentCard();
    QComboBox *list = m_lists.value(field);
    if (!card || list->currentIndex() < 0)
        return;
    StockCards cards(*connection());
    if (Status s = cards.editDetails(card, {{field, list->currentData()}}); !s)
        ui::showError(this, s.error());
    refresh(card);
}

// Checks and saves one edited field. Each kind of text has its own parser, and a text that fails
// it is reported and replaced by the card's value through `loadCard`, with nothing written. After
// a save attempt the full `refresh` is used, since the row itself may have changed.
void StockWindow::fieldLeft(const QString &field)
{
    const qint64 card = currentCard();
    if (!card)
        return;
    // This price has its own command in `StockCards` and does not go through `editDetails` like
    // the other fields.
    if (field == u"Cena_Pokup") {
        accountingPriceLeft();
        return;
    }
    const QString text = m_fields.value(field)->text();
    QVariant value = text;
    if (field.startsWith(QLatin1String("Data_"))) {
        const Result<QDate> d = CardDetails::dateFromText(text);
        if (!d.ok()) {
            ui::showError(this, d.error());
            loadCard();
            return;
        }
        // An accepted text may still give an invalid date, meaning no date, and that is passed as
        // null. A real one travels in ISO form, for example 2025-03-05, whatever form was typed.
        value = d->isValid() ? QVariant(d->toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    } else if (field == u"No") {
        const Result<double> mark = CardDetails::taxMarkFromText(text);
        if (!mark.ok()) {
            ui::showError(this, mark.error());
            loadCard();
            return;
        }
        value = *mark;
    } else if (field != u"KodTD" && field != u"Artikul") {
        // "inf", "nan" and the like are no numbers here either; the range is the service's.
        const std::optional<double> typed = ui::typedNumber(text);
        if (!typed) {
            ui::showError(this, QStringLiteral("'%1' - неправильное число").arg(text));
            loadCard();
            return;
        }
        // Reached by the pack size, factory price and order fields. `KodTD` and `Artikul` skip the
        // number check and are saved exactly as typed.
        value = *typed;
    }
    StockCards cards(*connection());
    if (Status s = cards.editDetails(card, {{field, value}}); !s)
        ui::showError(this, s.error());
    refresh(card);
}

// Called from `fieldLeft`, which has already made sure that there is a current card.
void StockWindow::accountingPriceLeft()
{
    const qint64 card = currentCard();
    const std::optional<double> price =
        ui::typedNumber(m_fields.value(QStringLiteral("Cena_Pokup"))->text());
    if (!price) {
        ui::showError(this, QStringLiteral("Неправильное значение цены!"));
        loadCard();
        return;
    }
    StockCards cards(*connection());
    if (Status s = cards.setAccountingPrice(card, *price); !s)
        ui::showError(this, s.error());
    refresh(card);
}

// Re-reads both views, returns to `card` by its code and fills the page again. Pass the code taken
// before the change, because a re-read need not leave the cursor on the same row. With 0 the
// cursor is left alone. A non-zero code requires the Karta view to exist.
void StockWindow::refresh(qint64 card)
{
    for (const char *v : {"Karta", "KartaOborot"}) {
        if (engine::Table *t = m_dm.table(QLatin1String(v)); t && t->isActive())
            (void)t->refresh(); // a view that cannot re-read keeps its rows until the next one
    }
    if (card)
        m_dm.table(QStringLiteral("Karta"))->locate(QStringLiteral("Kod"), double(card));
    // Called directly, so the page is up to date even if no row change was signalled.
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
    // On success this gives the code of the new card, and the refresh below moves the window to
    // it. On failure the method leaves before the refresh, and the old card stays current.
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
    // Has to come after `refresh`, whose `loadCard` sets this field by the usual rule and could
    // lock it again. The next load applies that rule anew.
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
    // A refusal is shown as a plain message rather than an error, and the views are re-read in
    // both cases.
    if (Status s = cards.cleanUp(card); !s)
        ui::showInfo(this, s.error(), QStringLiteral("Сообщение"));
    refresh(card);
}

void StockWindow::replaceGoods()
{
    // The card is fixed before the two windows open, so the replacement goes to the card that was
    // current when the button was pressed. The steps run in order: card, password, goods. A
    // refusal at one of them, or an empty hook, ends the command with nothing changed.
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

void StockWindow::changeEvent(QEvent *event)
{
    // Another window may write off while this one is away: the stock view is read again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Only the stock view is re-read, and only on losing activation. Karta and the edit fields
        // are left alone, so text being typed is not overwritten.
        if (engine::Table *t = m_dm.table(QStringLiteral("KartaOborot")); t && t->isActive())
            (void)t->refresh(); // a view that cannot re-read keeps its rows until the next one
    }
    QDialog::changeEvent(event);
}

void StockWindow::closeEvent(QCloseEvent *event)
{
    // The views belong to the data module and outlive this window, so they are left freshly read
    // and on the same card for whoever uses them next.
    refresh(currentCard());
    QDialog::closeEvent(event);
}

} // namespace kestrel::stock
