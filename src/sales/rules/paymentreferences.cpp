/*
 * Reads short reference lists and a single client's caption from the reference store over a
 * borrowed connection. The two list methods build a two-column query and hand it to choices, which
 * turns the rows into code and name pairs, while payer runs its own joined query. Nothing is
 * cached, so each call reads the store again, and a failed select is passed on with its error.
 */
#include "paymentreferences.h"

#include "data/names.h"
#include "engine/connection.h"

namespace kestrel::sales {

namespace field = data::names::field;

PaymentReferences::PaymentReferences(engine::Connection &reference)
    : m_conn(reference)
{}

// The values are taken by position, so sql must select the code first and the name second. An
// empty table gives an empty list, not a failure.
Result<QList<ReferenceChoice>> PaymentReferences::choices(const QString &sql)
{
    auto rows = m_conn.select(sql);
    if (!rows)
        return Result<QList<ReferenceChoice>>::failure(rows.error());
    QList<ReferenceChoice> out;
    out.reserve(rows->size());
    for (const QVariantList &r : *rows)
        out.append({r.value(0).toLongLong(), r.value(1).toString()});
    return out;
}

Result<QList<ReferenceChoice>> PaymentReferences::methods()
{
    return choices(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"Met\" ORDER BY \"%1\"")
                       .arg(field::Met::Kod, field::Met::Name));
}

Result<QList<ReferenceChoice>> PaymentReferences::firms()
{
    return choices(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"REKVIZ\" ORDER BY \"%1\"")
                       .arg(field::REKVIZ::KOD, field::REKVIZ::NAME));
}

Result<PayerCaption> PaymentReferences::payer(qint64 kod)
{
    // A client without a type (or of a type since deleted) still shows its name.
    auto rows = m_conn.select(QStringLiteral("SELECT k.\"%1\", t.\"%2\" FROM \"Klient_\" k "
                                             "LEFT JOIN \"S_Tip\" t ON t.\"%3\" = k.\"%4\" "
                                             "WHERE k.\"%5\" = ?")
                                  .arg(field::Klient_::NAME, field::S_Tip::Name_Smoll,
                                       field::S_Tip::Kod, field::Klient_::Tip, field::Klient_::Kod),
                              {double(kod)});
    if (!rows)
        return Result<PayerCaption>::failure(rows.error());
    if (rows->isEmpty())
        return PayerCaption();
    // When the join matched no type, its NULL becomes an empty text here.
    return PayerCaption{rows->first().value(0).toString(), rows->first().value(1).toString()};
}

} // namespace kestrel::sales
