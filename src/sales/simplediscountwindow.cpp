/*
 * Applies one discount or markup, given as a percent or as a sum, to the current invoice. The
 * constructor builds the dialog, and the two check boxes themselves hold the choice: their
 * captions follow the ticks, and apply() reads them when the button is clicked. InvoicePricing
 * does the calculation and feeds the progress bar. The invoice views are then refreshed, and the
 * goods directory is put back on the row it had before.
 */
#include "simplediscountwindow.h"

#include "invoiceviews.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/salescontext.h"
#include "sales/rules/salesmessages.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::sales {

// TFormSkid
SimpleDiscountWindow::SimpleDiscountWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TFormSkid"));
    setWindowTitle(QStringLiteral("С К И Д К И / Н А Д Б А В К И"));
    auto *layout = new QVBoxLayout(this);
    // A small fixed window, as it was drawn: nothing in it grows with the screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *sums = new QGroupBox(this);
    sums->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(sums);
    invoiceviews::addSums(dm, form, sums, QStringLiteral("DBText"));
    layout->addWidget(sums);

    m_markup = new QCheckBox(QStringLiteral("Скидка"), this);
    m_markup->setObjectName(QStringLiteral("CheckBoxSkid"));
    // The caption names the current choice: clear means discount, ticked means markup. The signal
    // does not fire at construction, so the initial caption must match a clear box.
    connect(m_markup, &QCheckBox::toggled, this, [this](bool on) {
        m_markup->setText(on ? QStringLiteral("Наценка") : QStringLiteral("Скидка"));
    });
    layout->addWidget(m_markup);
    m_amount = new QCheckBox(QStringLiteral("В процентах"), this);
    m_amount->setObjectName(QStringLiteral("CheckBoxSum"));
    // modeChanged() first runs on a toggle, so the starting captions here and on the frame below
    // must agree with percent mode, the clear state.
    connect(m_amount, &QCheckBox::toggled, this, &SimpleDiscountWindow::modeChanged);
    layout->addWidget(m_amount);

    m_boxFrame = new QGroupBox(QStringLiteral("[%]"), this);
    m_boxFrame->setObjectName(QStringLiteral("GroupBox2"));
    auto *boxLayout = new QVBoxLayout(m_boxFrame);
    m_value = new QLineEdit(QStringLiteral("0"), m_boxFrame);
    m_value->setMinimumWidth(180);
    m_value->setObjectName(QStringLiteral("Edit1"));
    boxLayout->addWidget(m_value);
    layout->addWidget(m_boxFrame);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_apply = new QPushButton(QStringLiteral("Применить =>"), this);
    m_apply->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a QDialog are auto-default, and Enter could then press this one from another
    // widget; here Enter only moves the focus.
    m_apply->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, &SimpleDiscountWindow::apply);
    layout->addWidget(m_apply);

    auto *status = new QLabel(QStringLiteral("[Пробел]-Выбор Alt+F4-Выход"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(status);

    // Enter walks the switches to the box and the button, as the window was always used.
    for (QWidget *w : {static_cast<QWidget *>(m_markup), static_cast<QWidget *>(m_amount),
                       static_cast<QWidget *>(m_value)})
        w->installEventFilter(this);
}

void SimpleDiscountWindow::modeChanged()
{
    const bool amount = m_amount->isChecked();
    m_amount->setText(amount ? QStringLiteral("На сумму") : QStringLiteral("В процентах"));
    m_boxFrame->setTitle(amount ? QStringLiteral("[Сумма]") : QStringLiteral("[%]"));
}

bool SimpleDiscountWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_markup)
                m_amount->setFocus();
            else if (watched == m_amount)
                m_value->setFocus();
            else
                m_apply->setFocus();
            // Consuming the key keeps Enter from reaching the widget and the dialog's own
            // default-button handling. The last branch stands for the value box, the only other
            // widget filtered.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SimpleDiscountWindow::apply()
{
    const qint64 invoice = invoiceviews::currentInvoice(m_dm);
    // Zero means there is no current invoice, so nothing is read or changed.
    if (invoice == 0)
        return;
    const bool amount = m_amount->isChecked();
    const auto value = invoiceviews::number(m_value->text());
    if (!value) {
        // A blank or unreadable amount does nothing; a percent that is not a number is said.
        if (!amount)
            ui::showError(this, SalesMessages::notANumber(m_value->text()));
        return;
    }
    SimpleDiscount d;
    // With both boxes clear, 5 is a five percent discount; with both ticked, it is a markup by a
    // sum of 5.
    d.mode = amount ? SimpleDiscount::Mode::Amount : SimpleDiscount::Mode::Percent;
    d.markup = m_markup->isChecked();
    d.value = *value;

    // The goods directory is where the operator left it, whatever the refresh does to it.
    engine::Table *goods = m_dm.table(names::view::Tovar);
    // The code must be read before the refresh. A missing, closed or empty table leaves an invalid
    // QVariant, which skips the repositioning below.
    const QVariant goodsKod = goods && goods->isActive() && !goods->isEmpty()
                                  ? goods->fieldByName(names::field::Tovar::Kod).value()
                                  : QVariant();

    InvoicePricing pricing(SalesContext::of(m_dm));
    // The callback captures this window, which is fine because the pricing object is local to this
    // call. A report of 3 out of 12 fills a quarter of the bar.
    pricing.setProgress([this](int done, int all) {
        m_progress->setMaximum(all);
        m_progress->setValue(done);
    });
    const auto outcome = pricing.applySimpleDiscount(invoice, d);
    m_progress->setValue(0);
    const bool refreshed = invoiceviews::refresh(m_dm, this, invoice);
    // The table is tested again because its state may differ after the refresh. The result of
    // locate is not checked, so a vanished code raises no message.
    if (goods && goodsKod.isValid() && goods->isActive())
        goods->locate(names::field::Tovar::Kod, goodsKod);
    // The outcome is shown only after a successful refresh, though the pricing has already run by
    // then.
    if (refreshed)
        invoiceviews::showOutcome(this, outcome);
}

} // namespace kestrel::sales
