#pragma once

#include "base/result.h"

#include <QDate>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// What the card window names instead of a code: the card's category, its supplier with the
/// supplier's kind of firm, and its warehouse.
struct CardNames
{
    QString category;     ///< `Vado.Karteg.NAME` of `Kod_Kategorii`
    QString supplier;     ///< `Vado.Klient_.NAME` of `Kod_Postavshika`
    QString supplierKind; ///< `Vado.S_Tip.Name_Smoll` of the supplier's `Tip`
    QString warehouse;    ///< `Vado.Box.Name` of `Sklad`
};

/// The card window's rules for its fields: the names it shows and the short texts it takes.
class CardDetails
{
public:
    explicit CardDetails(engine::Connection &vespera);

    /// The names of card `card`; empty names for codes the directories do not hold.
    Result<CardNames> names(qint64 card);

    /// The dates of the card window are typed in eight characters, "дд.мм.гг" (two-digit years
    /// are of this century); an empty text clears the date. Anything else is refused with
    /// "'<text>' - неправильная дата".
    static Result<QDate> dateFromText(const QString &text);
    /// The date as the window shows it, in those eight characters.
    static QString dateText(const QDate &date);
    /// The sales-tax mark `No` is one digit; anything else is refused with
    /// "Налог - одна цифра!".
    static Result<double> taxMarkFromText(const QString &text);

    static constexpr int kDateLength = 8;
    static constexpr int kTaxMarkLength = 1;

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::stock
