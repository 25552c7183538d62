/*
 * Shows the client view in a modal dialog and reports which client the user settled on. The chosen
 * row is not copied: it is the current row of the shared view, and a flag records whether the
 * dialog was closed by a choice or just left. Searching moves that same row, using the switch
 * button's caption as the search mode. Closing by any route refreshes the view before the caller
 * reads the key.
 */
#include "clientchooser.h"

#include "directories/directoriesapi.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::sales {

using directories::ClientSearch;

ClientChooser::ClientChooser(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_clients(dm.table(names::view::Klient_S))
    , m_grid(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
    , m_search(new QLineEdit(this))
    , m_switch(new QPushButton(ClientSearch::nameCaption(), this))
{
    setObjectName(QStringLiteral("TFormKlient"));
    setWindowTitle(QStringLiteral("Клиенты"));
    directories::ensureClientFields(dm);
    engine::DataSource *ds = dm.sourceOf(names::view::Klient_S);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->addColumn(names::field::Klient_::Kod, QStringLiteral("Koд"), 6);
    m_grid->addColumn(QStringLiteral("t"), QStringLiteral("Тип"), 6);
    m_grid->addColumn(names::field::Klient_::NAME, QStringLiteral("Имя"), 40);
    m_grid->setReadOnly(true);
    m_grid->setDataSource(ds);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                   ui::DBNavigator::Next | ui::DBNavigator::Last |
                                   ui::DBNavigator::Refresh);
    m_navigator->setDataSource(ds);

    auto *choice = new QPushButton(QStringLiteral("Выбор"), this);
    choice->setObjectName(QStringLiteral("Button1"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("Button2"));
    m_switch->setObjectName(QStringLiteral("LabelSeek"));
    m_switch->setToolTip(QStringLiteral("Поиск по"));
    m_search->setObjectName(QStringLiteral("Edit5"));
    m_search->setToolTip(QStringLiteral("Поиск по"));
    // Push buttons in a dialog are auto-default, so Enter typed in the search box would otherwise
    // press one of them.
    for (QPushButton *b : {choice, exit, m_switch})
        b->setAutoDefault(false);

    auto *bottom = new QGridLayout;
    bottom->addWidget(m_navigator, 0, 0, 1, 2);
    bottom->addWidget(choice, 0, 2);
    bottom->addWidget(m_switch, 1, 0);
    bottom->addWidget(m_search, 1, 1);
    bottom->addWidget(exit, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(choice, &QPushButton::clicked, this, &ClientChooser::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_switch, &QPushButton::clicked, this, &ClientChooser::cycleSwitch);
    // Unlike textEdited, textChanged also fires when showEvent clears a box that held text, so
    // search then runs with an empty string.
    connect(m_search, &QLineEdit::textChanged, this, &ClientChooser::search);
    connect(m_grid, &ui::DBGrid::rowActivated, this, &ClientChooser::choose);
    resize(460, 520);
}

// The dialog object outlives exec(), so its flag and current row can still be read here. A choice
// made with no current client gives key 0 and is returned as none, the same as leaving.
std::optional<qint64> ClientChooser::pick(data::DataModule &dm, QWidget *parent)
{
    ClientChooser chooser(dm, parent);
    chooser.exec();
    if (!chooser.chosen() || chooser.currentKod() == 0)
        return std::nullopt;
    return chooser.currentKod();
}

// The view pointer may be null and the view closed or empty; 0 covers all of these.
qint64 ClientChooser::currentKod() const
{
    if (!m_clients || !m_clients->isActive() || m_clients->isEmpty())
        return 0;
    return m_clients->fieldByName(names::field::Klient_::Kod).asInteger();
}

void ClientChooser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_search->clear();
}

// Reached from the button and from activating a grid row. The flag is set before accept(), which
// closes the dialog through done().
void ClientChooser::choose()
{
    m_chosen = true;
    accept();
}

// The caption is the only record of the search mode. The text already typed is not searched again
// until it changes.
void ClientChooser::cycleSwitch()
{
    m_switch->setText(ClientSearch::nextCaption(m_switch->text()));
}

void ClientChooser::search(const QString &text)
{
    if (!m_clients || !m_clients->isActive())
        return;
    auto moved = ClientSearch::locate(*m_clients, m_switch->text(), text);
    if (!moved)
        ui::showError(this, moved.error());
}

// Both accept() and reject() end here, so the refresh happens with or without a choice. A failed
// refresh is shown but does not keep the dialog open.
void ClientChooser::done(int result)
{
    // The current row is read by the caller after closing, so the refresh keeps it.
    if (m_clients && m_clients->isActive())
        (void)ui::succeeded(this, m_clients->refresh());
    QDialog::done(result);
}

} // namespace kestrel::sales
