/*
 * Lays out the buttons, the warehouse number and the period controls in two lines, and turns the
 * period into a pair of dates on request. The controls are public and get no handlers here.
 * periodFrom and periodTo read them afresh at each call, so no copy of the period can fall behind
 * what is shown.
 */
#include "receiptbottombar.h"

#include "receiptpageparts.h"

#include "ui/datebox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrel::stock {

ReceiptBottomBar::ReceiptBottomBar(QWidget *parent)
    : QWidget(parent)
{
    // Both lines are put into the outer layout while still empty, which fixes their order whatever
    // is added to them later.
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *periodRow = new QHBoxLayout;
    lines->addLayout(row);
    lines->addLayout(periodRow);
    turnover = receiptButton(QStringLiteral("Обо&рот"), QStringLiteral("ButtonOborot"), this);
    row->addWidget(turnover);
    base = receiptButton(QStringLiteral("&База"), QStringLiteral("ButtonBase"), this);
    row->addWidget(base);
    trassa = receiptButton(QStringLiteral("&Склад"), QStringLiteral("ButtonTrassa"), this);
    row->addWidget(trassa);
    allWarehouses = receiptButton(QStringLiteral("&Общая"), QStringLiteral("ButtonAllSklad"), this);
    row->addWidget(allWarehouses);
    oneWarehouse =
        receiptButton(QStringLiteral("&По складу №"), QStringLiteral("ButtonOneSklad"), this);
    row->addWidget(oneWarehouse);
    warehouse = new QSpinBox(this);
    warehouse->setObjectName(QStringLiteral("SpinEditSklad"));
    warehouse->setToolTip(QStringLiteral("Код склада"));
    // A spin box starts at 0, so setting this range also moves its first value to 1.
    warehouse->setRange(1, 10);
    row->addWidget(warehouse);
    stickers = receiptButton(QStringLiteral("С&тикер"), QStringLiteral("ButtonStiker"), this);
    row->addWidget(stickers);
    row->addStretch(1);
    period = new QCheckBox(QStringLiteral("фильтр за период  с"), this);
    period->setObjectName(QStringLiteral("CheckBoxPeriod"));
    periodRow->addWidget(period);
    // The period starts as 1 January of the current year to today, but it stays without effect
    // until the box is ticked.
    from = new ui::DateBox(QDate(QDate::currentDate().year(), 1, 1), this);
    from->setObjectName(QStringLiteral("DateTimePicker1"));
    to = new ui::DateBox(QDate::currentDate(), this);
    to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {from, to}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    periodRow->addWidget(from);
    periodRow->addWidget(new QLabel(QStringLiteral("по"), this));
    periodRow->addWidget(to);
    periodRow->addStretch(1);
    // The exit is made last but joins the first line, after the stretch, and so stands at its
    // right end.
    exit = new QPushButton(QStringLiteral("ВЫХОД"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    row->addWidget(exit);
}

// Unticked, both ends are default dates that fail isValid(), whatever the date boxes show. Ticked,
// they are returned as picked, with no check that the first is not after the second.
QDate ReceiptBottomBar::periodFrom() const
{
    return period->isChecked() ? from->date() : QDate();
}

QDate ReceiptBottomBar::periodTo() const
{
    return period->isChecked() ? to->date() : QDate();
}

} // namespace kestrel::stock
