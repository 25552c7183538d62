/*
 * Builds a page of two read-only grids, one above the other, under a row with the dates of a
 * period. The constructor does all the work: it lays out the widgets, names them and notes for
 * each grid the view it is to show. No data is opened here; gridSources() hands out the pairs of
 * grid and view name for binding.
 */
#include "agentcommissionpage.h"

#include "pagewidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrel::sales {

using pagewidgets::addColumns;
using pagewidgets::picker;

AgentCommissionPage::AgentCommissionPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Период с"), this));
    // Both pickers start on today, so the period opens as a single day; the tags 1 and 2 tell its
    // start from its end.
    period->addWidget(picker(QStringLiteral("DateTimePickerAgent1"), 1, this));
    period->addWidget(new QLabel(QStringLiteral("по"), this));
    period->addWidget(picker(QStringLiteral("DateTimePickerAgent2"), 2, this));
    period->addStretch(1);
    layout->addLayout(period);
    auto *orders = new ui::DBGrid(this);
    orders->setObjectName(QStringLiteral("DBGridPoruch"));
    addColumns(orders, {{"Kod", "Код"},
                        {"Data", "Дата"},
                        {"N_nakladnoi", "Код поручения"},
                        {"SumSkid", "Сумма"},
                        {"Kod_Klienta", "Код агента"}});
    orders->setReadOnly(true);
    // The key is a plain pointer; it stays valid because the grid is a child of the page that
    // holds the map.
    m_gridSources.insert(orders, QStringLiteral("DSPoruch"));
    // Both grids get stretch 1 and so share equally the height left under the period row.
    layout->addWidget(orders, 1);
    auto *invoices = new ui::DBGrid(this);
    invoices->setObjectName(QStringLiteral("DBGridNaklad_Poruch"));
    addColumns(invoices, {{"Kod", "Код"},
                          {"Data", "Дата"},
                          {"N_nakladnoi", "№ накладной"},
                          {"KodPoruch", "Код поручения"},
                          {"N_Zakaz", "№ заказа"},
                          {"SUM_Pokupki", "Сумма закупки"},
                          {"SumSkid", "Сумма"},
                          {"Dohod", "Доход"},
                          {"NDS10", "НДС 10%"},
                          {"NDS20", "НДС 20%"},
                          {"Met", "Оплата"},
                          {"Legal", "Юр. лицо"}});
    invoices->setReadOnly(true);
    m_gridSources.insert(invoices, QStringLiteral("DSNaklad_Poruch"));
    layout->addWidget(invoices, 1);
}

} // namespace kestrel::sales
