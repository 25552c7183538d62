/*
 * Loads one stock card by its code, together with its supplier's name, and turns it into caption
 * and value texts in a fixed order. `read` runs a single joined query, fails with a text when the
 * query fails or finds no row, and otherwise appends the rows one by one. Numbers go through
 * `numberText` and the date through a local helper, so the formatting rules sit apart from the
 * list of rows.
 */
#include "cardinformation.h"

#include "base/moneytext.h"
#include "engine/query.h"

#include <QDate>
#include <QLocale>

namespace kestrel::sales {

QString CardInformation::numberText(double v)
{
    // Built once on first use and then shared. Without the option the Russian locale would put a
    // separator between thousands.
    static const QLocale russian = [] {
        QLocale l(QLocale::Russian, QLocale::Russia);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0,3". With 'g', values
    // from 1e15 up switch to exponent form.
    return russian.toString(v, 'g', 15);
}

namespace {

QString number(double v)
{
    return CardInformation::numberText(v);
}

QString date(const QVariant &v)
{
    const QDate d = v.toDate();
    // A null or unreadable date gives an empty text, so its row keeps its caption and shows a
    // blank.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

Result<CardInformation::Rows> CardInformation::read(const QString &stockDatabase, qint64 card)
{
    engine::Query q(stockDatabase);
    // The outer join keeps a card whose supplier has no client record; an inner join would report
    // such a card as not found.
    q.setSql(QStringLiteral(
        "SELECT Karta.Cena AS Cena, Karta.Kol_All AS Kol_All, Karta.Orig_pak AS Orig_pak, "
        "Karta.Nakladnaj AS Nakladnaj, Karta.Data AS Data, Karta.No AS No, Karta.Nds AS Nds, "
        "K.NAME AS Supplier, Karta.KodPrihoda AS KodPrihoda, Karta.N_Zakaz AS N_Zakaz "
        "FROM Karta LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Karta.Kod_Postavshika "
        "WHERE Karta.Kod = :Kod"));
    q.setParam(QStringLiteral("Kod"), double(card));
    if (Status s = q.open(); !s)
        return Result<Rows>::failure(s.error());
    q.first();
    if (q.eof())
        return Result<Rows>::failure(QStringLiteral("Карточка товара %1 не найдена").arg(card));
    // Every value is shown after a blank, as the window always did.
    const QString blank = QStringLiteral(" ");
    const double all = q.asFloat(QStringLiteral("Kol_All"));
    const double pack = q.asFloat(QStringLiteral("Orig_pak"));
    Rows rows;
    rows.append(
        {QStringLiteral("Цена закупки"), blank + number(q.asFloat(QStringLiteral("Cena")))});
    rows.append({QStringLiteral("Кол-во прихода"), blank + number(all)});
    rows.append({QStringLiteral("Кол-во в упаковке"), blank + number(pack)});
    // The check keeps a zero pack size out of the division. 25 received in packs of 10 gives 2.5
    // packages; with no pack size the value is empty, without even the leading blank.
    rows.append({QStringLiteral("Кол-во упаковок"),
                 pack > 0 ? blank + number(reports::roundMoney(all / pack)) : QString()});
    rows.append({QStringLiteral("Код накладной прихода"),
                 blank + number(q.asFloat(QStringLiteral("Nakladnaj")))});
    rows.append({QStringLiteral("Дата прихода"), blank + date(q.value(QStringLiteral("Data")))});
    rows.append(
        {QStringLiteral("Налог с продаж"), blank + number(q.asFloat(QStringLiteral("No")))});
    rows.append({QStringLiteral("НДС"), blank + number(q.asFloat(QStringLiteral("Nds")))});
    rows.append(
        {QStringLiteral("Поставщик товара"), blank + q.asString(QStringLiteral("Supplier"))});
    rows.append({QStringLiteral("Стикер/код прихода"),
                 blank + number(q.asFloat(QStringLiteral("KodPrihoda")))});
    rows.append(
        {QStringLiteral("Номер заказа"), blank + number(q.asFloat(QStringLiteral("N_Zakaz")))});
    return rows;
}

} // namespace kestrel::sales
