// The payer window of a supplier payment, established name TFPlatPrihod.
#include "payerwindow.h"

#include "ui/messages.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kestrel::stock {

// Builds the form with today's date preset and both text boxes empty. OK is wired to `accepting`
// and not straight to accept, so a sum that cannot be read keeps the window open; Cancel closes
// without that check.
PayerWindow::PayerWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFPlatPrihod"));
    setWindowTitle(QStringLiteral("Плательщик по приходу"));
    auto *form = new QFormLayout(this);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("DBDateEdit1"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("Дата"), m_date);
    m_sum = new QLineEdit(this);
    m_sum->setObjectName(QStringLiteral("DBEditSum"));
    form->addRow(QStringLiteral("Сумма"), m_sum);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("DBEditPS"));
    form->addRow(QStringLiteral("Содержание"), m_text);
    auto *box = new QDialogButtonBox(this);
    auto *ok = box->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    auto *cancel = box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok, &QPushButton::clicked, this, &PayerWindow::accepting);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    form->addRow(box);
}

QDate PayerWindow::date() const
{
    return m_date->date();
}

double PayerWindow::sum() const
{
    return QString(m_sum->text()).replace(u',', u'.').trimmed().toDouble();
}

QString PayerWindow::text() const
{
    return m_text->text();
}

void PayerWindow::accepting()
{
    bool ok = false;
    QString(m_sum->text()).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok) {
        ui::showError(this, QStringLiteral("'%1' - неправильная сумма").arg(m_sum->text()));
        return;
    }
    accept();
}

} // namespace kestrel::stock
