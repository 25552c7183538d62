/*
 * Builds the supplier tab and holds no business logic: the controls are public pointers that the
 * owning window connects to its commands, while the grids take their rows straight from the data
 * module's shared sources. The constructor reads the stored search state once, to fill the label,
 * the box and the filter button. After that the window pushes results back through two small
 * setters, one for the payment method and one for the search outcome. The only input handled here
 * is a click on the search label, which an event filter turns into a signal.
 */
#include "receiptsupplierpage.h"

#include "receiptpageparts.h"

#include "data/datamodule.h"
#include "data/filterstate.h"
#include "data/names.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace names = data::names;

ReceiptSupplierPage::ReceiptSupplierPage(data::DataModule &dm, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    // The search state belongs to the data module, not to the page, so a newly built page starts
    // with the label, text and switch position held there.
    const data::FilterState &search = dm.filterState();
    seekLabel = new QLabel(search.clientSearchLabel, this);
    seekLabel->setObjectName(QStringLiteral("LabelSeek"));
    // A `QLabel` has no clicked signal, so the page watches the label's mouse events itself in
    // `eventFilter`.
    seekLabel->installEventFilter(this);
    row->addWidget(seekLabel);
    locate = new QLineEdit(search.clientSearchText, this);
    locate->setObjectName(QStringLiteral("E_Locate"));
    row->addWidget(locate);
    notFound = new QLabel(this);
    notFound->setObjectName(QStringLiteral("LabelNotFound"));
    notFound->setStyleSheet(QStringLiteral("color: #b00000;"));
    row->addWidget(notFound);
    wordFilter =
        receiptButton(search.clientSearchOn ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."),
                      QStringLiteral("Button28"), this, QStringLiteral("Поиск по слову"));
    row->addWidget(wordFilter);
    supplierCard =
        receiptButton(QStringLiteral("&О клиенте"), QStringLiteral("ButtonKlientInfo"), this);
    row->addWidget(supplierCard);
    method = new ui::DBLookupCombo(this);
    method->setObjectName(QStringLiteral("DBLookupComboBoxMet"));
    method->setToolTip(QStringLiteral("Выбор системы оплаты счета"));
    method->setMinimumContentsLength(12);
    // The code field is the key and the name is what the operator reads. `showMethod` relies on
    // this, since it looks for the code in the item data.
    method->setListSource(dm.sourceOf(names::view::NakladMet), names::field::Met::Kod,
                          names::field::Met::Name);
    row->addWidget(method);
    newPayment =
        receiptButton(QStringLiteral("Новая оплата"), QStringLiteral("ButtonNewPay"), this);
    row->addWidget(newPayment);
    paymentList =
        receiptButton(QStringLiteral("Список оплат"), QStringLiteral("ButtonPayList"), this);
    row->addWidget(paymentList);
    row->addStretch(1);
    layout->addLayout(row);

    namespace k = names::field::Klient_;
    auto *clients = new ui::DBGrid(this);
    clients->setObjectName(QStringLiteral("DBGridKlient"));
    clients->addColumn(k::Kod, QStringLiteral("Код"), 6);
    clients->addColumn(QStringLiteral("t"), QStringLiteral("Тип"), 6);
    clients->addColumn(k::NAME, QStringLiteral("Наименование"), 40);
    clients->setReadOnly(true);
    clients->setDataSource(dm.sourceOf(names::view::Klient_));
    layout->addWidget(clients, 1);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControlKlient"));
    auto *docs = new QWidget(tabs);
    auto *docsLayout = new QVBoxLayout(docs);
    // Both grids have stretch 1 and share the height equally. Their object names differ from those
    // of the other pages, and for the documents grid the name also selects the shorter set of
    // columns.
    docsLayout->addWidget(receiptDocumentsGrid(dm, docs, QStringLiteral("DBGridDokKlient")), 1);
    docsLayout->addWidget(receiptLinesGrid(dm, docs, QStringLiteral("DBGridDetailKlient")), 1);
    tabs->addTab(docs, QStringLiteral("Накладные"));
    namespace h = names::field::History;
    payments = new ui::DBGrid(tabs);
    payments->setObjectName(QStringLiteral("DBGridHistoryKlient"));
    payments->addColumn(h::KOD_SHETA, QStringLiteral("Код счета"), 8);
    payments->addColumn(h::DATA, QStringLiteral("Дата"), 10);
    payments->addColumn(h::SUM, QStringLiteral("Сумма"), 10);
    payments->addColumn(h::PS, QStringLiteral("Содержание"), 30);
    payments->setReadOnly(true);
    // These are the payments from the view `HistoryKlient_`. The window decides whether a document
    // has payments from another view, `History`.
    payments->setDataSource(dm.sourceOf(names::view::HistoryKlient_));
    tabs->addTab(payments, QStringLiteral("Список оплат клиенту"));
    layout->addWidget(tabs, 2);
}

// Takes the first item whose data equals the code and stops there. Without a match `shown` stays
// -1, which clears the selection instead of leaving the previous document's method on display.
// Setting the index from code does not emit `activated`, so showing a method is not mistaken for
// choosing one.
void ReceiptSupplierPage::showMethod(qint64 code)
{
    int shown = -1;
    for (int i = 0; i < method->count() && shown < 0; ++i) {
        if (method->itemData(i).toLongLong() == code)
            shown = i;
    }
    method->setCurrentIndex(shown);
}

void ReceiptSupplierPage::showFound(bool found)
{
    // Said beside the box rather than in a message: the search runs at every key typed.
    notFound->setText(found ? QString() : QStringLiteral("не найден"));
}

// The release of any mouse button over the label counts as a click, and returning true ends its
// handling there. Other events go on to the base class.
bool ReceiptSupplierPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == seekLabel) {
        Q_EMIT seekLabelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrel::stock
