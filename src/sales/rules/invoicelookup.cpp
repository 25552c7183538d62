/*
 * Runs one join with a bound lot on the working database and reduces its rows to the first invoice
 * code.
 */
#include "invoicelookup.h"

#include "engine/query.h"

namespace kestrel::sales {

Result<QVariant> InvoiceLookup::invoiceOfLot(double lot)
{
    engine::Query q(QStringLiteral("Vespera"));
    q.setSql(QStringLiteral("SELECT Rashod.Kod_Nakladnoi FROM Naklad INNER JOIN Rashod ON "
                            "Rashod.Kod_Nakladnoi = Naklad.Kod WHERE Rashod.KodPrihoda = :Stik"));
    q.setParam(QStringLiteral("Stik"), lot);
    if (Status s = q.open(); !s)
        return Result<QVariant>::failure(s.error());
    q.first();
    QVariant invoice;
    // No row is a success with a null value; failure is kept for a query that does not open.
    if (!q.eof())
        invoice = q.value(QStringLiteral("Kod_Nakladnoi"));
    q.close();
    return invoice;
}

} // namespace kestrel::sales
