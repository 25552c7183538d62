/*
 * Builds the dialog that edits the firm's extra settlement accounts. The constructor ties the
 * grid, the navigator and both lookup combos to the one RS data source and gives the combos their
 * lists from the bank and account-kind sources. A click on either label leads to openDirectory,
 * which runs the matching directory as a nested modal dialog and then reloads the combo that draws
 * on it.
 */
#include "settlementaccountswindow.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "ui/clicklabel.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/dbnavigator.h"
#include "ui/simpledirectorywindow.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace kestrel::sales {

namespace field = data::names::field;

namespace {

ui::ClickLabel *whiteLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new ui::ClickLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Qt leaves a child widget's background unpainted by default, so the white set below would not
    // show without this flag.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    // White is more than decoration: openDirectory compares this palette colour to decide whether
    // the label reacts.
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    return l;
}

} // namespace

SettlementAccountsWindow::SettlementAccountsWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_grid(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
    , m_bank(new ui::DBLookupCombo(this))
    , m_kind(new ui::DBLookupCombo(this))
    , m_bankLabel(whiteLabel(QStringLiteral(" Банк >"), "L1", this))
    , m_kindLabel(whiteLabel(QStringLiteral(" Тип счёта >"), "L2", this))
{
    setObjectName(QStringLiteral("TFormRS"));
    setWindowTitle(QStringLiteral("Дополнительные расчетные счета фирмы"));
    resize(640, 360);
    m_grid->setObjectName(QStringLiteral("DBGridRS"));
    m_grid->addColumn(field::RS::Kod, QStringLiteral("Код"), 5);
    m_grid->addColumn(field::RS::RS, QStringLiteral("Расчетный счет"), 22);
    m_grid->addColumn(field::RS::Name, QStringLiteral("Наименование"), 24);
    m_grid->addColumn(field::RS::Kod_Bank, QStringLiteral("Банк"), 6);
    m_grid->addColumn(field::RS::Tip, QStringLiteral("Тип"), 5);
    m_navigator->setObjectName(QStringLiteral("DBNavigatorRS"));
    m_navigator->setConfirmDelete(true);
    m_bank->setObjectName(QStringLiteral("DBLookupComboBoxBank"));
    m_bank->setField(field::RS::Kod_Bank);
    m_kind->setObjectName(QStringLiteral("DBLookupComboBoxTip"));
    m_kind->setField(field::RS::Tip);

    engine::DataSource *rs = dm.sourceOf(QStringLiteral("RS"));
    m_grid->setDataSource(rs);
    m_navigator->setDataSource(rs);
    m_bank->setDataSource(rs);
    m_bank->setListSource(dm.source(QStringLiteral("DSBank")), field::Bank::Kod, field::Bank::BANK);
    m_kind->setDataSource(rs);
    m_kind->setListSource(dm.source(QStringLiteral("DSTipShet")), field::TipShet::Kod,
                          field::TipShet::Name);

    auto *lookups = new QGridLayout;
    lookups->addWidget(m_bankLabel, 0, 0);
    lookups->addWidget(m_bank, 0, 1);
    lookups->addWidget(m_kindLabel, 1, 0);
    lookups->addWidget(m_kind, 1, 1);
    lookups->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator);
    layout->addLayout(lookups);
    // Each connection captures its own label pointer by value, so one handler serves both and
    // learns which was clicked.
    for (ui::ClickLabel *l : {m_bankLabel, m_kindLabel})
        connect(l, &ui::ClickLabel::clicked, this, [this, l] { openDirectory(l); });
}

void SettlementAccountsWindow::openDirectory(ui::ClickLabel *label)
{
    // A label recoloured to anything but white ignores clicks; its click signal still arrives here
    // and is dropped.
    if (label->palette().color(QPalette::Window) != QColor(Qt::white))
        return;
    // "L1" yields "1" and picks the banks; any other second character picks the account kinds, so
    // renaming a label changes its directory.
    const bool banks = label->objectName().mid(1, 1) == u"1";
    ui::SimpleDirectoryWindow w(
        m_dm.source(banks ? QStringLiteral("DSBank") : QStringLiteral("DSTipShet")), label->text(),
        this);
    // exec blocks until the directory is closed. The unbinding follows while the window still
    // exists, and the list is reloaded last so that it is read after the edits.
    w.exec();
    w.unbind();
    (banks ? m_bank : m_kind)->reloadList();
}

} // namespace kestrel::sales
