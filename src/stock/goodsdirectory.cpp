/*
 * Shows the goods beside their categories and lets the user pick, search, edit, copy, reprice and
 * report on them. The window works on the shared `Tovar` and `KategTovar` tables of the data
 * module, so its link mode and word filter act on tables others may use too; `done` takes the
 * filter off again. Actions that leave or rewrite the current goods row mostly store a pending
 * edit first and stop if that fails. `m_loading` mutes the handlers while the constructor fills
 * the controls.
 */
#include "goodsdirectory.h"

#include "goodscertificateswindow.h"
#include "goodseditor.h"
#include "goodsfields.h"
#include "goodslinesreport.h"
#include "goodsmovementreport.h"
#include "goodssearch.h"
#include "goodswindowsettings.h"
#include "pricecolourdelegate.h"
#include "reports/reportviewer.h"
#include "stock/rules/goodsremainder.h"
#include "stock/rules/goodsrules.h"
#include "ui/datebox.h"
#include "ui/simpledirectorywindow.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace {

// Property of the `KategTovar` source that keeps the link mode after the window has closed: 0 for
// goods following the category, 1 for independent, 2 for the category following the goods.
const char kModeProperty[] = "tag";

// One grid column: the field name in Latin letters, the caption in UTF-8 and the width handed to
// `addColumn`.
struct GoodsColumn
{
    const char *field;
    const char *caption;
    int width;
};

// The goods grid in the order of the directory's field list; the grid shows the three prices
// right after the name (see the constructor).
const GoodsColumn kGoodsColumns[] = {
    {"Kod", "Код", 6},
    {"Kateg_Tovara", "Категория", 6},
    {"Name", "Наименование", 28},
    {"Ed_Izm", "Ед. изм.", 6},
    {"In_Pack", "I Упаковка", 7},
    {"In_Pack2", "II Упаковка", 7},
    {"NDS", "НДС", 5},
    {"ProcPlus", "% наценки", 6},
    {"Skid", "Скидки", 5},
    {"Artikul", "Артикул", 12},
    {"Knz", "КНЗ", 5},
    {"Min", "Мин.", 5},
    {"Ci", "в единице", 6},
    {"Cena1", "Цена I", 9},
    {"Cena2", "Цена II", 9},
    {"Cena3", "Цена III", 9},
    {"Cena4", "В валюте", 8},
    {"CenaGosReestr", "Цена ГР", 8},
    {"DateReg", "Дата регистрации", 10},
    {"MinMet", "Отметки", 6},
    {"KolPut", "Остаток", 8},
    {"KolOut", "Выбрать", 7},
    {"Fab", "Производитель", 20},
};

// The range has to come before the value, because a spin box clips a value to its range and starts
// with 0 to 99: a value of 110 set first would end up as 99.
QSpinBox *spin(QWidget *parent, const char *name, int min, int max, int value, const QString &hint)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setValue(value);
    s->setToolTip(hint);
    return s;
}

// Auto-default is switched off so that Enter in a search box does not press one of the panel's
// buttons.
QPushButton *button(QWidget *parent, const char *name, const QString &text,
                    const QString &hint = {})
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    // As wide as its text, not the style's wider minimum, so both panels fit a 1024 screen.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 12);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

} // namespace

// The order matters: the extra goods fields are ensured before the grid is built on them, the
// controls exist before settings are loaded into them, and the link mode comes last because it
// writes to the label and the tables. `period` may be null; the dates are then this window's own.
GoodsDirectory::GoodsDirectory(data::DataModule &dm, int catalogueKod, WorkingPeriod *period,
                               QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_catalogueKod(catalogueKod)
    , m_period(period)
    , m_tovar(dm.table(QStringLiteral("Tovar")))
    , m_category(dm.table(QStringLiteral("KategTovar")))
{
    setObjectName(QStringLiteral("FTovar"));
    setWindowTitle(QStringLiteral("Товар"));
    ensureGoodsFields(dm);
    // The signals are already connected when `loadSettings` changes the controls. While this flag
    // is set, the searches, the saving of settings and the period handler return at once.
    m_loading = true;
    buildUi();
    loadSettings();
    // A source that never had the property gives an invalid variant, which reads as 0, so the
    // first opening starts with the goods following the category.
    const int tag = dm.sourceOf(QStringLiteral("KategTovar"))->property(kModeProperty).toInt();
    setLinkMode(tag == 1   ? LinkMode::Independent
                : tag == 2 ? LinkMode::CategoryFollowsGoods
                           : LinkMode::GoodsFollowCategory);
    m_loading = false;
    resize(1100, 640);
}

GoodsDirectory::~GoodsDirectory() = default;

// Builds the controls panel by panel and connects them at the end, after the starting dates,
// numbers and check mark are set, so those first values trigger none of the handlers.
void GoodsDirectory::buildUi()
{
    engine::DataSource *goods = m_dm.sourceOf(QStringLiteral("Tovar"));
    engine::DataSource *categories = m_dm.sourceOf(QStringLiteral("KategTovar"));

    // Top panel: picking, editing and searches.
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 4, 4, 2);
    topRow->setSpacing(3);
    QPushButton *choice = button(top, "ButtonChoice", QStringLiteral("ВЫБОР ТОВАРА"));
    QPushButton *exit = button(top, "ButtonExit", QStringLiteral("Выход"));
    QPushButton *copy = button(top, "ButtonCopy", QStringLiteral("Копировать"));
    m_navigator = new ui::DBNavigator(top);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setToolTip(QStringLiteral("Панель управления таблицой"));
    m_navigator->setDataSource(goods);
    m_categorySpin = spin(top, "SpinEdit1", 1, 100, 1, QStringLiteral("Поис по категории"));
    m_nameEdit = new QLineEdit(top);
    m_nameEdit->setObjectName(QStringLiteral("Edit1"));
    m_nameEdit->setToolTip(QStringLiteral("Поиск по наименованию"));
    m_nameEdit->setPlaceholderText(QStringLiteral("Поиск по наименованию"));
    m_nameEdit->setMinimumWidth(90);
    // Codes grow past ten thousand in a real directory; the box takes any code.
    m_codeSpin = spin(top, "SpinEdit2", 1, 99999999, 1, QStringLiteral("Поиск по коду"));
    // Room for eight digits, the length of the largest code the box accepts, plus 28 pixels for
    // the frame and arrows.
    m_codeSpin->setMaximumWidth(m_codeSpin->fontMetrics().horizontalAdvance(u'0') * 8 + 28);
    m_wordButton =
        button(top, "ButtonWord", QStringLiteral("Выкл."), QStringLiteral("Поиск по слову"));
    QPushButton *sert = button(top, "ButtonSert", QStringLiteral("Сертификаты"));
    auto *priceLabel = new QLabel(QStringLiteral("Цена N"), top);
    priceLabel->setObjectName(QStringLiteral("LabelCena"));
    m_priceSpin = spin(top, "SpinEdit3", 1, 3, 1, QStringLiteral("Выбор цены"));
    topRow->addWidget(choice);
    topRow->addWidget(exit);
    topRow->addWidget(copy);
    topRow->addWidget(m_navigator);
    topRow->addWidget(m_categorySpin);
    topRow->addWidget(m_nameEdit, 1);
    topRow->addWidget(m_codeSpin);
    topRow->addWidget(m_wordButton);
    topRow->addWidget(sert);
    topRow->addWidget(priceLabel);
    topRow->addWidget(m_priceSpin);

    // Second panel: category, period, reports, prices and remainders.
    auto *second = new QWidget(this);
    second->setObjectName(QStringLiteral("Panel2"));
    // Two lines, so that the panel fits a 1024-pixel screen: the period and its reports, then
    // the prices and the remainders.
    auto *rows = new QVBoxLayout(second);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto *row2 = new QHBoxLayout;
    auto *row3 = new QHBoxLayout;
    rows->addLayout(row2);
    rows->addLayout(row3);
    auto *categoryLabel = new QLabel(QStringLiteral("<u>Категория</u>"), second);
    categoryLabel->setObjectName(QStringLiteral("LabelKateg"));
    categoryLabel->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so `eventFilter` catches the mouse release and recognises the
    // label by its object name; the two names must stay equal.
    categoryLabel->installEventFilter(this);
    m_from = new ui::DateBox(second);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_from->setProperty("tag", 1);
    m_to = new ui::DateBox(second);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    m_to->setProperty("tag", 2);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setDate(QDate::currentDate());
    }
    // The shared period replaces today's date only when one was given and the option is on.
    // `periodChanged` makes the same two tests before writing back.
    if (m_period && data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxSinhroDat"))) {
        m_from->setDate(m_period->start);
        m_to->setDate(m_period->end);
    }
    QPushButton *prihod = button(second, "ButtonPrihod", QStringLiteral("Приход"));
    QPushButton *rashod = button(second, "ButtonRashod", QStringLiteral("Расход"));
    QPushButton *karta = button(second, "ButtonKarta", QStringLiteral("Карта"));
    QPushButton *dollar = button(second, "ButtonCurrency", QStringLiteral("$"),
                                 QStringLiteral("Пересчет по курсу и % если Цена ГР>0"));
    dollar->setMaximumWidth(30);
    // Starting percentages for the first, second and third price; the three spin boxes are created
    // from them in the loop below.
    const int defaults[3] = {100, 110, 120};
    const char *percentNames[3] = {"SpinEdit4", "SpinEdit5", "SpinEdit6"};
    auto *rateLabel = new QLabel(QStringLiteral("Курс у.е."), second);
    m_rateEdit = new QLineEdit(QStringLiteral("30,50"), second);
    m_rateEdit->setObjectName(QStringLiteral("Edit2"));
    m_rateEdit->setToolTip(QStringLiteral("Курс у.е."));
    m_rateEdit->setFixedWidth(60);
    QPushButton *ostatok = button(second, "ButtonOstatok", QStringLiteral("Обновить Остаток"),
                                  QStringLiteral("Остатки"));
    // The toggled signal is connected later, so the caption given here has to match the checked
    // state set below.
    m_groupBox = new QCheckBox(QStringLiteral("Группа"), second);
    m_groupBox->setObjectName(QStringLiteral("CheckBoxGroup"));
    m_groupBox->setChecked(true);
    row2->addWidget(categoryLabel);
    row2->addSpacing(12);
    row2->addWidget(new QLabel(QStringLiteral("С"), second));
    row2->addWidget(m_from);
    row2->addWidget(new QLabel(QStringLiteral("по"), second));
    row2->addWidget(m_to);
    row2->addWidget(prihod);
    row2->addWidget(rashod);
    row2->addWidget(karta);
    row2->addStretch(1);
    row3->addWidget(dollar);
    for (int i = 0; i < 3; ++i) {
        m_percent[i] =
            spin(second, percentNames[i], 0, 1000, defaults[i], QStringLiteral("% от $"));
        row3->addWidget(m_percent[i]);
    }
    row3->addWidget(rateLabel);
    row3->addWidget(m_rateEdit);
    row3->addWidget(ostatok);
    row3->addWidget(m_groupBox);
    row3->addStretch(1);

    // The goods grid beside the category grid.
    m_grid = new ui::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // These sets hold column numbers of the model, which are the positions in `kGoodsColumns`.
    // They are worked out from the field names, so reordering that list needs no change here.
    QSet<int> prices;
    QSet<int> readOnly;
    QList<int> priceOrder;
    int nameColumn = 0;
    int registered = -1;
    int column = 0;
    for (const GoodsColumn &c : kGoodsColumns) {
        const QString field = QString::fromLatin1(c.field);
        m_grid->addColumn(field, QString::fromUtf8(c.caption), c.width);
        // Takes `Cena1`, `Cena2` and `Cena3`, which are columns 13, 14 and 15. The length test
        // drops `CenaGosReestr`, and `Cena4` is excluded by name.
        if (field.startsWith(QStringLiteral("Cena")) && field.size() == 5 && field != "Cena4") {
            prices.insert(column);
            priceOrder.append(column);
        }
        if (field == QStringLiteral("Name"))
            nameColumn = column;
        if (field == QStringLiteral("CenaGosReestr"))
            registered = column;
        // The code, the remainder and the discount cannot be edited in the grid: columns 0, 20 and
        // 8.
        if (field == QStringLiteral("Kod") || field == QStringLiteral("KolPut") ||
            field == QStringLiteral("Skid"))
            readOnly.insert(column);
        ++column;
    }
    m_grid->setDataSource(goods);
    // Thirteen columns precede the prices in the field list; at 1024 pixels the prices would
    // need a sideways scroll to be read beside the goods they belong to. The grid shows them
    // right after the name: the model keeps the field-list order, only the columns on screen
    // move (again after each reset of the model, which puts the sections back).
    const auto pricesAfterName = [this, priceOrder, nameColumn] {
        // With the name at position 2, columns 13, 14 and 15 move to positions 3, 4 and 5. Running
        // it again when they are already there moves nothing.
        QHeaderView *header = m_grid->horizontalHeader();
        int after = header->visualIndex(nameColumn);
        for (int c : priceOrder) {
            // The header may hold fewer sections after a reset; a column it does not have is left
            // out.
            if (c < header->count())
                header->moveSection(header->visualIndex(c), ++after);
        }
    };
    // The columns are already added, so they are placed once by hand; the connection below serves
    // later resets only.
    pricesAfterName();
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, pricesAfterName);
    m_delegate = new PriceColourDelegate(m_grid);
    // The delegate is given model columns, which stay the same wherever the header shows them on
    // screen.
    m_delegate->setColumns(prices, registered);
    m_delegate->setReadOnlyColumns(readOnly);
    // A view does not take ownership of its delegate; the grid passed as parent deletes it.
    m_grid->setItemDelegate(m_delegate);

    m_categoryGrid = new ui::DBGrid(this);
    m_categoryGrid->setObjectName(QStringLiteral("DBGrid2"));
    // The two captions read together as one spaced-out word across both columns.
    m_categoryGrid->addColumn(QStringLiteral("KOD"), QStringLiteral(" К"), 4);
    m_categoryGrid->addColumn(QStringLiteral("NAME"),
                              QStringLiteral("а т е г о р и я   т о в а р а"), 22);
    m_categoryGrid->setReadOnly(true);
    m_categoryGrid->setDataSource(categories);
    // Lets `eventFilter` see the grid gain focus, which moves the goods to the current category.
    m_categoryGrid->installEventFilter(this);
    m_categoryGrid->setMaximumWidth(270);

    m_linkLabel = new QLabel(QStringLiteral("<=>"), this);
    m_linkLabel->setObjectName(QStringLiteral("StaticTextSwith"));
    m_linkLabel->setToolTip(QStringLiteral("Связь категории с товаром "));
    m_linkLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    m_linkLabel->setFrameShape(QFrame::Panel);
    m_linkLabel->setAlignment(Qt::AlignCenter);
    connect(m_linkLabel, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The menu lives on the stack, since `exec` returns only after it has closed. The label is
        // not touched here: `setLinkMode` changes it only once the switch is accepted.
        QMenu menu(this);
        menu.addAction(QStringLiteral("Категория<=>товар"), this,
                       [this] { setLinkMode(LinkMode::Independent); });
        menu.addAction(QStringLiteral("Категория=>товар"), this,
                       [this] { setLinkMode(LinkMode::GoodsFollowCategory); });
        menu.addAction(QStringLiteral("Категория<=товар"), this,
                       [this] { setLinkMode(LinkMode::CategoryFollowsGoods); });
        menu.exec(m_linkLabel->mapToGlobal(p));
    });

    auto *gridsRow = new QHBoxLayout;
    gridsRow->addWidget(m_grid, 1);
    auto *linkColumn = new QVBoxLayout;
    linkColumn->addWidget(m_linkLabel);
    linkColumn->addStretch(1);
    gridsRow->addLayout(linkColumn);
    gridsRow->addWidget(m_categoryGrid);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(top);
    layout->addWidget(second);
    layout->addLayout(gridsRow, 1);

    // Only the choice button goes through the completeness check of `choose`; leaving by the exit
    // button is a plain reject. Both end in `done`.
    connect(choice, &QPushButton::clicked, this, &GoodsDirectory::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, &GoodsDirectory::copyRow);
    connect(m_wordButton, &QPushButton::clicked, this, &GoodsDirectory::toggleWordFilter);
    connect(sert, &QPushButton::clicked, this, &GoodsDirectory::showCertificates);
    connect(prihod, &QPushButton::clicked, this, &GoodsDirectory::printReceipts);
    connect(rashod, &QPushButton::clicked, this, &GoodsDirectory::printSales);
    connect(karta, &QPushButton::clicked, this, &GoodsDirectory::printCard);
    connect(dollar, &QPushButton::clicked, this, &GoodsDirectory::recalcPrices);
    connect(ostatok, &QPushButton::clicked, this, &GoodsDirectory::refreshRemainders);
    connect(m_groupBox, &QCheckBox::toggled, this, [this](bool on) {
        m_groupBox->setText(on ? QStringLiteral("Группа") : QStringLiteral("Одна"));
    });
    // `textEdited` reports typing only, not `setText`. The spin boxes below report changes made by
    // the program as well, so their handlers rely on the `m_loading` test.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &GoodsDirectory::searchName);
    connect(m_codeSpin, &QSpinBox::valueChanged, this, &GoodsDirectory::searchCode);
    connect(m_categorySpin, &QSpinBox::valueChanged, this, &GoodsDirectory::searchCategory);
    connect(m_rateEdit, &QLineEdit::textChanged, this, &GoodsDirectory::saveSettings);
    connect(m_from, &QDateEdit::dateChanged, this, &GoodsDirectory::periodChanged);
    connect(m_to, &QDateEdit::dateChanged, this, &GoodsDirectory::periodChanged);
    // The same editor serves a new row and an existing one; other navigator buttons need nothing
    // more from this window.
    connect(m_navigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert || b == ui::DBNavigator::Edit)
            openEditor();
    });
    connect(m_categoryGrid, &ui::DBGrid::titleClicked, this, &GoodsDirectory::toggleCategoryOrder);
    // Connected once for the life of the window; `followGoods` itself decides by the mode whether
    // a row change matters.
    connect(goods, &engine::DataSource::rowChanged, this, &GoodsDirectory::followGoods);
}

// The mode set here is also what `selectedCodes` looks at, so marked rows count only while
// multiple selection is on.
void GoodsDirectory::setMultiSelect(bool on)
{
    m_grid->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
}

// Returns the codes of the marked rows or, failing those, the code of the current row. The list is
// empty only when nothing is marked and there is no goods row either.
QList<qint64> GoodsDirectory::selectedCodes() const
{
    QList<qint64> codes;
    if (m_grid->selectionMode() == QAbstractItemView::ExtendedSelection) {
        // `Kod` is the first entry of `kGoodsColumns`; moving it there means changing this number.
        const int kodColumn = 0;
        for (const QModelIndex &i : m_grid->selectionModel()->selectedRows(kodColumn))
            codes.append(i.data(Qt::EditRole).toLongLong());
    }
    // Covers both single selection and multiple selection with no row marked.
    if (codes.isEmpty() && m_tovar && !m_tovar->isEmpty())
        codes.append(m_tovar->fieldByName(QStringLiteral("Kod")).asInteger());
    return codes;
}

// The last mode leaves the switch and uses the final return, so the function returns a caption on
// every path.
QString GoodsDirectory::linkCaption(LinkMode mode)
{
    switch (mode) {
    case LinkMode::Independent:
        return QStringLiteral("<=>");
    case LinkMode::GoodsFollowCategory:
        return QStringLiteral("=>");
    case LinkMode::CategoryFollowsGoods:
        break;
    }
    return QStringLiteral("<=");
}

// Switches how the two grids are tied together: remembers the mode, shows it on the label, then
// rebuilds the master link and index of `Tovar`. Index errors are shown, but the remaining steps
// still run.
void GoodsDirectory::setLinkMode(LinkMode mode)
{
    // A pending edit is stored first; one that cannot be stored keeps the link as it was.
    if (m_tovar && !ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    m_mode = mode;
    engine::DataSource *categories = m_dm.sourceOf(QStringLiteral("KategTovar"));
    // The numbers must match those the constructor reads back.
    categories->setProperty(kModeProperty, mode == LinkMode::Independent            ? 1
                                           : mode == LinkMode::CategoryFollowsGoods ? 2
                                                                                    : 0);
    m_linkLabel->setText(linkCaption(mode));
    if (!m_tovar)
        return;
    // Taken before the index changes, so that the modes without a master link can return to the
    // same goods row.
    const engine::Bookmark here = m_tovar->bookmark();
    if (mode == LinkMode::GoodsFollowCategory) {
        // The old link is taken off before the index and the master fields change, and the new one
        // is set last, when both are in place.
        m_tovar->setMasterSource(nullptr);
        ui::succeeded(this, m_tovar->setIndexName(QStringLiteral("Kateg")));
        m_tovar->setMasterFields(QStringLiteral("KOD"));
        m_tovar->setMasterSource(categories);
    } else {
        m_tovar->setMasterSource(nullptr);
        ui::succeeded(this, m_tovar->setIndexName(QStringLiteral("Name_")));
        // The row is looked for only if the bookmark still holds after the change of index.
        if (here.isValid() && m_tovar->bookmarkValid(here))
            ui::succeeded(this, m_tovar->gotoBookmark(here));
        // Lines the category up at once, without waiting for the next row change. In independent
        // mode the call returns immediately.
        followGoods();
    }
}

// Moves the category grid to the category of the current goods. It runs on each row change, so it
// leaves early in the other modes and when either table has nothing to offer.
void GoodsDirectory::followGoods()
{
    if (m_mode != LinkMode::CategoryFollowsGoods || !m_tovar || m_tovar->isEmpty() || !m_category ||
        !m_category->isActive())
        return;
    const double kateg = m_tovar->fieldByName(QStringLiteral("Kateg_Tovara")).asFloat();
    // Comparing first spares the search while the goods stay in one category: going from one goods
    // of category 5 to another leaves the category table alone.
    if (m_category->fieldByName(QStringLiteral("KOD")).asFloat() != kateg)
        m_category->locate(QStringLiteral("KOD"), kateg);
}

// Stores the pending edit first, so that the completeness check sees the stored row. An incomplete
// row is reported and the window stays open.
void GoodsDirectory::choose()
{
    if (!m_tovar || !ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    if (!GoodsRules::currentIsComplete(*m_tovar)) {
        ui::showError(this, GoodsRules::incompleteMessage());
        return;
    }
    // Set only after both checks have passed, which tells a real choice from any other way of
    // closing.
    m_picked = true;
    accept();
}

// Runs the editor modally on the current row. The rate is passed as typed, unparsed, with the
// three percentages beside it.
void GoodsDirectory::openEditor()
{
    GoodsEditor editor(m_dm, this);
    editor.setRate(m_rateEdit->text(), m_percent[0]->value(), m_percent[1]->value(),
                   m_percent[2]->value());
    editor.exec();
}

// The question comes first, so a refusal leaves a pending edit untouched. The copy is begun on the
// table and then finished in the editor.
void GoodsDirectory::copyRow()
{
    if (!m_tovar || !ui::confirm(this, QStringLiteral("Сделать копию строки?")) ||
        !ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    if (Status s = GoodsRules::beginCopy(*m_tovar); !s) {
        ui::showError(this, s.error());
        return;
    }
    openEditor();
}

// Reprices the whole table after a question. The rate is parsed before anything is stored, so a
// bad number stops the work with no change made.
void GoodsDirectory::recalcPrices()
{
    if (!ui::confirm(this, QStringLiteral("Пересчитать цены по курсу и по % по всему складу?")))
        return;
    auto rate = GoodsRules::parseRate(m_rateEdit->text());
    if (!rate) {
        ui::showError(this, rate.error());
        return;
    }
    // `recalcAll` is given the database by name, not this table, so an edit still pending here has
    // to be stored before it runs.
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    if (Status s = GoodsRules::recalcAll(m_tovar->databaseName(), *rate, m_percent[0]->value(),
                                         m_percent[1]->value(), m_percent[2]->value());
        !s)
        ui::showError(this, s.error());
    // Done after a failure too, so that the grid shows what the database now holds.
    ui::succeeded(this, m_tovar->refresh());
}

// Recounts remainders for the whole directory when the group box is ticked, after a question, or
// for the current goods alone without one.
void GoodsDirectory::refreshRemainders()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    // The stock database is taken from the `Karta` table when the data module has it, and from a
    // fixed name otherwise.
    const QString stock = m_dm.table(QStringLiteral("Karta"))
                              ? m_dm.table(QStringLiteral("Karta"))->databaseName()
                              : QStringLiteral("Vespera");
    Status s;
    if (m_groupBox->isChecked()) {
        if (!ui::confirm(this, QStringLiteral("Проверить количество товара по всему складу?")))
            return;
        s = GoodsRemainder::refreshAll(m_tovar->databaseName(), stock);
        // The rows are read again only after a successful recount, so the first error is the one
        // reported.
        if (s)
            s = m_tovar->refresh();
    } else {
        s = GoodsRemainder::refreshCurrent(*m_tovar, stock);
    }
    if (!s)
        ui::showError(this, s.error());
}

// The state flips only after a pending edit is stored; a refused edit leaves the filter and the
// caption as they were. Text already in the name box is applied at once.
void GoodsDirectory::toggleWordFilter()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    m_wordFilter = !m_wordFilter;
    m_wordButton->setText(m_wordFilter ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."));
    if (Status s = applyWordFilter(m_wordFilter, m_nameEdit->text()); !s)
        ui::showError(this, s.error());
}

// With the word filter on, typing narrows the list; with it off, typing only moves to a matching
// name and leaves the list whole.
void GoodsDirectory::searchName(const QString &text)
{
    if (!m_tovar || m_loading)
        return;
    if (m_wordFilter) {
        ui::succeeded(this, applyWordFilter(true, text));
        return;
    }
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    GoodsSearch::locateName(*m_tovar, text);
}

// A spin box reports each step while digits are typed, so entering 250 over an old code searches
// for 2, then 25, then 250.
void GoodsDirectory::searchCode(int kod)
{
    if (!m_tovar || m_loading)
        return;
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    GoodsSearch::locateCode(*m_tovar, kod);
}

void GoodsDirectory::searchCategory(int category)
{
    if (!m_tovar || m_loading)
        return;
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    // While the goods follow the category, the category table is moved and the link brings the
    // goods along. In the other modes the goods table itself is searched.
    if (m_mode == LinkMode::GoodsFollowCategory)
        m_category->locate(QStringLiteral("KOD"), double(category));
    else
        GoodsSearch::locateCategory(*m_tovar, category);
}

// The goods row is stored first, since a new certificate takes its code from the current row of
// `Tovar`.
void GoodsDirectory::showCertificates()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
        return;
    GoodsCertificatesWindow window(m_dm, this);
    window.exec();
}

// Reports the receipts of the current goods between the two dates of the panel; with no goods row
// there is nothing to report and it returns quietly. The viewer opens only if the report could be
// read.
void GoodsDirectory::printReceipts()
{
    if (m_tovar->isEmpty())
        return;
    GoodsLinesReport report(GoodsLinesReport::Lines::Receipts);
    const QString stock = QStringLiteral("Vespera");
    if (Status s = report.open(stock, m_tovar->fieldByName(QStringLiteral("Kod")).asInteger(),
                               m_tovar->fieldByName(QStringLiteral("Name")).asString(),
                               m_from->date(), m_to->date());
        !s) {
        ui::showError(this, s.error());
        return;
    }
    reports::ReportViewer::show(report.layout(), this);
}

// The counterpart of `printReceipts`: the same goods, dates and error path, with the sales lines
// chosen instead.
void GoodsDirectory::printSales()
{
    if (m_tovar->isEmpty())
        return;
    GoodsLinesReport report(GoodsLinesReport::Lines::Sales);
    if (Status s = report.open(
            QStringLiteral("Vespera"), m_tovar->fieldByName(QStringLiteral("Kod")).asInteger(),
            m_tovar->fieldByName(QStringLiteral("Name")).asString(), m_from->date(), m_to->date());
        !s) {
        ui::showError(this, s.error());
        return;
    }
    reports::ReportViewer::show(report.layout(), this);
}

// Takes no dates, so the period on the panel has no effect on this report.
void GoodsDirectory::printCard()
{
    if (m_tovar->isEmpty())
        return;
    GoodsMovementReport report;
    if (Status s = report.open(QStringLiteral("Vespera"),
                               m_tovar->fieldByName(QStringLiteral("Kod")).asInteger(),
                               m_tovar->fieldByName(QStringLiteral("Name")).asString());
        !s) {
        ui::showError(this, s.error());
        return;
    }
    reports::ReportViewer::show(report.layout(), this);
}

void GoodsDirectory::toggleCategoryOrder()
{
    // Only an order of exactly `KOD` counts as being by code; anything else switches back to it.
    // In `NAME;KOD` the code settles the order of equal names.
    const bool byKod = m_category->orderFields() == QStringList{QStringLiteral("KOD")};
    ui::succeeded(this, m_category->setIndexFieldNames(byKod ? QStringLiteral("NAME;KOD")
                                                             : QStringLiteral("KOD")));
}

// The directory window edits through the `Kateg` source, while the grid here reads `KategTovar`,
// so the latter has to be read again to show the changes.
void GoodsDirectory::editCategories()
{
    ui::showSimpleDirectory(m_dm.sourceOf(QStringLiteral("Kateg")), QStringLiteral("Категория"),
                            this);
    ui::succeeded(this, m_category->refresh());
}

// `load` returns the names of the settings that failed. Each is reported, and the window still
// opens.
void GoodsDirectory::loadSettings()
{
    for (const QString &name : GoodsWindowSettings::load(this))
        ui::showError(this, GoodsWindowSettings::failureMessage(name));
}

// Runs on each change of the rate text. The guard keeps values that are just being loaded from
// being written straight back.
void GoodsDirectory::saveSettings()
{
    if (m_loading)
        return;
    for (const QString &name : GoodsWindowSettings::save(this))
        ui::showError(this, GoodsWindowSettings::failureMessage(name));
}

// Copies both dates into the shared period, whichever of them changed. The option is looked up at
// each change, not remembered from the opening.
void GoodsDirectory::periodChanged()
{
    if (m_loading || !m_period)
        return;
    if (!data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxSinhroDat")))
        return;
    m_period->start = m_from->date();
    m_period->end = m_to->date();
}

bool GoodsDirectory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_categoryGrid && event->type() == QEvent::FocusIn && !m_loading) {
        // With the goods following the category, the master link already does this. The focus
        // event is not consumed, so the grid still receives it.
        if (m_mode != LinkMode::GoodsFollowCategory && !m_category->isEmpty())
            GoodsSearch::locateCategory(
                *m_tovar, int(m_category->fieldByName(QStringLiteral("KOD")).asFloat()));
    }
    if (watched->objectName() == QStringLiteral("LabelKateg") &&
        event->type() == QEvent::MouseButtonRelease) {
        editCategories();
        // The release is consumed here, after the category directory has closed.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The base class turns a close by the title bar into `reject()`, so `done` runs here too, and the
// event is ignored if `done` keeps the window open.
void GoodsDirectory::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

// The shared state is written before the filter is applied, so the new values remain in it even if
// applying fails. Passing false with an empty text clears the search.
Status GoodsDirectory::applyWordFilter(bool on, const QString &text)
{
    // The filter of `Tovar` is the data module's: the window writes its search into the
    // shared filter state.
    data::FilterState &state = m_dm.filterState();
    state.goodsSearchOn = on;
    state.goodsSearchText = text;
    return m_dm.applyFilter(QStringLiteral("Tovar"));
}

// Each way of closing passes through here. Only an edit that cannot be stored stops it; later
// errors from the filter or the refresh are shown and the window still closes.
void GoodsDirectory::done(int result)
{
    if (m_tovar) {
        // An edit that cannot be stored keeps the window open, so it is not lost unseen.
        if (!ui::succeeded(this, ui::FieldLink::postPending(m_tovar)))
            return;
        // The word filter belongs to this window: the shared view shows every goods again.
        if (m_wordFilter)
            ui::succeeded(this, applyWordFilter(false, QString()));
        ui::succeeded(this, m_tovar->refresh());
    }
    // Last, because this is the call that ends the dialog; returning before it is what keeps the
    // window open.
    QDialog::done(result);
}

} // namespace kestrel::stock
