#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// One row of a reference list a payment points to: its code and its name.
struct ReferenceChoice
{
    qint64 kod = 0;
    QString name;

    bool operator==(const ReferenceChoice &) const = default;
};

/// A payer as the payment windows show it beside its code.
struct PayerCaption
{
    QString name; ///< `Klient_.NAME`
    QString type; ///< the short name of its type, `S_Tip.Name_Smoll`

    bool operator==(const PayerCaption &) const = default;
};

/// What the payment windows and the client page read from the reference store (`Vado`) about
/// a payment: its payer, the payment methods and the firms. Reads only; shows nothing.
class PaymentReferences
{
public:
    explicit PaymentReferences(engine::Connection &reference);

    /// The payment methods (`Met`), by code: "Тип оплаты" of a payment, `Met` of an invoice.
    Result<QList<ReferenceChoice>> methods();
    /// The firms a payment is booked to (`REKVIZ`), by code.
    Result<QList<ReferenceChoice>> firms();
    /// Client `kod` as a payer; both texts empty for a code no client has.
    Result<PayerCaption> payer(qint64 kod);

private:
    Result<QList<ReferenceChoice>> choices(const QString &sql);

    engine::Connection &m_conn;
};

} // namespace kestrel::sales
