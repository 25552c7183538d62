/*
 * Shows the current `REKVIZ` row as a form whose editors are bound to the shared view, and opens
 * the seller's other editors from it. A pending edit is posted before another editor opens or a
 * choice is made. After the navigator's post, a choice or closing, ensureNumbering() sees to the
 * seller's numbering row and re-reads the open views that show such rows. All ways of closing meet
 * in done().
 */
#include "sellerdirectory.h"

#include "accounttextwindow.h"
#include "clientdirectory.h"
#include "sellernumbering.h"
#include "sellerpicturewindow.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "stock/stockapi.h"
#include "ui/dbedit.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::directories {

SellerDirectory::SellerDirectory(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_navigator(new ui::DBNavigator(this))
{
    setObjectName(QStringLiteral("FRekvizit"));
    setWindowTitle(QStringLiteral("Справочник фирм продавцов"));
    engine::DataSource *ds = dm.sourceOf(names::view::REKVIZ);

    auto *grid = new QGridLayout;
    // The lambda below captures this by reference, so each `++row` between the calls moves the
    // editors that follow to the next line.
    int row = 0;
    // A field alone on its row takes the whole width, so long requisites read in full.
    auto edit = [&](const QString &caption, const QString &field, int column, bool readOnly = false,
                    int span = 1) {
        auto *e = new ui::DBEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + field);
        e->setDataSource(ds);
        e->setField(field);
        if (readOnly) {
            e->link()->setReadOnly(true);
            e->setReadOnly(true);
        }
        // One form column takes two grid cells, the label and then the editor: column 0 uses cells
        // 0 and 1, column 1 uses cells 2 and 3.
        grid->addWidget(new QLabel(caption, this), row, column * 2, Qt::AlignRight);
        grid->addWidget(e, row, column * 2 + 1, 1, span);
        return e;
    };
    // A wide editor starts in cell 1 and covers cells 1 to 3, ending level with the editors of
    // column 1. Nothing else may be placed in column 1 of such a row.
    const int wide = 3;
    edit(QStringLiteral("Наименование фирмы:"), names::field::REKVIZ::NAME, 0)
        ->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    edit(QStringLiteral("Код фирмы:"), names::field::REKVIZ::KOD, 1, true)->setMaximumWidth(80);
    ++row;
    edit(QStringLiteral("Почтовый адрес:"), names::field::REKVIZ::ADRES, 0, false, wide);
    ++row;
    edit(QStringLiteral("Телефоны:"), names::field::REKVIZ::FHONE, 0);
    edit(QStringLiteral("Факс:"), names::field::REKVIZ::FAKS, 1);
    ++row;
    edit(QStringLiteral("Расчётный счёт:"), names::field::REKVIZ::RS, 0, false, wide);
    ++row;
    edit(QStringLiteral("Банк:"), names::field::REKVIZ::BANK, 0, false, wide);
    ++row;
    edit(QStringLiteral("БИК:"), names::field::REKVIZ::BIK, 0);
    edit(QStringLiteral("К/С:"), names::field::REKVIZ::KS, 1);
    ++row;
    edit(QStringLiteral("ИНН:"), names::field::REKVIZ::INN, 0);
    edit(QStringLiteral("ИНН БАНКА:"), names::field::REKVIZ::INN_BANK, 1);
    ++row;
    edit(QStringLiteral("ОКОНХ:"), names::field::REKVIZ::OKONX, 0);
    edit(QStringLiteral("ОКПО:"), names::field::REKVIZ::OKPO, 1);
    ++row;
    edit(QStringLiteral("Коммерческий директор:"), names::field::REKVIZ::BOSS, 0, false, wide);
    ++row;
    edit(QStringLiteral("Гл. бухгалтер:"), names::field::REKVIZ::BUX, 0, false, wide);
    ++row;
    edit(QStringLiteral("КПП:"), names::field::REKVIZ::KPP, 0);
    edit(QStringLiteral("E-mail:"), names::field::REKVIZ::Email, 1);

    auto *guarantee = new QPushButton(QStringLiteral("Гарантийный талон"), this);
    guarantee->setObjectName(QStringLiteral("ButtonGarant"));
    auto *picture = new QPushButton(QStringLiteral("Картинка в отчёты"), this);
    picture->setObjectName(QStringLiteral("ButtonPict"));
    auto *text = new QPushButton(QStringLiteral("Текст в СЧЁТ"), this);
    text->setObjectName(QStringLiteral("ButtonPrice"));
    auto *choice = new QPushButton(QStringLiteral("ВЫБОР"), this);
    choice->setObjectName(QStringLiteral("ButtonChoice"));
    for (QPushButton *b : {guarantee, picture, text, choice})
        b->setAutoDefault(false);
    auto *right = new QVBoxLayout;
    right->addWidget(guarantee);
    right->addWidget(picture);
    right->addSpacing(40);
    right->addWidget(text);
    right->addStretch(1);

    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    // Taking Delete out of the full set leaves the other buttons as the navigator defines them.
    m_navigator->setVisibleButtons(ui::DBNavigator::AllButtons &
                                   ~ui::DBNavigator::Buttons(ui::DBNavigator::Delete));
    m_navigator->setDataSource(ds);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addStretch(1);
    bottom->addWidget(choice);

    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(choice, &QPushButton::clicked, this, &SellerDirectory::choose);
    connect(guarantee, &QPushButton::clicked, this, &SellerDirectory::openGuarantee);
    connect(picture, &QPushButton::clicked, this, &SellerDirectory::openPicture);
    connect(text, &QPushButton::clicked, this, &SellerDirectory::openAccountText);
    // Covers sellers stored with the navigator while the window stays open. If the row is still
    // being edited when the signal arrives, ensureNumbering() returns without doing anything.
    connect(m_navigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Post)
            ensureNumbering();
    });
    // Widens the layout's own size to at least 760 and leaves its height alone: a hint of 640x420
    // becomes 760x420, one of 900x420 stays.
    setFixedSize(sizeHint().expandedTo(QSize(760, 0)));
}

// Works only on a row at rest, because a seller still being inserted may not have its code yet.
// Several paths call this for the same seller, choose() and then done() among them; that is fine,
// since a row is added only when it is missing.
void SellerDirectory::ensureNumbering()
{
    engine::Table *sellers = m_dm.table(names::view::REKVIZ);
    if (!sellers || sellers->isEmpty() || sellers->state() != engine::Table::State::Browse)
        return;
    const qint64 kod = sellers->fieldByName(names::field::REKVIZ::KOD).asInteger();
    // The database name comes from the seller view, so the numbering row goes to the database the
    // seller is read from.
    if (Status s = SellerNumbering::ensureRow(sellers->databaseName(), kod); !s) {
        ui::showError(this, s.error());
        return;
    }
    // The row is added by database name and not through these views, so the open ones are re-read
    // to show it. This happens even when no row had to be added; absent or closed views are passed
    // over.
    for (const QString &view : {names::view::TableSys, names::view::system}) {
        if (engine::Table *t = m_dm.table(view); t && t->isActive())
            ui::succeeded(this, t->refresh());
    }
}

// A refused post keeps the window open with the choice flag unset, so an opener cannot take an
// unstored seller as chosen. On success accept() enters done(), which repeats the settling and
// numbering steps on a row already stored.
void SellerDirectory::choose()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_dm.table(names::view::REKVIZ))))
        return;
    ensureNumbering();
    m_chosen = true;
    accept();
}

// The seller is posted first; if that fails, the message is shown and the template does not open.
void SellerDirectory::openGuarantee()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_dm.table(names::view::REKVIZ))))
        return;
    stock::runGuaranteeTemplate(m_dm, this);
}

void SellerDirectory::openPicture()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_dm.table(names::view::REKVIZ))))
        return;
    // The picture window never changes the current directory; kept anyway so that nothing
    // a dialog does on some platform leaks into the rest of the program.
    const QString current = QDir::currentPath();
    {
        // The inner block destroys the window before the directory is restored, so anything its
        // destructor does is covered as well.
        SellerPictureWindow window(m_dm, this);
        window.exec();
    }
    QDir::setCurrent(current);
}

void SellerDirectory::openAccountText()
{
    if (!ui::succeeded(this, ui::FieldLink::postPending(m_dm.table(names::view::REKVIZ))))
        return;
    AccountTextWindow window(m_dm, this);
    window.exec();
}

// The order matters: storeOrDropPending() first posts or cancels the edit, because
// ensureNumbering() skips a row that is not in the Browse state. A failure in either step is
// shown, and the window closes all the same.
void SellerDirectory::done(int result)
{
    engine::Table *sellers = m_dm.table(names::view::REKVIZ);
    storeOrDropPending(sellers, this);
    ensureNumbering();
    QDialog::done(result);
}

} // namespace kestrel::directories
