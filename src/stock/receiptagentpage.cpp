/*
 * Builds a page of command buttons, two period filters and read-only lists, with the lists bound
 * to views that the data module shares with its other users. The command buttons are public and
 * get no handler here; the page acts by itself only through its filters. A tick or a new date runs
 * the handler made in addFilter, which hands the period to the view, switches the view's filter
 * and emits filtered() on success. freeFrom, freeTo and clearFilters work on the same boxes, so
 * the controls are the only place where the page keeps the period.
 */
#include "receiptagentpage.h"

#include "receiptpageparts.h"
#include "stock/rules/periodfilter.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/datebox.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace names = data::names;

// Rows are added from top to bottom, and the grids below the principal's row share the spare
// height. The widgets and layouts end up under this page in Qt's ownership, so the raw pointers
// need no delete.
ReceiptAgentPage::ReceiptAgentPage(data::DataModule &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    // These four print the commission's papers once their forms exist; nothing is attached.
    for (const auto &[text, name] : QList<QPair<QString, QString>>{
             {QStringLiteral("Счет-фактура"), QStringLiteral("ButtonAgentSF")},
             {QStringLiteral("Накладная"), QStringLiteral("ButtonAgentNaklad")},
             {QStringLiteral("ОТЧЕТ  АГЕНТА"), QStringLiteral("ButtonAgentReport")},
             {QStringLiteral("ПОРУЧЕНИЕ"), QStringLiteral("ButtonAgentPoruch")}})
        row->addWidget(pendingButton(receiptButton(text, name, this)));
    row->addStretch(1);
    layout->addLayout(row);
    auto *commissionRow = new QHBoxLayout;
    addCommission =
        receiptButton(QStringLiteral("Добавить"), QStringLiteral("ButtonAddPoruch"), this);
    commissionRow->addWidget(addCommission);
    agent = receiptButton(QStringLiteral("Агент"), QStringLiteral("ButtonAgent"), this);
    commissionRow->addWidget(agent);
    deleteCommission =
        receiptButton(QStringLiteral("Удалить"), QStringLiteral("ButtonDelPoruch"), this);
    commissionRow->addWidget(deleteCommission);
    addDocument =
        receiptButton(QStringLiteral("Добавить"), QStringLiteral("ButtonAddDokPoruch"), this);
    commissionRow->addWidget(addDocument);
    removeDocument =
        receiptButton(QStringLiteral("Удалить"), QStringLiteral("ButtonDelDokPoruch"), this);
    commissionRow->addWidget(removeDocument);
    addAll =
        receiptButton(QStringLiteral("Добавить все"), QStringLiteral("ButtonAddAllPoruch"), this);
    commissionRow->addWidget(addAll);
    removeAll =
        receiptButton(QStringLiteral("Удалить все"), QStringLiteral("ButtonDelAllPoruch"), this);
    commissionRow->addWidget(removeAll);
    commissionRow->addStretch(1);
    layout->addLayout(commissionRow);
    // Each list has its own period filter: the commissions and the documents to choose from.
    auto *filters = new QHBoxLayout;
    // The call fills the three members through their addresses, and freeFrom, freeTo and
    // clearFilters use those members without a null test. The short name goes into the object
    // names: "Poruch" gives CheckBoxFilterPoruch, DateTimePickerPoruch1 and DateTimePickerPoruch2.
    addFilter(filters, QStringLiteral("Poruch"), names::view::PorucDok, &m_commissionFilter,
              &m_commissionFrom, &m_commissionTo);
    filters->addSpacing(24);
    addFilter(filters, QStringLiteral("Free"), names::view::DokFree, &m_freeFilter, &m_freeFrom,
              &m_freeTo);
    filters->addStretch(1);
    layout->addLayout(filters);

    // The principal: the firm the agent works for. Its navigator chooses whose commissions
    // the list shows and whom "Добавить" makes a commission for.
    auto *principalRow = new QHBoxLayout;
    auto *principalCaption = new QLabel(QStringLiteral("Принципал"), this);
    principalCaption->setObjectName(QStringLiteral("LabelRekvizFree"));
    principalRow->addWidget(principalCaption);
    auto *principals = new ui::DBGrid(this);
    principals->setObjectName(QStringLiteral("DBGridRekvizFree"));
    principals->addColumn(names::field::REKVIZ::KOD, QStringLiteral("Код"), 6);
    principals->addColumn(names::field::REKVIZ::NAME, QStringLiteral("Принципал"), 40);
    principals->addColumn(names::field::REKVIZ::INN, QStringLiteral("ИНН"), 12);
    principals->setReadOnly(true);
    // Grid and navigator take the same source, so a step in the navigator moves the row that the
    // grid shows as current.
    principals->setDataSource(dm.sourceOf(names::view::RekvizFree));
    // The height is capped so that a long list of principals leaves the room to the commissions
    // and documents, which stretch.
    principals->setMaximumHeight(110);
    principalRow->addWidget(principals, 1);
    auto *principalNavigator = new ui::DBNavigator(this);
    principalNavigator->setObjectName(QStringLiteral("DBNavigatorRekvizFree"));
    // The navigator can move and refresh; it offers no insert, delete, edit or post.
    principalNavigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                          ui::DBNavigator::Next | ui::DBNavigator::Last |
                                          ui::DBNavigator::Refresh);
    principalNavigator->setDataSource(dm.sourceOf(names::view::RekvizFree));
    principalRow->addWidget(principalNavigator, 0, Qt::AlignTop);
    layout->addLayout(principalRow);

    namespace p = names::field::PorucDok;
    auto *commissions = new ui::DBGrid(this);
    commissions->setObjectName(QStringLiteral("DBGridPorucDok"));
    commissions->addColumn(p::Kod, QStringLiteral("Код"), 6);
    commissions->addColumn(p::Data, QStringLiteral("Дата"), 10);
    commissions->addColumn(p::KodPoruch, QStringLiteral("Код поручения"), 12);
    commissions->addColumn(p::SumSkid, QStringLiteral("Сумма"), 12);
    commissions->addColumn(p::Kod_Klienta, QStringLiteral("Код агента"), 10);
    commissions->setReadOnly(true);
    commissions->setDataSource(dm.sourceOf(names::view::PorucDok));
    layout->addWidget(commissions, 1);
    namespace d = names::field::Dok;
    auto *lists = new QHBoxLayout;
    // Both document lists have the same columns and differ only in object name and view. Equal
    // stretch gives each half of the width, the free documents on the left.
    for (const auto &[name, source] : QList<QPair<QString, QString>>{
             {QStringLiteral("DBGridDokFree"), names::view::DokFree},
             {QStringLiteral("DBGridDokPoruc"), names::view::DokPoruc}}) {
        auto *g = new ui::DBGrid(this);
        g->setObjectName(name);
        g->addColumn(d::Kod, QStringLiteral("Код"), 6);
        g->addColumn(d::Data, QStringLiteral("Дата"), 10);
        g->addColumn(d::N_nakladnoi, QStringLiteral("№ документа"), 12);
        g->addColumn(d::SUM_Sertifikat, QStringLiteral("Сумма закупки"), 14);
        g->addColumn(d::KodPoruch, QStringLiteral("Поручение"), 10);
        g->setReadOnly(true);
        g->setDataSource(dm.sourceOf(source));
        lists->addWidget(g, 1);
    }
    layout->addLayout(lists, 1);
}

// Makes one filter: an unticked box and a period from 1 January of the current year to today. The
// controls are returned through box, from and to, and one handler serves all three of them.
void ReceiptAgentPage::addFilter(QHBoxLayout *row, const QString &name, const QString &view,
                                 QCheckBox **box, QDateEdit **from, QDateEdit **to)
{
    *box = new QCheckBox(QStringLiteral("Фильтр"), this);
    (*box)->setObjectName(QStringLiteral("CheckBoxFilter") + name);
    *from = new ui::DateBox(QDate(QDate::currentDate().year(), 1, 1), this);
    (*from)->setObjectName(QStringLiteral("DateTimePicker") + name + u'1');
    *to = new ui::DateBox(QDate::currentDate(), this);
    (*to)->setObjectName(QStringLiteral("DateTimePicker") + name + u'2');
    row->addWidget(*box);
    for (QDateEdit *d : {*from, *to}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        row->addWidget(d);
    }
    // The handler runs long after this call has ended, so it captures the widgets themselves
    // rather than the addresses they were returned through.
    QCheckBox *b = *box;
    QDateEdit *f = *from;
    QDateEdit *t = *to;
    const auto apply = [this, view, b, f, t] {
        engine::Table *v = m_dm.table(view);
        if (!v)
            return;
        // The period is handed over before the filter is switched, so the filter comes on with the
        // dates now shown.
        setDatePeriod(*v, f->date(), t->date());
        // With the box off and the view unfiltered there is nothing to undo, so a date changed
        // then ends here without a signal. With the box on, each new date goes on to
        // setFiltered(true) again, even if the view is filtered already, so that the list follows
        // the new period.
        if (!b->isChecked() && !v->isFiltered())
            return;
        // The signal is sent only after a successful switch, so a listener can take it that the
        // view has really been filtered or unfiltered.
        if (ui::succeeded(window(), v->setFiltered(b->isChecked())))
            Q_EMIT filtered();
    };
    // The connections come after the starting dates are set, so building the page neither touches
    // the view nor emits filtered().
    connect(b, &QCheckBox::toggled, this, apply);
    connect(f, &QDateEdit::dateChanged, this, apply);
    connect(t, &QDateEdit::dateChanged, this, apply);
}

// The answer comes from the controls and not from the state of the view. With the box off the date
// is a default QDate, so a caller must test isValid() before using it as a bound.
QDate ReceiptAgentPage::freeFrom() const
{
    return m_freeFilter->isChecked() ? m_freeFrom->date() : QDate();
}

QDate ReceiptAgentPage::freeTo() const
{
    return m_freeFilter->isChecked() ? m_freeTo->date() : QDate();
}

// Unticking goes through the same handler as a click: toggled comes only if the state changes, so
// a box that is already off does nothing, and each ticked one switches its view's filter off and
// can emit filtered() once.
void ReceiptAgentPage::clearFilters()
{
    for (QCheckBox *filter : {m_commissionFilter, m_freeFilter})
        filter->setChecked(false);
}

} // namespace kestrel::stock
