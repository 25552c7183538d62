/*
 * Holds the rules for goods rows: completeness, prices derived from a currency price, and copying.
 * The checks and price arithmetic stand apart from the table code that applies them to a current
 * row. Changes to the whole directory pass through one routine that walks the table in a single
 * transaction, and other code can hand it its own row change. Methods working on a passed table
 * act on its current row and move its state between browsing, editing and posting.
 */
#include "goodsrules.h"

#include "base/moneytext.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/query.h"
#include "engine/session.h"
#include "engine/table.h"
#include "engine/valuecheck.h"

#include <QVariantMap>

namespace kestrel::stock {

namespace names = data::names;

QString GoodsRules::incompleteMessage()
{
    return QStringLiteral("Введите все параметры товара!");
}

bool GoodsRules::isComplete(const QString &name, qint64 kod, double category, bool unitKnown,
                            double inPack)
{
    return !name.isEmpty() && kod != 0 && category != 0 && unitKnown && inPack > 0;
}

bool GoodsRules::unitExists(const QString &database, const QString &unit)
{
    if (unit.isEmpty())
        return false;
    engine::Query q(database);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM CI WHERE Name = :Unit"));
    q.setParam(QStringLiteral("Unit"), unit);
    // A query that fails to open counts as an unknown unit, so a read error makes the goods look
    // incomplete.
    if (!q.open() || q.eof())
        return false;
    return q.value(0).toLongLong() > 0;
}

Result<std::optional<QString>> GoodsRules::nameOf(const QString &database, qint64 kod)
{
    using R = Result<std::optional<QString>>;
    engine::Query q(database);
    q.setSql(QStringLiteral("SELECT Name FROM Tovar WHERE Kod = :Kod"));
    q.setParam(QStringLiteral("Kod"), double(kod));
    if (Status s = q.open(); !s)
        return R::failure(s.error());
    // An empty optional means there is no such goods code, which stays distinct from a read
    // failure and from goods whose name is blank.
    if (q.eof())
        return R(std::optional<QString>());
    return R(std::optional<QString>(q.value(0).toString()));
}

bool GoodsRules::currentIsComplete(engine::Table &tovar)
{
    // A closed or empty view has no current row to read, so this test must precede the field
    // access.
    if (!tovar.isActive() || tovar.isEmpty())
        return false;
    const QString unit = tovar.fieldByName(names::field::Tovar::Ed_Izm).asString();
    return isComplete(tovar.fieldByName(names::field::Tovar::Name).asString(),
                      tovar.fieldByName(names::field::Tovar::Kod).asInteger(),
                      tovar.fieldByName(names::field::Tovar::Kateg_Tovara).asFloat(),
                      unitExists(tovar.databaseName(), unit),
                      tovar.fieldByName(names::field::Tovar::In_Pack).asFloat());
}

GoodsPrices GoodsRules::pricesFromCurrency(double rate, double currencyPrice, int percent1,
                                           int percent2, int percent3)
{
    // The base is one percent of the converted price and stays unrounded, so each price is rounded
    // just once. Rate 90, currency price 2 and percent 120 give 1.8 * 120 = 216.
    const double base = rate * currencyPrice / 100.0;
    return {reports::roundMoney(base * percent1), reports::roundMoney(base * percent2),
            reports::roundMoney(base * percent3)};
}

Result<double> GoodsRules::parseRate(const QString &text)
{
    QString t = text.trimmed();
    // A decimal comma is accepted, so "92,5" gives 92.5; empty text fails to parse and is refused.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return Result<double>::failure(QStringLiteral("Неправильное значение курса: ") + text);
    // The rate multiplies every currency price, so it is held to what a sum of money may be:
    // finite, not negative, within the money range ("inf" and "nan" parse as numbers above).
    const engine::FieldDef rateField{QStringLiteral("Kurs"), engine::FieldType::Money};
    auto checked = engine::checkedValue(rateField, v, QStringLiteral("Курс"),
                                        engine::ValueLimits::notNegative());
    if (!checked)
        return Result<double>::failure(checked.error());
    return v;
}

Status GoodsRules::recalcCurrent(engine::Table &tovar, double rate, int p1, int p2, int p3)
{
    if (tovar.isEmpty())
        return {};
    // A goods item without a currency price has nothing to derive its prices from; its own
    // prices stay as they are.
    const double currencyPrice = tovar.fieldByName(names::field::Tovar::Cena4).asFloat();
    // Written as a negated comparison so that a NaN price is skipped along with zero and negative
    // ones.
    if (!(currencyPrice > 0))
        return {};
    // A row already being edited or inserted keeps its state, and the post below then saves its
    // other pending changes together with the new prices.
    if (tovar.state() == engine::Table::State::Browse) {
        if (Status s = tovar.edit(); !s)
            return s;
    }
    const GoodsPrices p = pricesFromCurrency(rate, currencyPrice, p1, p2, p3);
    Status s = tovar.fieldByName(names::field::Tovar::Cena1).setValue(p.cena1);
    if (s)
        s = tovar.fieldByName(names::field::Tovar::Cena2).setValue(p.cena2);
    if (s)
        s = tovar.fieldByName(names::field::Tovar::Cena3).setValue(p.cena3);
    if (s)
        s = tovar.post();
    // Cancelling after a failure discards the whole pending edit, including values entered before
    // this call.
    if (!s)
        tovar.cancel();
    return s;
}

Status GoodsRules::recalcAll(const QString &database, double rate, int p1, int p2, int p3)
{
    return changeEveryGoods(
        database, [&](engine::Table &tovar) { return recalcCurrent(tovar, rate, p1, p2, p3); });
}

// The callback gets the table positioned on a row and must post its own change without moving to
// another row. It may run more than once for the same row, because a conflict restarts the whole
// walk, so it must not add up results across calls.
Status GoodsRules::changeEveryGoods(const QString &database,
                                    const std::function<Status(engine::Table &)> &change)
{
    auto opened = engine::Session::instance().connection(database);
    if (!opened)
        return Status::failure(opened.error());
    // Run again as a whole after a conflict with another workstation: the table is opened
    // afresh each time, so no row of the attempt that lost is left in its buffers.
    return (*opened)->retrying([&]() -> Status {
        engine::Table tovar;
        tovar.setDatabaseName(database);
        tovar.setTableName(QStringLiteral("Tovar.DB"));
        if (Status s = tovar.open(); !s)
            return s;
        // One transaction: the whole table is written at once or not at all, and fast.
        engine::Transaction tx(*tovar.connection());
        if (!tx.status())
            return tx.status();
        Status s = tovar.first();
        for (; s && !tovar.eof() && !tovar.isEmpty(); s = tovar.next()) {
            // The first failing row ends the walk before the commit, so one bad row stops the
            // change for the entire table.
            if (Status r = change(tovar); !r)
                return r;
        }
        // A read that failed half-way must not commit the half that was written.
        if (!s)
            return s;
        return tx.commit();
    });
}

bool GoodsRules::aboveRegisteredPrice(double price, double registeredPrice)
{
    // A registered price of 0 or less means no limit. With 100 registered, 105 is above it and 100
    // is not.
    return registeredPrice > 0 && price > registeredPrice;
}

// The code Kod, the prices Cena1 to Cena4 and the remainder KolPut are not carried over, so a copy
// does not pass for the goods it came from.
QStringList GoodsRules::copiedFields()
{
    return {names::field::Tovar::Kateg_Tovara, names::field::Tovar::Name,
            names::field::Tovar::Ed_Izm,       names::field::Tovar::NDS,
            names::field::Tovar::In_Pack,      names::field::Tovar::Artikul,
            names::field::Tovar::Min,          names::field::Tovar::Ci,
            names::field::Tovar::ProcPlus};
}

// On success the new row is left unposted, and the caller must complete it and then post or cancel
// it.
Status GoodsRules::beginCopy(engine::Table &tovar)
{
    if (tovar.isEmpty())
        return Status::failure(QStringLiteral("Нет строки для копирования"));
    // Values are read before the append, since afterwards the current row is the new one and the
    // source can no longer be read through these fields.
    QVariantMap values;
    for (const QString &f : copiedFields())
        values.insert(f, tovar.fieldByName(f).value());
    if (Status s = tovar.append(); !s)
        return s;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (Status s = tovar.fieldByName(it.key()).setValue(it.value()); !s) {
            // One refused value abandons the new row, so no partly filled copy stays open.
            tovar.cancel();
            return s;
        }
    }
    return {};
}

QString GoodsRules::discountText(bool check)
{
    return check ? QStringLiteral("Да") : QStringLiteral("Нет");
}

} // namespace kestrel::stock
