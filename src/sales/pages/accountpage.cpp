/*
 * Builds the account sub-page and keeps its controls in step with the data. The constructor only
 * lays out widgets; it parks the view names of lookups and labels in dynamic properties, and
 * attach() must follow to turn those names into the data module's sources. From then on row and
 * layout signals of the account and line sources lead to updateEnabling(), which derives what may
 * be used from the current account and its lines and passes on to the pop-up menu's actions. An
 * account code of 0 means "no account" throughout. After a command has written, refreshViews()
 * rereads both views and puts the cursors back.
 */
#include "accountpage.h"

#include "sales/settlementaccountswindow.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/clicklabel.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/dblookupcombo.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/namedbutton.h"
#include "ui/simpledirectorywindow.h"
#include "ui/windowopener.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace kestrel::sales {

namespace field = data::names::field;

namespace {

// The parent owns the returned box, so callers may keep a bare pointer or none. The name must be
// Latin-1, while the caption is ready text; an empty hint leaves the box without a tooltip.
QCheckBox *checkBox(const QString &caption, const char *name, QWidget *parent,
                    const QString &hint = {})
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setToolTip(hint);
    return c;
}

/// A label that opens a directory when clicked; named and hinted like the other controls.
ui::ClickLabel *clickLabel(const QString &caption, const char *name, QWidget *parent,
                           const QString &hint = {})
{
    auto *l = new ui::ClickLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setToolTip(hint);
    return l;
}

// The help texts are raw UTF-8 bytes, so the constructor has to turn them into labels with
// fromUtf8; reading them as Latin-1 would garble the Cyrillic.
const char *const kHelp1 = " РЕЖИМЫ ДЛЯ ЗАКАЗОВ : F2/F3 - вкл./выкл. фильтр по поставщику, "
                           "Ctrl+S/W - Копировать/Вставить заголовок,";
const char *const kHelp2 = "Ctrl+Del/Ctrl+D - Очистить буффер заголовка/содержимого "
                           "счета, Ctrl+Ins/Ctrl+Z - Копировать/Вставить содержимое";

} // namespace

// Runs without a data module: the grids and controls exist afterwards but show nothing until
// attach(). The grids are created in the initialiser list, the remaining members by buildHeader(),
// buildTotals() and the body.
AccountPage::AccountPage(QWidget *parent)
    : QWidget(parent)
    , m_accounts(new ui::DBGrid(this))
    , m_lines(new ui::DBGrid(this))
{
    setObjectName(QStringLiteral("TabSheetShet"));
    m_accounts->setObjectName(QStringLiteral("DBGridZakaz"));
    m_accounts->addColumn(field::Zakaz::Kod_Klienta, QStringLiteral("Клиент"), 6);
    m_accounts->addColumn(field::Zakaz::Data, QStringLiteral("Дата"), 10);
    m_accounts->addColumn(field::Zakaz::N_SHET, QStringLiteral("№ докум."), 7);
    m_accounts->addColumn(field::Zakaz::SumSkid, QStringLiteral("Сумма"), 10);
    m_accounts->addColumn(field::Zakaz::DateReal, QStringLiteral("Дата поставки"), 10);
    // The list itself takes no typing. The account's header is changed through the lookups and
    // memos, which attach() binds to the same source as this grid.
    m_accounts->setReadOnly(true);
    // The title row opens the copy/paste menu the main window attached to this page.
    connect(m_accounts, &ui::DBGrid::titleClicked, this,
            [this] { Q_EMIT customContextMenuRequested(mapFromGlobal(QCursor::pos())); });

    m_lines->setObjectName(QStringLiteral("DBGridDetZakaz"));
    // Pairs of field name and caption, in the order the columns appear. The field names are plain
    // ASCII, the captions UTF-8, hence the two different conversions in the loop below. No width
    // is given, so addColumn's default applies.
    const QList<std::pair<const char *, const char *>> lineColumns{
        {"Kod_Tovar1", "Код"},
        {"Name", "Наименование"},
        {"Kol", "Кол-во"},
        {"CenaSkid", "Цена с НДС"},
        {"SumSkid", "Сумма с НДС"},
        {"Ci", "Ед.изм."},
        {"Cena", "Закупка старая"},
        {"Data", "Продажа"},
        {"Cena_Prodagi", "Цена по прайсу"},
        {"SUM_Prodag", "Сумма прайс"},
        {"Nds", "НДС"},
        {"NameCountry", "Страна"},
        {"KodTD", "Код ГТД"},
        {"Orig_pak", "Уп-ка"},
        {"postavshik", "поставщик"}};
    for (const auto &[f, caption] : lineColumns)
        m_lines->addColumn(QLatin1String(f), QString::fromUtf8(caption));

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_accounts, 1);
    // The panel is created as a child of the page, and the layout then moves it under the left
    // widget. It remains a descendant of the page, so of() still finds the page from any control
    // inside it.
    m_headerPanel = buildHeader();
    leftLayout->addWidget(m_headerPanel);
    // Outside the header panel: it stays usable without accounts, to make the first one.
    m_accountNavigator = new ui::DBNavigator(left);
    m_accountNavigator->setObjectName(QStringLiteral("DBNavigatorZakaz"));
    m_accountNavigator->setConfirmDelete(true);
    leftLayout->addWidget(m_accountNavigator);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_lines, 1);
    rightLayout->addWidget(buildTotals());

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("SplitterShet"));
    body->addWidget(left);
    body->addWidget(right);
    // The line side has fifteen columns against the five of the account list, and it carries the
    // larger stretch factor.
    body->setStretchFactor(0, 2);
    body->setStretchFactor(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(body, 1);
    for (const char *text : {kHelp1, kHelp2}) {
        auto *help = new QLabel(QString::fromUtf8(text), this);
        // The name depends on how many labels are already stored: with the list empty the first
        // text becomes LabelHelp1, with one entry the second becomes LabelHelp2. The append must
        // therefore stay after the naming. A third text would get the second name again.
        help->setObjectName(m_help.isEmpty() ? QStringLiteral("LabelHelp1")
                                             : QStringLiteral("LabelHelp2"));
        // A QLabel does not paint its own background by default; without this the green that
        // showHelp() puts in the palette would not be seen.
        help->setAutoFillBackground(true);
        m_help.append(help);
        layout->addWidget(help);
    }
    showHelp(false);
    // Has to come after both panels are built: updateEnabling() uses the header panel, the "+" and
    // "Документ" buttons and the "Товар" box without testing for null. With no view attached yet
    // it switches the account commands off.
    updateEnabling();
}

// Lays out the header in a grid of four columns: captions or buttons in column 0, values across
// columns 1 to 3. Besides returning the panel it fills m_lookups and m_labels, which attach()
// walks later, so a bound control that is not in one of those lists stays without data.
QWidget *AccountPage::buildHeader()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelZakazHeader"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 2, 0, 0);
    grid->setVerticalSpacing(2);

    // The data module is not known while the page is built, so the list's view, key column and
    // shown column wait as dynamic properties. attach() reads them back under the same three
    // property names; a name changed here must be changed there too. Being in m_lookups also gets
    // the list reloaded after a directory window closes.
    auto lookup = [&](const char *name, const QString &key, const QString &view,
                      const QString &listKey, const QString &shown) {
        auto *c = new ui::DBLookupCombo(panel);
        c->setObjectName(QLatin1String(name));
        c->setField(key);
        c->setProperty("listView", view);
        c->setProperty("listKey", listKey);
        c->setProperty("listShown", shown);
        m_lookups.append(c);
        return c;
    };
    auto *seller = new QLabel(QStringLiteral("Поставщик:"), panel);
    seller->setToolTip(QStringLiteral("Выбор продавца"));
    grid->addWidget(seller, 0, 0);
    // Stores the KOD of the chosen REKVIZ_ZAKAZ row in the account's Kod_Prodavca and shows its
    // NAME. makeInvoice() later hands this seller code to a new invoice.
    auto *sellerBox =
        lookup("DBLookupComboBoxProdavec", field::Zakaz::Kod_Prodavca,
               QStringLiteral("REKVIZ_ZAKAZ"), field::REKVIZ::KOD, field::REKVIZ::NAME);
    sellerBox->setToolTip(QStringLiteral("Выбор продавца"));
    grid->addWidget(sellerBox, 0, 1, 1, 3);

    auto *curator = clickLabel(QStringLiteral("Куратор:"), "LabelKurator", panel,
                               QStringLiteral("Выбор куратора документа"));
    // chooseDirectory() wants the name of a data source, here DSSprCivil, whereas the lookup below
    // names the view, SprCivil. The two are resolved by different calls of the data module and
    // cannot be swapped.
    connect(curator, &ui::ClickLabel::clicked, this,
            [this] { chooseDirectory(QStringLiteral("DSSprCivil"), QStringLiteral("Куратор:")); });
    grid->addWidget(curator, 1, 0);
    // The curator's code is held in KodPlatelshika, whatever that field's name suggests.
    auto *curatorBox =
        lookup("DBLookupComboBoxKurator", field::Zakaz::KodPlatelshika, QStringLiteral("SprCivil"),
               field::SprCivil::Kod, field::SprCivil::Surname_Fam);
    curatorBox->setToolTip(QStringLiteral("Выбор куратора документа"));
    grid->addWidget(curatorBox, 1, 1, 1, 3);

    auto *kind = clickLabel(QStringLiteral("Тип р/счёта:"), "LabelTipRS", panel);
    connect(kind, &ui::ClickLabel::clicked, this, [this] {
        chooseDirectory(QStringLiteral("DSTipOrder"), QStringLiteral("Тип р/счёта:"));
    });
    grid->addWidget(kind, 2, 0);
    grid->addWidget(lookup("DBLookupComboBoxMet", field::Zakaz::Met, QStringLiteral("TipOrder"),
                           field::TipOrder::Kod, field::TipOrder::Name),
                    2, 1);
    // The settlement account's code is held in N_nakladnoi; the combo matches it against Kod of
    // the RS view.
    grid->addWidget(lookup("DBLookupComboBoxRS", field::Zakaz::N_nakladnoi, QStringLiteral("RS"),
                           field::RS::Kod, field::RS::RS),
                    2, 2);
    m_settlementAccounts = ui::namedButton(QStringLiteral("Расч./счета"), "ButtonRS", panel);
    connect(m_settlementAccounts, &QPushButton::clicked, this, [this] {
        if (!m_dm)
            return;
        // The window lives on the stack and runs modally, through the opener when attach() was
        // given one and by itself otherwise.
        SettlementAccountsWindow w(*m_dm, this);
        if (m_windows)
            m_windows->exec(w);
        else
            w.exec();
        // The lists are read again however the window was closed, because rows may have been
        // changed in it before a cancel.
        for (ui::DBLookupCombo *c : std::as_const(m_lookups))
            c->reloadList();
    });
    grid->addWidget(m_settlementAccounts, 2, 3);

    auto *buttons = new QHBoxLayout;
    // Has no effect on the stored account; printKind() reads it when it fills the "Счет" paper.
    m_fraction = checkBox(QStringLiteral("Код/Дробь"), "CheckBoxNumMen", panel,
                          QStringLiteral("Номер счета: код куратора или дробь"));
    buttons->addWidget(m_fraction);
    m_document = ui::namedButton(QStringLiteral("Документ"), "ButtonDokument", panel,
                                 QStringLiteral("Списать товар со склада в накладную"));
    connect(m_document, &QPushButton::clicked, this, &AccountPage::makeInvoice);
    buttons->addWidget(m_document);
    m_request = ui::namedButton(QStringLiteral("Заявка"), "ButtonZayavka", panel,
                                QStringLiteral("Печать группы заказов"));
    m_request->setEnabled(false); // the group request paper is not built yet
    buttons->addWidget(m_request);
    grid->addLayout(buttons, 3, 0, 1, 4);

    m_shipper = ui::namedButton(QStringLiteral("Грузоотправитель"), "ButtonGruzOut", panel);
    // Both client buttons share chooseClient(); the field passed in decides whether the shipper's
    // or the consignee's code is written.
    connect(m_shipper, &QPushButton::clicked, this,
            [this] { chooseClient(field::Zakaz::KodGruzOut); });
    grid->addWidget(m_shipper, 4, 0);
    auto *shipperName = new ui::DBLabel(panel);
    shipperName->setObjectName(QStringLiteral("DBTextGruzOut"));
    shipperName->setField(field::Klient_::NAME);
    // The name is read from a view of its own, not from Zakaz, which holds just the code. attach()
    // resolves this property to the source, as it does for the consignee below.
    shipperName->setProperty("view", QStringLiteral("KLient_OutZ"));
    m_labels.append(shipperName);
    grid->addWidget(shipperName, 4, 1, 1, 3);
    m_consignee = ui::namedButton(QStringLiteral("Грузополучатель"), "ButtonGruzPol", panel);
    connect(m_consignee, &QPushButton::clicked, this,
            [this] { chooseClient(field::Zakaz::KodGruzPol); });
    grid->addWidget(m_consignee, 5, 0);
    auto *consigneeName = new ui::DBLabel(panel);
    consigneeName->setObjectName(QStringLiteral("DBTextGruzPol"));
    consigneeName->setField(field::Klient_::NAME);
    consigneeName->setProperty("view", QStringLiteral("KLIENT_PolZ"));
    m_labels.append(consigneeName);
    grid->addWidget(consigneeName, 5, 1, 1, 3);

    m_headerMemo = new ui::DBMemo(panel);
    m_headerMemo->setObjectName(QStringLiteral("DBMemoHeader"));
    m_headerMemo->setField(field::Zakaz::Header);
    m_headerMemo->setMaximumHeight(44);
    grid->addWidget(m_headerMemo, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return panel;
}

// Lays out what stands under the lines: the account's totals, the note, the commands, the line
// navigator and the percent row. The value labels go into m_labels so that attach() binds them.
QWidget *AccountPage::buildTotals()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelZakazTotals"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 2, 0, 0);
    grid->setVerticalSpacing(2);
    int column = 0;
    // Each tuple gives the caption, the field and the object name. The column counter puts the
    // caption in row 0 and its value beneath it in row 1, so "Сумма по прайсу" takes column 0 and
    // "%" column 3. The values are fields of the current Zakaz record; nothing is summed here.
    for (const auto &[caption, f, name] :
         {std::tuple{"Сумма по прайсу", "Sum_Prodagi", "DBTextSum_Prodagi"},
          std::tuple{"Сумма продажи", "SumSkid", "DBTextSumSkid"},
          std::tuple{"Сумма скидки", "Skid", "DBTextSkid"},
          std::tuple{"%", "Procent", "DBTextProcent"}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), 0, column);
        auto *value = new ui::DBLabel(panel);
        value->setObjectName(QLatin1String(name));
        value->setField(QLatin1String(f));
        value->setProperty("view", QStringLiteral("Zakaz"));
        value->setFrameShape(QFrame::StyledPanel);
        m_labels.append(value);
        grid->addWidget(value, 1, column);
        ++column;
    }

    auto *note = clickLabel(QStringLiteral("ПРИМЕЧАНИЕ:"), "LabelPrimechanie", panel,
                            QStringLiteral("Выбор из стандартных текстов"));
    connect(note, &ui::ClickLabel::clicked, this, &AccountPage::chooseNote);
    grid->addWidget(note, 2, 0);
    m_noteMemo = new ui::DBMemo(panel);
    m_noteMemo->setObjectName(QStringLiteral("DBMemoText"));
    m_noteMemo->setField(field::Zakaz::Text);
    m_noteMemo->setMaximumHeight(40);
    grid->addWidget(m_noteMemo, 2, 1, 1, 3);

    auto *commands = new QHBoxLayout;
    m_recalculate = ui::namedButton(QStringLiteral("Пересчет"), "ButtonPereschet", panel,
                                    QStringLiteral("Пересчет суммы по документу"));
    connect(m_recalculate, &QPushButton::clicked, this, &AccountPage::recalculate);
    commands->addWidget(m_recalculate);
    m_kinds = new QComboBox(panel);
    m_kinds->setObjectName(QStringLiteral("ComboBox4"));
    // The order is part of the logic: printKind() goes by the index, where 0 is "Счет", 2
    // "Накладная" and 3 "Счет-фактура". An entry inserted before one of these would make it print
    // the wrong paper, so new kinds belong at the end or need the indexes changed as well.
    m_kinds->addItems({QStringLiteral("Счет"), QStringLiteral("Запрос"),
                       QStringLiteral("Накладная"), QStringLiteral("Счет-фактура"),
                       QStringLiteral("Заказ"), QStringLiteral("Завоз"), QStringLiteral("Бронь"),
                       QStringLiteral("Заказ II"), QStringLiteral("Счет <<ТРАНЗИТ>>"),
                       QStringLiteral("Счет <<ПБОЮЛ>>")});
    // activated comes from the user's choice, not from setting the index in code, and it comes
    // even when the same entry is picked again. Choosing a kind therefore prints it at once.
    connect(m_kinds, &QComboBox::activated, this, &AccountPage::printKind);
    commands->addWidget(m_kinds);
    m_report = ui::namedButton(QStringLiteral("Отчет =>"), "ButtonOtchet", panel,
                               QStringLiteral("Пересчет суммы по документу"));
    // Prints the kind already shown in the list, without opening the list.
    connect(m_report, &QPushButton::clicked, this, &AccountPage::printKind);
    commands->addWidget(m_report);
    m_add = ui::namedButton(QStringLiteral("+"), "ButtonAddTovar", panel,
                            QStringLiteral("Добавить товар"));
    m_add->setFixedWidth(28);
    connect(m_add, &QPushButton::clicked, this, &AccountPage::addGoods);
    commands->addWidget(m_add);
    m_lineNavigator = new ui::DBNavigator(panel);
    m_lineNavigator->setObjectName(QStringLiteral("DBNavigatorDetZakaz"));
    m_lineNavigator->setConfirmDelete(true);
    commands->addStretch(1);
    grid->addLayout(commands, 3, 0, 1, 4);
    grid->addWidget(m_lineNavigator, 4, 0, 1, 4);

    auto *percent = new QHBoxLayout;
    // Free text with no validator; applyPercent() parses it when "=>" is pressed. The starting "0"
    // is already a valid number.
    m_percent = new QLineEdit(QStringLiteral("0"), panel);
    m_percent->setObjectName(QStringLiteral("EditSkidka"));
    m_percent->setToolTip(QStringLiteral("Процент от 0 до 100"));
    m_percent->setMaximumWidth(60);
    percent->addWidget(m_percent);
    m_percentMode = ui::namedButton(QStringLiteral("Скидка"), "ButtonSkidNac", panel);
    // The caption is the state: there is no separate flag, and applyPercent() takes the percent as
    // a markup when it reads "Наценка" here. One click turns "Скидка" into "Наценка", the next
    // turns it back. The words must stay the same in both places.
    connect(m_percentMode, &QPushButton::clicked, this, [this] {
        m_percentMode->setText(m_percentMode->text() == QStringLiteral("Скидка")
                                   ? QStringLiteral("Наценка")
                                   : QStringLiteral("Скидка"));
    });
    percent->addWidget(m_percentMode);
    m_percentApply = ui::namedButton(QStringLiteral("=>"), "ButtonPereozenka", panel,
                                     QStringLiteral("Переоценка"));
    connect(m_percentApply, &QPushButton::clicked, this, &AccountPage::applyPercent);
    percent->addWidget(m_percentApply);
    m_bigDigits = checkBox(QStringLiteral("вкл. 3-и цифры большие на Р/СЧ"), "CheckBoxBig", panel);
    m_bigDigits->setChecked(true);
    percent->addStretch(1);
    grid->addLayout(percent, 5, 0, 1, 4);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_bigDigits);
    m_editLines = checkBox(QStringLiteral("Товар"), "CheckBoxTovar", panel,
                           QStringLiteral("редактировать строки в заказе "));
    // The box takes part in the enabling of the line grid, so a change has to be worked out at
    // once; no row signal would follow it.
    connect(m_editLines, &QCheckBox::toggled, this, &AccountPage::updateEnabling);
    boxes->addWidget(m_editLines);
    // Read at the moment goods are added: addGoods() copies it to the data module's control state.
    m_purchasePrice = checkBox(QStringLiteral("Закупка"), "CheckBoxZakupka", panel,
                               QStringLiteral("Вставлять цену закупки из последнего прихода"));
    boxes->addWidget(m_purchasePrice);
    boxes->addStretch(1);
    grid->addLayout(boxes, 6, 0, 1, 4);
    return panel;
}

// Binds the finished controls to the views of `dm`. Both arguments are kept as bare pointers, so
// they must outlive the page's use of them. Without `windows` the directory windows run by
// themselves, but chooseClient() does nothing, because it opens its window by name.
void AccountPage::attach(data::DataModule &dm, ui::WindowOpener *windows)
{
    m_dm = &dm;
    m_windows = windows;
    m_accountView = dm.table(QStringLiteral("Zakaz"));
    m_lineView = dm.table(QStringLiteral("DetZakaz"));
    engine::DataSource *accounts = dm.sourceOf(QStringLiteral("Zakaz"));
    engine::DataSource *lines = dm.sourceOf(QStringLiteral("DetZakaz"));
    m_accounts->setDataSource(accounts);
    m_lines->setDataSource(lines);
    m_accountNavigator->setDataSource(accounts);
    m_lineNavigator->setDataSource(lines);
    m_headerMemo->setDataSource(accounts);
    m_noteMemo->setDataSource(accounts);
    // The field each combo writes was set when it was built; here it gets the account source for
    // the value and a second source for the list.
    for (ui::DBLookupCombo *c : std::as_const(m_lookups)) {
        c->setDataSource(accounts);
        c->setListSource(dm.sourceOf(c->property("listView").toString()),
                         c->property("listKey").toString(), c->property("listShown").toString());
    }
    for (ui::DBLabel *l : std::as_const(m_labels))
        l->setDataSource(dm.sourceOf(l->property("view").toString()));
    // A source the data module does not supply is skipped, which leaves the page without that
    // source's signals but otherwise working.
    for (engine::DataSource *s : {accounts, lines}) {
        if (!s)
            continue;
        // The unique connection keeps a second attach() to the same sources from making
        // updateEnabling() run twice for one change.
        connect(s, &engine::DataSource::rowChanged, this, &AccountPage::updateEnabling,
                Qt::UniqueConnection);
        connect(s, &engine::DataSource::layoutChanged, this, &AccountPage::updateEnabling,
                Qt::UniqueConnection);
    }
    // The views may have been open before the signals were connected, so the state is worked out
    // once by hand.
    updateEnabling();
}

// Goes upwards first, starting with `w` itself, then searches below it. From the line grid the
// parent chain leads to its page; from the main window, which has no such ancestor, the search
// through its children finds it. A null `w` gives nullptr.
AccountPage *AccountPage::of(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *page = qobject_cast<AccountPage *>(p))
            return page;
    }
    return w ? w->findChild<AccountPage *>() : nullptr;
}

void AccountPage::showHelp(bool on)
{
    // Works on a copy of each label's palette and sets it back. When switching off, the colours
    // come from the page's palette, since the label's own still holds the green and blue.
    for (QLabel *help : std::as_const(m_help)) {
        QPalette p = help->palette();
        p.setColor(QPalette::Window,
                   on ? QColor(0xCC, 0xFF, 0xCC) : palette().color(QPalette::Window));
        p.setColor(QPalette::WindowText,
                   on ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
        help->setPalette(p);
        help->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
        help->setVisible(on);
    }
}

// Returns 0 before attach(), with the view closed and with no rows. The tests stand in that order
// so that the field is read only from an open view with a current row. Callers rely on a non-zero
// result meaning that m_accountView is usable.
qint64 AccountPage::currentAccount() const
{
    if (!m_accountView || !m_accountView->isActive() || m_accountView->isEmpty())
        return 0;
    return m_accountView->fieldByName(field::Zakaz::Kod).asInteger();
}

// Takes the client from the Klient_ view, not from the current account, so it has an answer for a
// client without accounts. pasteHeader() needs that to make the first one. 0 means no client.
double AccountPage::currentClient() const
{
    engine::Table *clients = m_dm ? m_dm->table(QStringLiteral("Klient_")) : nullptr;
    if (!clients || !clients->isActive() || clients->isEmpty())
        return 0;
    return clients->fieldByName(field::Klient_::Kod).asFloat();
}

// Recomputes everything from the views instead of tracking changes, so it may be called at any
// time and repeatedly. It runs at construction, on attach, on source signals, on the "Товар" box
// and after commands.
void AccountPage::updateEnabling()
{
    const bool accounts = currentAccount() != 0;
    const bool lines = accounts && m_lineView && m_lineView->isActive() && !m_lineView->isEmpty();
    m_headerPanel->setEnabled(accounts);
    m_accounts->setEnabled(accounts);
    m_add->setEnabled(accounts);
    m_document->setEnabled(lines);
    m_percentApply->setEnabled(lines);
    // With the box ticked the grid stays open although there are no lines. For an account with 0
    // lines `lines` is false, so "Документ" and "=>" go off, but the grid can still take input.
    m_lines->setEnabled(lines || m_editLines->isChecked());
    updateMenuItems();
}

void AccountPage::updateMenuItems()
{
    // The pop-up's items the main window attached to this page follow the buffers.
    const bool accounts = currentAccount() != 0;
    const bool lines = accounts && m_lineView && !m_lineView->isEmpty();
    const bool filtered = m_lineView && m_lineView->isFiltered();
    // Actions are recognised by object name, and one with another name is left as it is. Renaming
    // a menu item therefore silently detaches it from this logic. The copy items depend on the
    // views, the paste and clear items on the buffers, and the two filter items on whether the
    // line view is filtered.
    for (QAction *a : actions()) {
        const QString id = a->objectName();
        if (id == u"NCopyHeader")
            a->setEnabled(accounts);
        else if (id == u"NPasteHeader" || id == u"NClearHeader")
            a->setEnabled(m_headerBuffer.has_value());
        else if (id == u"NCopyContent")
            a->setEnabled(lines);
        else if (id == u"NPasteContent")
            a->setEnabled(accounts && !m_linesBuffer.isEmpty());
        else if (id == u"NClearContent")
            a->setEnabled(!m_linesBuffer.isEmpty());
        else if (id == u"NFilterSupplierOn")
            a->setEnabled(lines && !filtered);
        else if (id == u"NFilterSupplierOff")
            a->setEnabled(filtered);
    }
}

void AccountPage::refreshViews()
{
    // Both codes are taken before the refresh, which may move the cursors.
    const qint64 kod = currentAccount();
    qint64 line = 0;
    if (m_lineView && m_lineView->isActive() && !m_lineView->isEmpty())
        line = m_lineView->fieldByName(field::DetZakaz::Kod).asInteger();
    // The account goes first, because the lines shown belong to the current account; only then can
    // the former line be looked for. After a failed refresh, or with code 0, nothing is located.
    // The result of locate is ignored, so a row deleted in the meantime is no error here.
    if (m_accountView && m_accountView->isActive()) {
        if (ui::succeeded(this, m_accountView->refresh()) && kod)
            m_accountView->locate(field::Zakaz::Kod, kod);
    }
    if (m_lineView && m_lineView->isActive()) {
        if (ui::succeeded(this, m_lineView->refresh()) && line)
            m_lineView->locate(field::DetZakaz::Kod, line);
    }
    updateEnabling();
}

} // namespace kestrel::sales
