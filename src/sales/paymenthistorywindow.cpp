/*
 * Shows the payments of one document in a read-only grid, with the payer of the current row above
 * it. Grid and navigator share one data source, and its row changes drive a single method that
 * refreshes the payer labels and the state of the buttons. The two actions work on the current row
 * of the same table: one opens a modal payment window and re-reads the list, the other checks
 * ownership, asks and deletes. Both end by running the refresh method again, so labels and buttons
 * match the row that is then current.
 */
#include "paymenthistorywindow.h"

#include "sales/paymentwindow.h"
#include "sales/rules/paymentledger.h"
#include "sales/rules/paymentreferences.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::sales {

// The two payment books share the layout of HistoryP.
namespace field = data::names::field;

// Members are initialised in the order they are declared, so `m_book` already holds the book when
// `m_payments` asks for its table; that line has to read `m_book`, since `book` has been moved
// from. The data module is kept by reference and has to outlive the window.
PaymentHistoryWindow::PaymentHistoryWindow(data::DataModule &dm, PaymentBook book, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_book(std::move(book))
    , m_payments(dm.table(m_book.payments))
    , m_grid(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
    , m_payerName(new QLabel(this))
    , m_payerKod(new QLabel(this))
    , m_payerType(new QLabel(this))
    , m_details(new QPushButton(QStringLiteral("Подробнее"), this))
    , m_remove(new QPushButton(QStringLiteral("Удалить"), this))
{
    const bool receipts = m_book.isReceipts();
    setObjectName(receipts ? QStringLiteral("TFHistory") : QStringLiteral("TAllPlat"));
    setWindowTitle(receipts ? QStringLiteral("История платежа прихода")
                            : QStringLiteral("История платежа"));
    engine::DataSource *ds = dm.sourceOf(m_book.payments);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->addColumn(QStringLiteral("KOD_SHETA"), QStringLiteral("Код счета"), 8);
    m_grid->addColumn(QStringLiteral("DATA"), QStringLiteral("Дата"), 10);
    m_grid->addColumn(QStringLiteral("SUM"), QStringLiteral("Сумма"), 12);
    m_grid->addColumn(QStringLiteral("PS"), QStringLiteral("Содержание"), 30);
    // The two books spell the operator field differently; the other columns have the same names in
    // both.
    m_grid->addColumn(receipts ? QStringLiteral("User") : QStringLiteral("user"),
                      QStringLiteral("Оператор"), 12);
    m_grid->setReadOnly(true);
    m_grid->setDataSource(ds);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                   ui::DBNavigator::Next | ui::DBNavigator::Last |
                                   ui::DBNavigator::Refresh);
    m_navigator->setDataSource(ds);
    m_payerName->setObjectName(QStringLiteral("DBText1"));
    m_payerKod->setObjectName(QStringLiteral("DBText2"));
    m_payerType->setObjectName(QStringLiteral("DBText3"));
    m_details->setObjectName(QStringLiteral("Button1"));
    m_remove->setObjectName(QStringLiteral("Button2"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere in the dialog could
    // click one of them, the delete button included.
    for (QPushButton *b : {m_details, m_remove, exit})
        b->setAutoDefault(false);

    auto *payer = new QGridLayout;
    payer->addWidget(new QLabel(QStringLiteral("Плательщик"), this), 0, 0);
    payer->addWidget(m_payerName, 0, 1);
    payer->addWidget(m_payerKod, 0, 2);
    payer->addWidget(m_payerType, 0, 3);
    payer->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addStretch(1);
    buttons->addWidget(m_details);
    buttons->addWidget(m_remove);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(payer);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_details, &QPushButton::clicked, this, &PaymentHistoryWindow::showDetails);
    connect(m_remove, &QPushButton::clicked, this, &PaymentHistoryWindow::removeCurrent);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &ui::DBGrid::rowActivated, this, &PaymentHistoryWindow::showDetails);
    if (ds)
        connect(ds, &engine::DataSource::rowChanged, this, &PaymentHistoryWindow::followRow);
    // The signal tells of later changes only, so the first row is shown by hand; without a data
    // source this is the only refresh at opening.
    followRow();
    resize(620, 380);
}

void PaymentHistoryWindow::followRow()
{
    const bool any = m_payments && m_payments->isActive() && !m_payments->isEmpty();
    m_details->setEnabled(any);
    m_remove->setEnabled(any);
    // Cleared before any return, so the payer of an earlier row does not stay beside another
    // payment.
    m_payerName->clear();
    m_payerKod->clear();
    m_payerType->clear();
    if (!any)
        return;
    const qint64 payer = m_payments->fieldByName(field::HistoryP::KOD_PLAT).asInteger();
    m_payerKod->setText(QString::number(payer));
    // The payer's code is already on screen here. Without this connection, or when the look-up
    // gives nothing, the name and type stay blank and no message appears.
    auto vado = engine::Session::instance().connection(QStringLiteral("Vado"));
    if (!vado)
        return;
    if (auto caption = PaymentReferences(**vado).payer(payer)) {
        m_payerName->setText(caption->name);
        m_payerType->setText(caption->type);
    }
}

void PaymentHistoryWindow::showDetails()
{
    // The button is off for an empty list, but a row activation or a direct call does not pass
    // through it, so the state is checked again.
    if (!m_payments || !m_payments->isActive() || m_payments->isEmpty())
        return;
    // Reads the payment by its key instead of taking the fields of the grid row; if that fails,
    // the error is shown and no window opens.
    auto draft = PaymentWindow::storedDraft(
        m_book, m_payments->fieldByName(field::HistoryP::KOD).asInteger());
    if (!ui::succeeded(this, Status::from(draft)))
        return;
    PaymentWindow window(m_dm, m_book, *draft, this);
    window.exec();
    // A failed re-read is shown; the list keeps the rows it had and follows its current one.
    (void)ui::succeeded(this, m_payments->refresh());
    followRow();
}

void PaymentHistoryWindow::removeCurrent()
{
    if (!m_payments || !m_payments->isActive() || m_payments->isEmpty())
        return;
    auto working = engine::Session::instance().connection(QStringLiteral("Vespera"));
    if (!ui::succeeded(this, Status::from(working)))
        return;
    const qint64 kod = m_payments->fieldByName(field::HistoryP::KOD).asInteger();
    auto mine =
        PaymentLedger(**working, m_book).mayDelete(kod, m_dm.workSession().userKod().toLongLong());
    // Two outcomes stop the delete: a check that could not be made shows its error here, while one
    // that answered false gets the not-yours message below. Both come before the question, so
    // nobody confirms a delete that would then be turned down.
    if (!ui::succeeded(this, Status::from(mine)))
        return;
    if (!*mine) {
        ui::showError(this, PaymentLedger::notYoursMessage());
        return;
    }
    if (!ui::confirm(this, QStringLiteral("Удалить оплату?")))
        return;
    // The data module's delete rule deletes, recomputes the paid sum and tells what it deleted
    // once that is stored.
    // A refused delete is shown and leaves the payment where it was.
    (void)ui::succeeded(this, m_payments->remove());
    // Runs after a refused delete too; once the last payment is gone, it blanks the payer and
    // disables both buttons.
    followRow();
}

} // namespace kestrel::sales
