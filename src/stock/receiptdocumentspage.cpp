/*
 * Lays out the document commands in two rows above a grid of documents and a grid of their lines.
 * The buttons are public and have no handlers here; the one reaction of the page itself is the
 * caption of the warehouse box, which follows its tick. The grids come from shared builders and,
 * like the creation date label, read their data through the data module, so this page holds no
 * document state of its own.
 */
#include "receiptdocumentspage.h"

#include "receiptpageparts.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

ReceiptDocumentsPage::ReceiptDocumentsPage(data::DataModule &dm, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    number = receiptButton(QStringLiteral("№"), QStringLiteral("ButtonNumber"), this,
                           QStringLiteral("Смена № прихода"));
    row->addWidget(number);
    date = receiptButton(QStringLiteral("Дата"), QStringLiteral("ButtonDate"), this,
                         QStringLiteral("Смена даты прихода"));
    row->addWidget(date);
    createDate = receiptButton(QStringLiteral("Создан"), QStringLiteral("ButtonCreateDate"), this,
                               QStringLiteral("Смена даты создания"));
    row->addWidget(createDate);
    // The day the document was entered, beside the button that changes it.
    auto *created = new ui::DBLabel(this);
    created->setObjectName(QStringLiteral("DBTextCreateDate"));
    // The label is bound to the Dok view, so it follows the current document and needs no refresh
    // from the buttons.
    created->setDataSource(dm.sourceOf(data::names::view::Dok));
    created->setField(data::names::field::Dok::CreateDate);
    // The minimum width holds the label's place in the row while the field has no date to show.
    created->setMinimumWidth(70);
    row->addWidget(created);
    newDocument = receiptButton(QStringLiteral("+"), QStringLiteral("ButtonNewDok"), this,
                                QStringLiteral("Новый документ"));
    row->addWidget(newDocument);
    deleteDocument = receiptButton(QStringLiteral("-"), QStringLiteral("ButtonDelDok"), this,
                                   QStringLiteral("Удалить документ"));
    row->addWidget(deleteDocument);
    note = receiptButton(QStringLiteral("PS/Заказ"), QStringLiteral("ButtonPS"), this);
    row->addWidget(note);
    book = receiptButton(QStringLiteral("Журнал прихода"), QStringLiteral("ButtonBook"), this,
                         QStringLiteral("Расчеты с поставщиками"));
    row->addWidget(book);
    row->addStretch(1);
    // From here the page's layout owns the first row, so the variable can be reused for the second
    // one.
    layout->addLayout(row);
    // The supplier's controls on a row of their own, so that the page fits a 1024-wide screen.
    row = new QHBoxLayout;
    supplierLeads = new QCheckBox(QStringLiteral("Клиент+Документ"), this);
    supplierLeads->setObjectName(QStringLiteral("CheckBoxKlientDok"));
    // Ticked from the start, so code that reads the box before the user touches it finds it on.
    supplierLeads->setChecked(true);
    row->addWidget(supplierLeads);
    changeSupplier =
        receiptButton(QStringLiteral("Смена клиента"), QStringLiteral("ButtonChangeKlient"), this);
    row->addWidget(changeSupplier);
    oneWarehouse = new QCheckBox(QStringLiteral("Склад"), this);
    oneWarehouse->setObjectName(QStringLiteral("CheckBox"));
    oneWarehouse->setChecked(true);
    // The caption is singular when ticked and plural when not. The handler is connected after the
    // first setChecked, so it does not run for it; the caption given at construction must
    // therefore already suit the ticked state.
    connect(oneWarehouse, &QCheckBox::toggled, this, [this](bool on) {
        oneWarehouse->setText(on ? QStringLiteral("Склад") : QStringLiteral("Склады"));
    });
    row->addWidget(oneWarehouse);
    row->addStretch(1);
    layout->addLayout(row);
    // Equal stretch shares the height between the documents above and their lines below. The lines
    // grid has its own object name, different from that of the grid on the contents page, so the
    // two can be told apart by name.
    layout->addWidget(receiptDocumentsGrid(dm, this, QStringLiteral("DBGridDok")), 1);
    layout->addWidget(receiptLinesGrid(dm, this, QStringLiteral("DBGridDetailDok")), 1);
}

} // namespace kestrel::stock
