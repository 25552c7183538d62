/*
 * Turns the codes stored on a stock card into readable names, and checks the short date and tax
 * texts typed for it. The name lookup goes through the connection held by reference, which must
 * therefore outlive the object; the text conversions are static and touch no database. Bad input
 * comes back as a failed Result with a message.
 */
#include "carddetails.h"

#include "stocksql.h"

namespace kestrel::stock {

CardDetails::CardDetails(engine::Connection &vespera)
    : m_conn(vespera)
{}

Result<CardNames> CardDetails::names(qint64 card)
{
    if (Status s = sql::attachReference(m_conn); !s)
        return Result<CardNames>::failure(s.error());
    // The left joins keep the card's row when a code has no match, so an unknown supplier only
    // leaves its names empty. No row at all therefore means that the card itself does not exist.
    auto r = sql::row(m_conn,
                      QStringLiteral("SELECT g.NAME AS Category, c.NAME AS Supplier, t.Name_Smoll "
                                     "AS Kind, b.Name AS Warehouse FROM Karta k LEFT JOIN "
                                     "Vado.Karteg g ON g.KOD = k.Kod_Kategorii LEFT JOIN "
                                     "Vado.Klient_ c ON c.Kod = k.Kod_Postavshika LEFT JOIN "
                                     "Vado.S_Tip t ON t.Kod = c.Tip LEFT JOIN Vado.Box b ON "
                                     "b.Kod = k.Sklad WHERE k.Kod = ?"),
                      {double(card)});
    if (!r)
        return Result<CardNames>::failure(r.error());
    if (r->isEmpty())
        return Result<CardNames>::failure(QStringLiteral("Карточка не найдена!"));
    const auto text = [&](const char *field) {
        return r->value(QLatin1String(field)).toString().trimmed();
    };
    return CardNames{text("Category"), text("Supplier"), text("Kind"), text("Warehouse")};
}

Result<QDate> CardDetails::dateFromText(const QString &text)
{
    const QString t = text.trimmed();
    // A null date with success means "cleared", which callers must tell apart from a refusal.
    if (t.isEmpty())
        return QDate();
    const auto refused = [&] {
        return Result<QDate>::failure(QStringLiteral("'%1' - неправильная дата").arg(text));
    };
    // The length is checked before parsing, so "01.02.2024" is refused; "05.03.24" parses as 1924
    // and becomes 2024 below.
    if (t.size() != kDateLength)
        return refused();
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yy"));
    if (!d.isValid())
        return refused();
    // Qt reads "yy" as 19yy: the cards' dates are of this century.
    return d.addYears(100);
}

QString CardDetails::dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

Result<double> CardDetails::taxMarkFromText(const QString &text)
{
    const QString t = text.trimmed();
    // Empty text counts as mark 0, while "12" or "x" is refused.
    if (t.isEmpty())
        return 0.0;
    if (t.size() != kTaxMarkLength || !t.at(0).isDigit())
        return Result<double>::failure(QStringLiteral("Налог - одна цифра!"));
    return double(t.at(0).digitValue());
}

} // namespace kestrel::stock
