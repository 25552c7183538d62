#include "clientcard.h"

#include "clientdirectory.h"
#include "clientfields.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dbnumberedit.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::directories {

ClientCard::ClientCard(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_list(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
    , m_search(new QLineEdit(this))
    , m_kind(new ui::DBLookupCombo(this))
{
    setObjectName(QStringLiteral("f_Klient"));
    setWindowTitle(QStringLiteral("Клиенты"));
    ensureClientFields(dm);
    engine::DataSource *ds = dm.sourceOf(names::view::Klient_);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    auto edit = [&](const QString &caption, const QString &field, bool number = false) {
        ui::DBEdit *e = number ? new ui::DBNumberEdit(this) : new ui::DBEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + field);
        e->setDataSource(ds);
        e->setField(field);
        form->addRow(caption, e);
        return e;
    };
    edit(QStringLiteral("Наименование фирмы:"), names::field::Klient_::NAME);
    m_search->setObjectName(QStringLiteral("EditSeek"));
    m_search->setToolTip(QStringLiteral("Поиск"));
    form->addRow(QStringLiteral("Поиск"), m_search);
    edit(QStringLiteral("Почтовый адрес:"), names::field::Klient_::ADRES);
    edit(QStringLiteral("Телефоны:"), names::field::Klient_::FHONE);
    edit(QStringLiteral("Факс:"), names::field::Klient_::FAKS);
    ui::DBEdit *balance =
        edit(QStringLiteral("Вх. остаток:"), names::field::Klient_::OstOpen, true);
    balance->setStyleSheet(QStringLiteral("color: red"));
    edit(QStringLiteral("Расчётный счёт:"), names::field::Klient_::RS);
    edit(QStringLiteral("Банк:"), names::field::Klient_::BANK);
    edit(QStringLiteral("БИК:"), names::field::Klient_::BIK);
    edit(QStringLiteral("Кореспондентный Счет:"), names::field::Klient_::KS);
    edit(QStringLiteral("ИНН:"), names::field::Klient_::INN);
    edit(QStringLiteral("ИНН БАНКА:"), names::field::Klient_::INN_BANK);
    edit(QStringLiteral("ОКОНХ:"), names::field::Klient_::OKONX);
    edit(QStringLiteral("ОКПО:"), names::field::Klient_::OKPO);
    edit(QStringLiteral("Руководитель:"), names::field::Klient_::BOSS);
    edit(QStringLiteral("Гл. бухгалтер:"), names::field::Klient_::BUX);
    auto *about = new ui::DBMemo(this);
    about->setObjectName(QStringLiteral("DBMemoPRICE"));
    about->setDataSource(ds);
    about->setField(names::field::Klient_::PRICE);
    about->setMaximumHeight(70);
    form->addRow(QStringLiteral("О фирме:"), about);
    edit(QStringLiteral("Электронная почта:"), names::field::Klient_::EMail);
    edit(QStringLiteral("Интернет:"), names::field::Klient_::Www);
    m_kind->setObjectName(QStringLiteral("DBLookupComboTip"));
    m_kind->setDataSource(ds);
    m_kind->setField(names::field::Klient_::Tip);
    m_kind->setListSource(dm.sourceOf(names::view::S_Tip), names::field::S_Tip::Kod,
                          names::field::S_Tip::Name_Smoll);
    auto *kindLabel = new QLabel(QStringLiteral("<u>Вид фирмы:</u>"), this);
    kindLabel->setObjectName(QStringLiteral("LabelTip"));
    kindLabel->setCursor(Qt::PointingHandCursor);
    kindLabel->installEventFilter(this);
    form->addRow(kindLabel, m_kind);
    edit(QStringLiteral("№ цены:"), names::field::Klient_::NCena, true);

    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setVisibleButtons(ui::DBNavigator::AllButtons &
                                   ~ui::DBNavigator::Buttons(ui::DBNavigator::Delete));
    m_navigator->setDataSource(ds);
    auto *choice = new QPushButton(QStringLiteral("&Выбор"), this);
    choice->setObjectName(QStringLiteral("ButtonChoice"));
    choice->setAutoDefault(false);
    connect(choice, &QPushButton::clicked, this, &QDialog::accept);

    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_list->addColumn(names::field::Klient_::Kod, QStringLiteral("Код"), 6);
    m_list->addColumn(names::field::Klient_::NAME, QStringLiteral("Наименование"), 30);
    m_list->setReadOnly(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setDataSource(ds);

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addStretch(1);
    buttons->addWidget(choice);
    left->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(m_list, 2);

    connect(m_search, &QLineEdit::textChanged, this, &ClientCard::search);
    resize(900, 640);
}

void ClientCard::search(const QString &text)
{
    if (text.isEmpty())
        return;
    engine::Table *clients = m_dm.table(names::view::Klient_);
    if (!ui::succeeded(this, ui::FieldLink::postPending(clients)))
        return;
    clients->locate(names::field::Klient_::NAME, text, engine::Table::PartialKey);
}

void ClientCard::editKinds()
{
    ui::showSimpleDirectory(m_dm.sourceOf(names::view::_S_Tip), QStringLiteral("Вид фирмы:"), this);
    if (engine::Table *kinds = m_dm.table(names::view::S_Tip))
        ui::succeeded(this, kinds->refresh());
    m_kind->reloadList();
}

bool ClientCard::eventFilter(QObject *watched, QEvent *event)
{
    // The label is recognised by its object name, so renaming it in the constructor would silently
    // stop the click from working. Returning true ends the handling of the release; other events
    // go on to QDialog.
    if (watched->objectName() == QStringLiteral("LabelTip") &&
        event->type() == QEvent::MouseButtonRelease) {
        editKinds();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ClientCard::done(int result)
{
    storeOrDropPending(m_dm.table(names::view::Klient_), this);
    QDialog::done(result);
}

} // namespace kestrel::directories
