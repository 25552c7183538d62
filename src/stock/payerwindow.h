#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace kestrel::stock {

/// The payer window of a supplier payment (`TFPlatPrihod`): date, sum and text of a new
/// payment. It writes nothing; the receipt window stores the payment once it closes with a sum.
class PayerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PayerWindow(QWidget *parent = nullptr);

    QDate date() const;
    double sum() const;
    QString text() const;

private:
    void accepting();

    QDateEdit *m_date;
    QLineEdit *m_sum;
    QLineEdit *m_text;
};

} // namespace kestrel::stock
