/*
 * Runs the modal client list over the shared `Klient_` view, with a search box, a search-mode
 * switch and a word-filter button. The text, mode caption and filter flag live in the data
 * module's filter state, held by reference, so they outlive the window and are put back when it is
 * first shown. Typing reaches search(), which stores the text, re-applies an active filter, moves
 * the row and re-reads the view. Handlers that move or re-read the row post a pending edit first;
 * done() settles what is left on closing.
 */
#include "clientdirectory.h"

#include "clientcard.h"
#include "clientfields.h"
#include "clientsearch.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::directories {

// commitPending runs before isModified is asked, so what it puts into the record helps decide
// between post and cancel. A null or closed table is left alone.
void storeOrDropPending(engine::Table *table, QWidget *parent)
{
    if (!table || !table->isActive())
        return;
    const auto st = table->state();
    if (st == engine::Table::State::Edit || st == engine::Table::State::Insert) {
        // A failed commit is shown but does not stop the routine: the record is still posted or
        // dropped by what it holds.
        if (Status s = ui::FieldLink::commitPending(table); !s)
            ui::showError(parent, s.error());
        if (table->isModified()) {
            if (Status s = table->post(); !s) {
                ui::showError(parent, s.error());
                // Cancelling after a refused post ends the edit, so the refresh below does not
                // meet a half-edited record. The refused changes are lost once the message is
                // closed.
                table->cancel();
            }
        } else {
            table->cancel();
        }
    }
    // The refresh also runs when nothing was pending. Its failure is only shown, so a caller that
    // is closing its window carries on.
    ui::succeeded(parent, table->refresh());
}

ClientDirectory::ClientDirectory(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_state(dm.filterState())
    , m_clients(dm.table(names::view::Klient_))
    , m_grid(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
    , m_search(new QLineEdit(this))
    , m_switch(new QPushButton(ClientSearch::nameCaption(), this))
    , m_filter(new QPushButton(QStringLiteral("Выкл."), this))
{
    setObjectName(QStringLiteral("FKlient"));
    setWindowTitle(QStringLiteral("Клиенты"));
    // Must precede the grid columns: this adds the lookup field `t` when the view lacks it, and
    // the second column is bound to that name.
    ensureClientFields(dm);
    engine::DataSource *ds = dm.sourceOf(names::view::Klient_);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->addColumn(names::field::Klient_::Kod, QStringLiteral("Koд"), 6);
    m_grid->addColumn(QStringLiteral("t"), QStringLiteral("Тип"), 6);
    m_grid->addColumn(names::field::Klient_::NAME, QStringLiteral("Имя"), 40);
    m_grid->setDataSource(ds);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                   ui::DBNavigator::Next | ui::DBNavigator::Last |
                                   ui::DBNavigator::Insert | ui::DBNavigator::Post |
                                   ui::DBNavigator::Refresh);
    m_navigator->setDataSource(ds);

    auto *choice = new QPushButton(QStringLiteral("Выбор"), this);
    choice->setObjectName(QStringLiteral("ButtonChoice"));
    m_switch->setObjectName(QStringLiteral("LabelSeek"));
    m_switch->setToolTip(QStringLiteral("Поиск по"));
    m_filter->setObjectName(QStringLiteral("Button28"));
    m_filter->setToolTip(QStringLiteral("Поиск по слову"));
    m_search->setObjectName(QStringLiteral("Edit5"));
    m_search->setToolTip(QStringLiteral("Поиск по"));
    auto *details = new QPushButton(QStringLiteral("&Подробнее"), this);
    details->setObjectName(QStringLiteral("ButtonDetails"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the search box
    // would click one of them.
    for (QPushButton *b : {choice, m_switch, m_filter, details, exit})
        b->setAutoDefault(false);

    auto *bottom = new QGridLayout;
    bottom->addWidget(m_navigator, 0, 0, 1, 2);
    bottom->addWidget(choice, 0, 2);
    bottom->addWidget(m_switch, 1, 0);
    bottom->addWidget(m_filter, 1, 1);
    bottom->addWidget(m_search, 1, 2);
    bottom->addWidget(details, 2, 0, 1, 2);
    bottom->addWidget(exit, 2, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(choice, &QPushButton::clicked, this, &ClientDirectory::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(details, &QPushButton::clicked, this, &ClientDirectory::showDetails);
    connect(m_switch, &QPushButton::clicked, this, &ClientDirectory::cycleSwitch);
    connect(m_filter, &QPushButton::clicked, this, &ClientDirectory::toggleFilter);
    // textChanged also fires for setText(), not just for typing; showEvent() relies on this to run
    // the restored search.
    connect(m_search, &QLineEdit::textChanged, this, &ClientDirectory::search);
    connect(m_grid, &ui::DBGrid::rowActivated, this, &ClientDirectory::choose);
    resize(460, 520);
}

QString ClientDirectory::filterCaption() const
{
    return m_filter->text();
}

// Restores the saved search on the first show only; a later show of the same window keeps what the
// user has set.
void ClientDirectory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The page's text searches first, while the switch still reads ">>Имя==>".
    const QString caption = m_state.clientSearchLabel;
    // setText() runs search() before it returns. With a saved text "12" and the code caption, the
    // row is thus sought by a name starting with "12"; the code caption appears afterwards and
    // moves nothing until the text changes.
    if (m_search->text() != m_state.clientSearchText)
        m_search->setText(m_state.clientSearchText);
    m_switch->setText(caption.isEmpty() ? ClientSearch::nameCaption() : caption);
    if (m_clients && m_clients->isFiltered())
        m_filter->setText(QStringLiteral("Вкл."));
}

// Openers ask chosen(), not the dialog result. accept() leads into done(), which stores a pending
// edit; a refused post there is shown but does not take the choice back.
void ClientDirectory::choose()
{
    m_chosen = true;
    accept();
}

void ClientDirectory::showDetails()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_clients)))
        return;
    ClientCard card(m_dm, this);
    card.exec();
}

// The button's caption is itself the search mode, with no separate variable behind it. Switching
// does not search again: the new mode counts from the next change of the text.
void ClientDirectory::cycleSwitch()
{
    m_switch->setText(ClientSearch::nextCaption(m_switch->text()));
    m_state.clientSearchLabel = m_switch->text();
}

void ClientDirectory::toggleFilter()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_clients)))
        return;
    m_filterOwn = !m_filterOwn;
    if (m_filterOwn) {
        m_filter->setText(QStringLiteral("Вкл."));
        m_state.clientSearchText = m_search->text();
        m_state.clientSearchOn = true;
    } else {
        m_filter->setText(QStringLiteral("Выкл."));
        // Only the shared state is cleared; the search box keeps its text.
        m_state.clientSearchText.clear();
        m_state.clientSearchOn = false;
    }
    // The state has to be complete before the filter is applied, because applyFilter() is given
    // only the view's name and takes the search from that state.
    m_state.clientSearchLabel = m_switch->text();
    (void)applyClientFilter(); // a failure has been shown; the clients re-read either way
    ui::succeeded(this, m_clients->refresh());
}

// The text is stored before any check, so it is remembered even while the view is closed. The
// pending edit is posted before the filter or the search can leave its row.
void ClientDirectory::search(const QString &text)
{
    m_state.clientSearchText = text;
    if (!m_clients || !m_clients->isActive())
        return;
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_clients)))
        return;
    // The filter of Klient_ reads the page's search text, which is this text now. A text it
    // cannot use keeps the row where it was.
    if (m_state.clientSearchOn && !applyClientFilter())
        return;
    auto moved = ClientSearch::locate(*m_clients, m_switch->text(), text);
    // This tests for failure, not for "no match": a search that finds nothing holds the value
    // false and goes on to the refresh. In code mode "12a" fails, is reported here and skips the
    // refresh.
    if (!moved) {
        ui::showError(this, moved.error());
        return;
    }
    ui::succeeded(this, m_clients->refresh());
}

// The bad-value case is recognised by comparing message texts, so the data module's wording and
// badValueMessage() must stay identical, or the user gets the message twice. The result is false
// in both cases.
bool ClientDirectory::applyClientFilter()
{
    const Status s = m_dm.applyFilter(names::view::Klient_);
    // A search text the filter cannot use the data module answers itself; anything else is
    // said here.
    if (!s && s.error() != ClientSearch::badValueMessage())
        ui::showError(this, s.error());
    return s.ok();
}

// accept(), reject() and Escape all pass through here, so leaving by "Выход" stores a changed
// record too. Settling comes before the base call, while the window is still open to parent the
// messages.
void ClientDirectory::done(int result)
{
    storeOrDropPending(m_clients, this);
    QDialog::done(result);
}

} // namespace kestrel::directories
