#include "receiptrules.h"

#include "receiptdeletion.h"
#include "stockcards.h"
#include "stocksql.h"
#include "supplierpayments.h"

#include "engine/connection.h"
#include "engine/retriedtransaction.h"
#include "engine/value.h"

#include <QDateTime>

#include <QVariantMap>

#include <cmath>
#include <functional>

namespace kestrel::stock {

namespace {
// The lots of a receipt line and the lines of a receipt document, in the order they were made.
const QString kLotsOfLine =
    QStringLiteral("SELECT Kod FROM Sklad WHERE KodPrihoda = ? ORDER BY Kod");
const QString kLinesOfDocument =
    QStringLiteral("SELECT Kod FROM Detail WHERE Nakladnaj = ? ORDER BY Kod");
} // namespace

namespace {

using sql::num;

template<typename T> Result<T> fail(const QString &text)
{
    return Result<T>::failure(text);
}

template<typename T> Result<T> fail(const Status &s)
{
    return Result<T>::failure(s.error());
}

QString fromOtherWarehouse(double kodProdavca, const QString &right)
{
    return QStringLiteral("Документ введен со склада под кодом №") +
           QString::number(qint64(kodProdavca)) + u'\n' + right + u'\n' +
           QStringLiteral("<соответствие кодов названиям см. в справочнике складов>");
}

QString otherWarehouseLot(double warehouse)
{
    return QStringLiteral("Партия склада № %1 отправляется через обмен между складами!")
        .arg(qint64(warehouse));
}

double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

QString generalNumber(double v)
{
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

// Sets up the working connection for a command: the reference database must be attached
// before the transaction opens (the store refuses to attach inside one).
Status prepare(engine::Connection &c)
{
    if (c.inTransaction())
        return {};
    return sql::attachReference(c);
}

const QString kLotSql = QStringLiteral(
    "SELECT s.Kod AS LotKod, s.Kol AS LotKol, s.CenaProdag AS LotPrice, s.Sklad AS LotSklad, "
    "s.Move_ AS LotMove, (SELECT COUNT(*) FROM Sklad x WHERE x.KodPrihoda = d.Kod) AS LotCount, "
    "d.* FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda WHERE s.Kod = ?");

} // namespace

ReceiptRules::ReceiptRules(engine::Connection &vespera, ReceiptOptions options)
    : m_conn(vespera)
    , m_options(options)
{}

Status ReceiptRules::checkOperator(qint64 dok)
{
    auto op = sql::row(m_conn, QStringLiteral("SELECT Operator FROM Dok WHERE Kod = ?"), {dok});
    if (!op)
        return Status::failure(op.error());
    if (op->isEmpty())
        return Status::failure(QStringLiteral("Документ не найден!"));
    if (op->value(QStringLiteral("Operator")).toInt() != m_options.operatorKod)
        return Status::failure(otherOperatorError());
    return {};
}

Result<qint64> ReceiptRules::supplierOf(qint64 dok)
{
    auto r = sql::row(m_conn, QStringLiteral("SELECT Kod_Klienta FROM Dok WHERE Kod = ?"), {dok});
    if (!r)
        return fail<qint64>(r.error());
    if (r->isEmpty())
        return fail<qint64>(QStringLiteral("Документ не найден!"));
    return qint64(num(*r, "Kod_Klienta"));
}

Result<QString> ReceiptRules::journalText(qint64 dok)
{
    if (!m_options.journal)
        return QString();
    auto r = sql::row(m_conn,
                      QStringLiteral("SELECT Kod, N_nakladnoi, Data, SUM_Sertifikat, Sum_Prodagi, "
                                     "Kod_Klienta, Firm, Met FROM Dok WHERE Kod = ?"),
                      {dok});
    if (!r)
        return fail<QString>(r.error());
    const auto number = [&](const char *field) {
        const QVariant v = r->value(QLatin1String(field));
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    };
    const QDate date =
        engine::fromStored(r->value(QStringLiteral("Data")), engine::FieldType::Date).toDate();
    const QString text =
        QStringLiteral("Код док.приход.=") + number("Kod") + QStringLiteral(" * №с/ф=") +
        number("N_nakladnoi") + QStringLiteral(" * ДАТА=") +
        (date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString()) +
        QStringLiteral(" * СУММАЗАКУП=") + number("SUM_Sertifikat") +
        QStringLiteral(" * СУММАПРАЙС=") + number("Sum_Prodagi") + QStringLiteral(" * Клиент=") +
        number("Kod_Klienta") + QStringLiteral(" * Фирма=") + number("Firm") +
        QStringLiteral(" * ТипОпл=") + number("Met");
    return text;
}

Status ReceiptRules::journal(const QString &label, const Result<QString> &before, qint64 dok)
{
    if (!m_options.journal)
        return {};
    if (!before)
        return Status::failure(before.error());
    auto after = journalText(dok);
    if (!after)
        return Status::failure(after.error());
    constexpr int kLength = 255;
    const QString prefix = label + QStringLiteral(" * ");
    const QString oldText = QString(prefix + *before).left(kLength);
    const QString core = prefix + *after;
    // As the data module's journal: an edit that left the document's text as it was is no entry.
    if (core.left(kLength) == oldText)
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QVariant day = engine::toStored(now.date(), engine::FieldType::Date);
    const QVariant time = engine::toStored(now.time(), engine::FieldType::Time);
    return sql::exec(
        m_conn,
        QStringLiteral("INSERT INTO Vado.Gurnal (InfoOld, DateTimeOpen, TimeOpen, TipOper, "
                       "KodSystem, KodOperator, NumSklad, InfoNew, DateTimeClose, TimeClose) "
                       "VALUES (?, ?, ?, 2, 1, 1, ?, ?, ?, ?)"),
        {oldText, day, time, m_options.currentWarehouse,
         QString(core + QStringLiteral(" [") + m_options.userName + u']').left(kLength), day,
         time});
}

Status ReceiptRules::editHeader(qint64 dok, const QString &label,
                                const std::function<Status()> &change)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        if (Status s = checkOperator(dok); !s)
            return s;
        const Result<QString> before = journalText(dok);
        if (Status s = change(); !s)
            return s;
        if (Status s = journal(label, before, dok); !s)
            return s;
        return {};
    });
}

Status ReceiptRules::addToDocument(qint64 dok, double sumAll, double saleSum, double purchaseSum)
{
    return sql::exec(m_conn,
                     QStringLiteral("UPDATE Dok SET SUM_Pokupki = COALESCE(SUM_Pokupki, 0) + ?, "
                                    "Sum_Prodagi = COALESCE(Sum_Prodagi, 0) + ?, SUM_Sertifikat = "
                                    "COALESCE(SUM_Sertifikat, 0) + ? WHERE Kod = ?"),
                     {sumAll, saleSum, purchaseSum, dok});
}

Status ReceiptRules::adjustSupplierPurchases(qint64 supplier, double delta)
{
    if (!m_options.supplierTotals || delta == 0)
        return {};
    if (Status s = prepare(m_conn); !s)
        return s;
    return sql::exec(m_conn,
                     QStringLiteral("UPDATE Vado.Klient_ SET Prihod = COALESCE(Prihod, 0) + ? "
                                    "WHERE Kod = ?"),
                     {delta, supplier});
}

// ---- documents ------------------------------------------------------------------------------

Result<qint64> ReceiptRules::newDocument(qint64 supplier, const QDate &date, const QString &number)
{
    QVariantMap dok{{QStringLiteral("Kod_Klienta"), supplier},
                    {QStringLiteral("Data"), date.toString(QStringLiteral("yyyy-MM-dd"))},
                    {QStringLiteral("CreateDate"), sql::today()},
                    {QStringLiteral("Time_"), sql::now()},
                    {QStringLiteral("Operator"), m_options.operatorKod},
                    {QStringLiteral("Kod_Prodavca"), 0.0},
                    {QStringLiteral("KodPoruch"), 0.0},
                    {QStringLiteral("SUM_Pokupki"), 0.0},
                    {QStringLiteral("Sum_Prodagi"), 0.0},
                    {QStringLiteral("SUM_Sertifikat"), 0.0},
                    {QStringLiteral("Payment"), 0.0}};
    if (!number.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 n = number.trimmed().toLongLong(&ok);
        if (!ok)
            return fail<qint64>(QStringLiteral("'%1' - неправильный номер документа!").arg(number));
        dok.insert(QStringLiteral("N_nakladnoi"), double(n));
    }
    if (Status s = prepare(m_conn); !s)
        return fail<qint64>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        auto known = sql::number(
            m_conn, QStringLiteral("SELECT COUNT(*) FROM Vado.Klient_ WHERE Kod = ?"), {supplier});
        if (!known)
            return fail<qint64>(known.error());
        if (*known == 0)
            return fail<qint64>(QStringLiteral("Поставщик не найден!"));
        auto kod = sql::insert(m_conn, QStringLiteral("Dok"), dok);
        if (!kod)
            return kod;
        return kod;
    });
}

Result<int> ReceiptRules::paymentCount(qint64 dok)
{
    auto n = sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM History WHERE KOD_SHETA = ?"),
                         {dok});
    if (!n)
        return fail<int>(n.error());
    return int(*n);
}

Status ReceiptRules::deleteDocument(qint64 dok, PaymentsOnDelete payments)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        if (Status s = checkOperator(dok); !s)
            return s;
        auto lines = sql::number(
            m_conn, QStringLiteral("SELECT COUNT(*) FROM Detail WHERE Nakladnaj = ?"), {dok});
        if (!lines)
            return Status::failure(lines.error());
        if (*lines > 0)
            return Status::failure(ReceiptDeletion::hasLinesMessage());
        auto paid = paymentCount(dok);
        if (!paid)
            return Status::failure(paid.error());
        if (*paid > 0 && payments == PaymentsOnDelete::Keep)
            return Status::failure(QStringLiteral("В документе имеются оплаты!"));
        // The document service deletes the header with its payments, nesting in this commit.
        auto deleted = ReceiptDeletion(m_conn).deleteReceipt(dok);
        if (!deleted)
            return Status::failure(deleted.error());
        if (*deleted == ReceiptDeletion::Outcome::HasLines)
            return Status::failure(ReceiptDeletion::hasLinesMessage());
        return {};
    });
}

Status ReceiptRules::setDate(qint64 dok, const QDate &date)
{
    if (!date.isValid())
        return Status::failure(QStringLiteral("Неправильная дата!"));
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    return editHeader(dok, QStringLiteral("Смена даты прихода"), [&]() -> Status {
        if (Status s =
                sql::update(m_conn, QStringLiteral("Dok"), dok, {{QStringLiteral("Data"), d}});
            !s)
            return s;
        return sql::exec(m_conn, QStringLiteral("UPDATE Detail SET Data = ? WHERE Nakladnaj = ?"),
                         {d, dok});
    });
}

Status ReceiptRules::setCreateDate(qint64 dok, const QDate &date)
{
    if (!date.isValid())
        return Status::failure(QStringLiteral("Неправильная дата!"));
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    return editHeader(dok, QStringLiteral("Смена даты создания"), [&]() -> Status {
        if (Status s = sql::update(m_conn, QStringLiteral("Dok"), dok,
                                   {{QStringLiteral("CreateDate"), d}});
            !s)
            return s;
        return sql::exec(m_conn,
                         QStringLiteral("UPDATE Detail SET CreateDate = ? WHERE Nakladnaj = ?"),
                         {d, dok});
    });
}

Status ReceiptRules::setNumber(qint64 dok, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return Status::failure(QStringLiteral("'%1' - неправильный номер документа!").arg(text));
    return editHeader(dok, QStringLiteral("Смена № прихода"), [&] {
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{QStringLiteral("N_nakladnoi"), double(n)}});
    });
}

Status ReceiptRules::changeSupplier(qint64 dok, qint64 newSupplier)
{
    return editHeader(dok, QStringLiteral("Смена клиента"), [&]() -> Status {
        auto d = sql::row(
            m_conn, QStringLiteral("SELECT Kod_Klienta, SUM_Sertifikat FROM Dok WHERE Kod = ?"),
            {dok});
        if (!d)
            return Status::failure(d.error());
        auto known =
            sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM Vado.Klient_ WHERE Kod = ?"),
                        {newSupplier});
        if (!known)
            return Status::failure(known.error());
        if (*known == 0)
            return Status::failure(QStringLiteral("Поставщик не найден!"));
        const double sum = num(*d, "SUM_Sertifikat");
        if (Status s = adjustSupplierPurchases(qint64(num(*d, "Kod_Klienta")), -sum); !s)
            return s;
        if (Status s = adjustSupplierPurchases(newSupplier, sum); !s)
            return s;
        if (Status s = sql::exec(
                m_conn, QStringLiteral("UPDATE Detail SET Kod_Postavshika = ? WHERE Nakladnaj = ?"),
                {double(newSupplier), dok});
            !s)
            return s;
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{QStringLiteral("Kod_Klienta"), double(newSupplier)}});
    });
}

Status ReceiptRules::setPaymentMethod(qint64 dok, qint64 method)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        if (Status s = checkOperator(dok); !s)
            return s;
        if (Status s = sql::update(m_conn, QStringLiteral("Dok"), dok,
                                   {{QStringLiteral("Met"), double(method)}});
            !s)
            return s;
        return {};
    });
}

Status ReceiptRules::recalculateDocument(qint64 dok)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto d = sql::row(m_conn, QStringLiteral("SELECT Kod_Klienta, Data FROM Dok WHERE Kod = ?"),
                          {dok});
        if (!d)
            return Status::failure(d.error());
        if (d->isEmpty())
            return Status::failure(QStringLiteral("Документ не найден!"));
        const Result<QString> before = journalText(dok);
        if (Status s = sql::exec(
                m_conn,
                QStringLiteral(
                    "UPDATE Detail SET Sum_All = Cena_Pokup * Kol_All, Sum_SkladN1 = Kol_All "
                    "* Cena_Prodag, Sum_SkladN2 = Kol_All * Rashod_Sum_SkladN1, "
                    "Kod_Postavshika = ?, Data = ? WHERE Nakladnaj = ?"),
                {d->value(QStringLiteral("Kod_Klienta")), d->value(QStringLiteral("Data")), dok});
            !s)
            return s;
        if (Status s = sql::exec(
                m_conn,
                QStringLiteral(
                    "UPDATE Dok SET SUM_Pokupki = (SELECT COALESCE(SUM(Sum_All), 0) FROM "
                    "Detail WHERE Nakladnaj = Dok.Kod), Sum_Prodagi = (SELECT "
                    "COALESCE(SUM(Sum_SkladN1), 0) FROM Detail WHERE Nakladnaj = Dok.Kod), "
                    "SUM_Sertifikat = (SELECT COALESCE(SUM(Sum_SkladN2), 0) FROM Detail "
                    "WHERE Nakladnaj = Dok.Kod) WHERE Kod = ?"),
                {dok});
            !s)
            return s;
        if (Status s = journal(QStringLiteral("Пересчет общий прихода"), before, dok); !s)
            return s;
        return {};
    });
}

Result<qint64> ReceiptRules::addPayment(qint64 dok, const QDate &date, double sum,
                                        const QString &text)
{
    if (sum == 0)
        return fail<qint64>(QStringLiteral("Сумма оплаты не введена!"));
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        auto supplier = supplierOf(dok);
        if (!supplier)
            return fail<qint64>(supplier.error());
        auto kod =
            sql::insert(m_conn, QStringLiteral("History"),
                        {{QStringLiteral("KOD_SHETA"), double(dok)},
                         {QStringLiteral("KOD_PLAT"), double(*supplier)},
                         {QStringLiteral("DATA"), date.toString(QStringLiteral("yyyy-MM-dd"))},
                         {QStringLiteral("TIME"), sql::now()},
                         {QStringLiteral("SUM"), sum},
                         {QStringLiteral("PS"), text},
                         {QStringLiteral("Operator"), m_options.operatorKod}});
        if (!kod)
            return kod;
        if (Status s =
                sql::exec(m_conn,
                          QStringLiteral("UPDATE Dok SET Payment = (SELECT COALESCE(SUM(SUM), 0) "
                                         "FROM History WHERE KOD_SHETA = Dok.Kod) WHERE Kod = ?"),
                          {dok});
            !s)
            return fail<qint64>(s);
        return kod;
    });
}

Status ReceiptRules::deletePayment(qint64 payment)
{
    // The payment service deletes the row and recomputes the document's paid sum.
    return Status::from(SupplierPayments(m_conn).deletePayment(payment));
}

Status ReceiptRules::setLineDetails(qint64 line, const QVariantMap &fields)
{
    static const QStringList editable{"Artikul",  "No",       "KodTD",      "Country",
                                      "Data_Max", "Data_Min", "Kol_SkladN1"};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!editable.contains(it.key()))
            return Status::failure(QStringLiteral("Поле %1 здесь не меняется").arg(it.key()));
    }
    return sql::update(m_conn, QStringLiteral("Detail"), line, fields);
}

// ---- lines ----------------------------------------------------------------------------------

Result<qint64> ReceiptRules::insertDetail(qint64 dok, qint64 goods, bool allWarehouses)
{
    if (Status s = prepare(m_conn); !s)
        return fail<qint64>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        if (Status s = checkOperator(dok); !s)
            return fail<qint64>(s);
        auto d = sql::row(
            m_conn, QStringLiteral("SELECT Kod_Klienta, Data, Kod_Prodavca FROM Dok WHERE Kod = ?"),
            {dok});
        if (!d)
            return fail<qint64>(d.error());
        if (num(*d, "Kod_Prodavca") != 0)
            return fail<qint64>(
                fromOtherWarehouse(num(*d, "Kod_Prodavca"),
                                   QStringLiteral("Право на добавление имеет склад Источник! ")));
        auto g = sql::row(m_conn,
                          QStringLiteral("SELECT Name, Kateg_Tovara, NDS, Ed_Izm, In_Pack, Artikul "
                                         "FROM Vado.Tovar WHERE Kod = ?"),
                          {goods});
        if (!g)
            return fail<qint64>(g.error());
        if (g->isEmpty())
            return fail<qint64>(QStringLiteral("Товар не найден в справочнике!"));

        QVariantMap line{
            {QStringLiteral("Sklad"), 1.0},
            {QStringLiteral("Nakladnaj"), double(dok)},
            {QStringLiteral("Data"), d->value(QStringLiteral("Data"))},
            {QStringLiteral("Kod_Postavshika"), d->value(QStringLiteral("Kod_Klienta"))},
            {QStringLiteral("NAME"), g->value(QStringLiteral("Name"))},
            {QStringLiteral("Kod_Tovar"), double(goods)},
            {QStringLiteral("Kod_Kategorii"), g->value(QStringLiteral("Kateg_Tovara"))},
            {QStringLiteral("Nds"), g->value(QStringLiteral("NDS"))},
            {QStringLiteral("Ci"), g->value(QStringLiteral("Ed_Izm"))},
            {QStringLiteral("Orig_pak"), g->value(QStringLiteral("In_Pack"))},
            {QStringLiteral("Artikul"), g->value(QStringLiteral("Artikul"))},
            {QStringLiteral("Old"), 0},
            {QStringLiteral("CreateDate"), sql::today()},
            {QStringLiteral("Operator"), m_options.operatorKod}};
        for (const char *zero : {"Begin_kol", "Kol_All", "Rashod_Sum_SkladN1", "Sum_SkladN2",
                                 "Cena_Prodag", "Sum_SkladN1", "Cena_Pokup", "Sum_All"})
            line.insert(QLatin1String(zero), 0.0);
        if (m_options.lastPurchasePrice || m_options.lastSalePrice) {
            // The newest earlier receipt of the same goods, package and unit; read before the new
            // line exists, so it cannot answer for itself.
            auto last = sql::row(
                m_conn,
                QStringLiteral("SELECT Rashod_Sum_SkladN1, Cena_Prodag FROM Detail WHERE "
                               "Kod_Kategorii IS NOT DISTINCT FROM ? AND Kod_Tovar = ? AND "
                               "Orig_pak IS NOT DISTINCT FROM ? AND Ci IS NOT DISTINCT FROM ? "
                               "ORDER BY ") +
                    m_conn.orderTerm(QStringLiteral("Data"), true) + QStringLiteral(", Kod DESC"),
                {g->value(QStringLiteral("Kateg_Tovara")), double(goods),
                 g->value(QStringLiteral("In_Pack")), g->value(QStringLiteral("Ed_Izm"))});
            if (!last)
                return fail<qint64>(last.error());
            if (!last->isEmpty()) {
                if (m_options.lastPurchasePrice)
                    line.insert(QStringLiteral("Rashod_Sum_SkladN1"),
                                num(*last, "Rashod_Sum_SkladN1"));
                if (m_options.lastSalePrice)
                    line.insert(QStringLiteral("Cena_Prodag"), num(*last, "Cena_Prodag"));
            }
        }
        auto kod = sql::insert(m_conn, QStringLiteral("Detail"), line);
        if (!kod)
            return kod;

        QList<double> warehouses;
        if (allWarehouses) {
            auto box = sql::rows(m_conn, QStringLiteral("SELECT Kod FROM Vado.Box ORDER BY Kod"));
            if (!box)
                return fail<qint64>(box.error());
            for (const QVariantMap &b : *box)
                warehouses.append(num(b, "Kod"));
        } else {
            warehouses.append(m_options.currentWarehouse);
        }
        for (double w : warehouses) {
            auto lot = sql::insert(m_conn, QStringLiteral("Sklad"),
                                   {{QStringLiteral("KodPrihoda"), double(*kod)},
                                    {QStringLiteral("Sklad"), w},
                                    {QStringLiteral("Kol"), 0.0},
                                    {QStringLiteral("CenaProdag"), 0.0},
                                    {QStringLiteral("Data"), sql::today()},
                                    {QStringLiteral("Time_"), sql::now()},
                                    {QStringLiteral("Move_"), 0}});
            if (!lot)
                return fail<qint64>(lot.error());
        }
        return kod;
    });
}

Result<LineNumbers> ReceiptRules::recalculateLine(qint64 line, const LineInput &in)
{
    if (Status s = prepare(m_conn); !s)
        return fail<LineNumbers>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<LineNumbers> {
        auto r = sql::row(m_conn, QStringLiteral("SELECT * FROM Detail WHERE Kod = ?"), {line});
        if (!r)
            return fail<LineNumbers>(r.error());
        if (r->isEmpty())
            return fail<LineNumbers>(QStringLiteral("Строка документа не найдена!"));
        const QVariantMap &old = *r;
        const qint64 dok = qint64(num(old, "Nakladnaj"));
        const Result<QString> before = journalText(dok);
        auto supplier = supplierOf(dok);
        if (!supplier)
            return fail<LineNumbers>(supplier.error());
        // A distributed line is never edited by sum: its quantities are fixed by its lots.
        const bool distributed = old.value(QStringLiteral("Old")).toBool();
        const bool saleBySum = in.saleSumEdited && !distributed;
        const bool purchaseBySum = in.purchaseSumEdited && !distributed;
        const double oldKolAll = num(old, "Kol_All");

        LineNumbers n;
        n.salePrice = in.salePrice;
        n.purchasePrice = in.purchasePrice;
        double saleTaken = num(old, "Sum_SkladN1");
        if (saleBySum) {
            saleTaken = oldKolAll * num(old, "Cena_Prodag");
            if (oldKolAll > 0)
                n.salePrice = in.saleSum / oldKolAll;
        }
        double purchaseTaken = num(old, "Sum_SkladN2");
        if (purchaseBySum) {
            purchaseTaken = oldKolAll * num(old, "Rashod_Sum_SkladN1");
            if (oldKolAll > 0)
                n.purchasePrice = in.purchaseSum / oldKolAll;
        }
        n.kolAll = in.beginKol * in.origPak;
        n.cenaPokup = in.cenaPokup <= 0 ? n.purchasePrice : in.cenaPokup;
        if (!saleBySum && n.salePrice <= 0) {
            auto markup = sql::row(
                m_conn, QStringLiteral("SELECT Kod, ProcPlus FROM Vado.Tovar WHERE Kod = ?"),
                {old.value(QStringLiteral("Kod_Tovar"))});
            if (!markup)
                return fail<LineNumbers>(markup.error());
            if (!markup->isEmpty() && num(*markup, "Kod") > 0)
                n.salePrice = n.purchasePrice / 100 * num(*markup, "ProcPlus") + n.purchasePrice;
        }
        // No rounding: the money fields keep what the products give.
        n.sumAll = n.cenaPokup * n.kolAll;
        n.saleSum = n.kolAll * n.salePrice;
        n.purchaseSum = n.kolAll * n.purchasePrice;

        if (Status s = sql::update(m_conn, QStringLiteral("Detail"), line,
                                   {{QStringLiteral("Orig_pak"), in.origPak},
                                    {QStringLiteral("Begin_kol"), in.beginKol},
                                    {QStringLiteral("Kol_All"), n.kolAll},
                                    {QStringLiteral("Rashod_Sum_SkladN1"), n.purchasePrice},
                                    {QStringLiteral("Sum_SkladN2"), n.purchaseSum},
                                    {QStringLiteral("Cena_Prodag"), n.salePrice},
                                    {QStringLiteral("Sum_SkladN1"), n.saleSum},
                                    {QStringLiteral("Cena_Pokup"), n.cenaPokup},
                                    {QStringLiteral("Sum_All"), n.sumAll}});
            !s)
            return fail<LineNumbers>(s);
        if (Status s = addToDocument(dok, n.sumAll - num(old, "Sum_All"), n.saleSum - saleTaken,
                                     n.purchaseSum - purchaseTaken);
            !s)
            return fail<LineNumbers>(s);
        if (Status s = adjustSupplierPurchases(*supplier, n.purchaseSum - num(old, "Sum_SkladN2"));
            !s)
            return fail<LineNumbers>(s);

        // A line with a single unsent lot carries its quantity and price into it.
        auto lots =
            sql::rows(m_conn, QStringLiteral("SELECT Kod, Move_ FROM Sklad WHERE KodPrihoda = ?"),
                      {double(line)});
        if (!lots)
            return fail<LineNumbers>(lots.error());
        if (lots->size() == 1 && !lots->first().value(QStringLiteral("Move_")).toBool() &&
            n.salePrice != 0 && n.kolAll != 0) {
            if (Status s = sql::update(m_conn, QStringLiteral("Sklad"),
                                       lots->first().value(QStringLiteral("Kod")).toLongLong(),
                                       {{QStringLiteral("CenaProdag"), n.salePrice},
                                        {QStringLiteral("Kol"), n.kolAll}});
                !s)
                return fail<LineNumbers>(s);
        }
        if (Status s = journal(QStringLiteral("Смена параметров товара"), before, dok); !s)
            return fail<LineNumbers>(s);
        return n;
    });
}

Status ReceiptRules::deleteLine(qint64 line)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r =
            sql::row(m_conn,
                     QStringLiteral("SELECT d.Nakladnaj, d.Sum_All, d.Sum_SkladN1, d.Sum_SkladN2, "
                                    "k.Kod_Prodavca, k.Kod_Klienta FROM Detail d JOIN Dok k ON "
                                    "k.Kod = d.Nakladnaj WHERE d.Kod = ?"),
                     {line});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка документа не найдена!"));
        const qint64 dok = qint64(num(*r, "Nakladnaj"));
        if (Status s = checkOperator(dok); !s)
            return s;
        const Result<QString> before = journalText(dok);
        if (num(*r, "Kod_Prodavca") != 0)
            return Status::failure(
                fromOtherWarehouse(num(*r, "Kod_Prodavca"),
                                   QStringLiteral("Право на удаление имеет склад Источник! ")));
        auto sent = sql::number(
            m_conn, QStringLiteral("SELECT COUNT(*) FROM Sklad WHERE KodPrihoda = ? AND Move_ = 1"),
            {double(line)});
        if (!sent)
            return Status::failure(sent.error());
        if (*sent > 0)
            return Status::failure(QStringLiteral("Верните товар со склада!"));
        if (Status s = sql::exec(m_conn, QStringLiteral("DELETE FROM Sklad WHERE KodPrihoda = ?"),
                                 {double(line)});
            !s)
            return s;
        if (Status s =
                adjustSupplierPurchases(qint64(num(*r, "Kod_Klienta")), -num(*r, "Sum_SkladN2"));
            !s)
            return s;
        if (Status s = addToDocument(dok, -num(*r, "Sum_All"), -num(*r, "Sum_SkladN1"),
                                     -num(*r, "Sum_SkladN2"));
            !s)
            return s;
        if (Status s =
                sql::exec(m_conn, QStringLiteral("DELETE FROM Detail WHERE Kod = ?"), {line});
            !s)
            return s;
        if (Status s = journal(QStringLiteral("Удаление товара"), before, dok); !s)
            return s;
        return {};
    });
}

Result<Distribution> ReceiptRules::checkDistribution(qint64 line)
{
    if (Status s = prepare(m_conn); !s)
        return fail<Distribution>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<Distribution> {
        auto r =
            sql::row(m_conn,
                     QStringLiteral("SELECT d.Kol_All, (SELECT COALESCE(SUM(Kol), 0) FROM Sklad s "
                                    "WHERE s.KodPrihoda = d.Kod) AS Lots FROM Detail d WHERE "
                                    "d.Kod = ?"),
                     {line});
        if (!r)
            return fail<Distribution>(r.error());
        if (r->isEmpty())
            return fail<Distribution>(QStringLiteral("Строка документа не найдена!"));
        const double kolAll = num(*r, "Kol_All");
        const double lots = num(*r, "Lots");
        Distribution out;
        if (lots > kolAll) {
            out.state = Distribution::State::Exceeded;
            out.text = QStringLiteral("Вы превысили количество! Уменьшите количество!");
        } else if (lots < kolAll) {
            out.state = Distribution::State::Left;
            out.left = kolAll - lots;
            out.text =
                QStringLiteral("У Вас осталься неразнесенным товар = ") + generalNumber(out.left);
        } else if (kolAll > 0) {
            // The mark and every lot's card are one commit: a lot that cannot be sent leaves the
            // line undistributed, with the reason.
            if (Status s = sql::update(m_conn, QStringLiteral("Detail"), line,
                                       {{QStringLiteral("Old"), 1}});
                !s)
                return fail<Distribution>(s);
            if (Status s = sendLine(line); !s)
                return fail<Distribution>(s);
            out.state = Distribution::State::Distributed;
            out.text = QStringLiteral("Товар распределен между складами!");
        }
        return out;
    });
}

Status ReceiptRules::undistribute(qint64 line)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r = sql::row(m_conn,
                          QStringLiteral("SELECT COUNT(*) AS Lots, COALESCE(SUM(Move_), 0) AS Sent "
                                         "FROM Sklad WHERE KodPrihoda = ?"),
                          {double(line)});
        if (!r)
            return Status::failure(r.error());
        if (num(*r, "Sent") > 0) {
            if (Status s = returnLine(line); !s)
                return s;
        } else if (num(*r, "Lots") > 0) {
            if (Status s = sql::update(m_conn, QStringLiteral("Detail"), line,
                                       {{QStringLiteral("Old"), 0}});
                !s)
                return s;
        }
        return {};
    });
}

Result<QString> ReceiptRules::note(qint64 dok)
{
    auto r =
        sql::row(m_conn, QStringLiteral("SELECT Ps FROM PSDok WHERE Kod_Shet = ? ORDER BY Kod"),
                 {double(dok)});
    if (!r)
        return fail<QString>(r.error());
    return r->value(QStringLiteral("Ps")).toString();
}

Status ReceiptRules::setNote(qint64 dok, const QString &text)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto n = m_conn.write(QStringLiteral("UPDATE PSDok SET Ps = ? WHERE Kod_Shet = ?"),
                              {text, double(dok)});
        if (!n)
            return Status::failure(n.error());
        if (*n == 0) {
            auto kod = sql::insert(
                m_conn, QStringLiteral("PSDok"),
                {{QStringLiteral("Kod_Shet"), double(dok)}, {QStringLiteral("Ps"), text}});
            if (!kod)
                return Status::failure(kod.error());
        }
        return {};
    });
}

QString ReceiptRules::noteText(const QString &name, double kolAll, double price, double sum,
                               const NoteParts &parts)
{
    QString text = name;
    if (parts.quantity)
        text += u' ' + generalNumber(kolAll);
    if (parts.price)
        text += QStringLiteral(" x ") + generalNumber(price);
    if (parts.sum)
        text += QStringLiteral(" = ") + generalNumber(sum);
    return text;
}

Status ReceiptRules::lineToNote(qint64 line, const NoteParts &parts)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r = sql::row(m_conn,
                          QStringLiteral("SELECT Nakladnaj, NAME, Kol_All, Rashod_Sum_SkladN1, "
                                         "Sum_SkladN2 FROM Detail WHERE Kod = ?"),
                          {line});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка документа не найдена!"));
        const QString text =
            noteText(r->value(QStringLiteral("NAME")).toString(), num(*r, "Kol_All"),
                     num(*r, "Rashod_Sum_SkladN1"), num(*r, "Sum_SkladN2"), parts);
        const QVariant dok = r->value(QStringLiteral("Nakladnaj"));
        auto note =
            sql::row(m_conn, QStringLiteral("SELECT Kod FROM PSDok WHERE Kod_Shet = ?"), {dok});
        if (!note)
            return Status::failure(note.error());
        if (note->isEmpty()) {
            auto kod =
                sql::insert(m_conn, QStringLiteral("PSDok"),
                            {{QStringLiteral("Kod_Shet"), dok}, {QStringLiteral("Ps"), text}});
            if (!kod)
                return Status::failure(kod.error());
        } else if (Status s =
                       sql::exec(m_conn,
                                 QStringLiteral("UPDATE PSDok SET Ps = COALESCE(Ps, '') || ' ' "
                                                "|| ? WHERE Kod = ?"),
                                 {text, note->value(QStringLiteral("Kod"))});
                   !s) {
            return s;
        }
        return {};
    });
}

// ---- lots -----------------------------------------------------------------------------------

QStringList ReceiptRules::lotProblems(const QVariantMap &r)
{
    QStringList out;
    auto zero = [&](const char *f) { return num(r, f) == 0; };
    auto empty = [&](const char *f) {
        const QVariant v = r.value(QLatin1String(f));
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    if (!(num(r, "Sklad") > 0))
        out << QStringLiteral("№ склада");
    if (zero("Kod"))
        out << QStringLiteral("КОД строки!");
    if (!r.value(QStringLiteral("Old")).toBool())
        out << QStringLiteral("Разнесите товар по складам!");
    if (zero("Kod_Tovar"))
        out << QStringLiteral("КОД ТОВАРА!");
    if (zero("Kod_Kategorii"))
        out << QStringLiteral("КОД категории товара!");
    if (zero("Nakladnaj"))
        out << QStringLiteral("КОД накладной!");
    if (zero("Kod_Postavshika"))
        out << QStringLiteral("КОД поставщика!");
    if (empty("Data"))
        out << QStringLiteral("Дата строки!");
    if (empty("NAME"))
        out << QStringLiteral("Наименование товара!");
    if (zero("Cena_Pokup"))
        out << QStringLiteral("Цена покупки=0!");
    if (zero("Kol_All"))
        out << QStringLiteral("Количество товара=0");
    if (zero("Sum_All"))
        out << QStringLiteral("Сумма товара=0");
    if (empty("Ci"))
        out << QStringLiteral("Отсутствует ед.изм. строки!");
    if (zero("LotPrice"))
        out << QStringLiteral("Нет Цены в строке склада!");
    if (zero("LotKol"))
        out << QStringLiteral("Нет Количества в строке склада!");
    return out;
}

Result<qint64> ReceiptRules::lotSend(qint64 lot)
{
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        auto r = sql::row(m_conn, kLotSql, {lot});
        if (!r)
            return fail<qint64>(r.error());
        if (r->isEmpty())
            return fail<qint64>(QStringLiteral("Строка склада не найдена!"));
        if (!r->value(QStringLiteral("Old")).toBool())
            return qint64(0);
        if (int(num(*r, "LotSklad")) != m_options.currentWarehouse)
            return fail<qint64>(otherWarehouseLot(num(*r, "LotSklad")));
        if (r->value(QStringLiteral("LotMove")).toBool())
            return qint64(0);
        const QStringList problems = lotProblems(*r);
        if (!problems.isEmpty())
            return fail<qint64>(QStringLiteral("Ошибка параметров товара:\n") +
                                problems.join(u'\n'));
        StockCards cards(m_conn);
        auto card = cards.createCard(lot);
        if (!card)
            return card;
        if (Status s =
                sql::update(m_conn, QStringLiteral("Sklad"), lot, {{QStringLiteral("Move_"), 1}});
            !s)
            return fail<qint64>(s);
        return card;
    });
}

Status ReceiptRules::lotReturn(qint64 lot)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r = sql::row(m_conn, kLotSql, {lot});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка склада не найдена!"));
        if (Status s = checkOperator(qint64(num(*r, "Nakladnaj"))); !s)
            return s;
        if (int(num(*r, "LotSklad")) != m_options.currentWarehouse)
            return Status::failure(otherWarehouseLot(num(*r, "LotSklad")));
        if (!r->value(QStringLiteral("LotMove")).toBool())
            return {};
        auto card =
            sql::row(m_conn,
                     QStringLiteral("SELECT Kod, COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                    "COALESCE(Ostatok_Kol_SkladN2, 0) AS Ost, "
                                    "COALESCE(Kol_SkladN1, 0) + COALESCE(Kol_SkladN2, 0) AS "
                                    "Got FROM Karta WHERE KodPrihoda = ?"),
                     {double(lot)});
        if (!card)
            return Status::failure(card.error());
        if (card->isEmpty())
            return Status::failure(QStringLiteral("Товар удален во время регалментных работ!"));
        const double kol = num(*r, "LotKol");
        // Checked inside the transaction: a sale on another workstation cannot slip in between.
        if (num(*card, "Ost") != kol || num(*card, "Got") != kol)
            return Status::failure(
                QStringLiteral("Товар уже отпускался со склада! Произведите возврат из расхода!"));
        if (Status s =
                sql::update(m_conn, QStringLiteral("Sklad"), lot, {{QStringLiteral("Move_"), 0}});
            !s)
            return s;
        if (Status s = sql::exec(m_conn, QStringLiteral("DELETE FROM Karta WHERE Kod = ?"),
                                 {card->value(QStringLiteral("Kod"))});
            !s)
            return s;
        return {};
    });
}

Status ReceiptRules::eachCode(const QString &query, qint64 key,
                              const std::function<Status(qint64)> &step)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto codes = sql::rows(m_conn, query, {double(key)});
        if (!codes)
            return Status::failure(codes.error());
        for (const QVariantMap &c : *codes) {
            if (Status s = step(c.value(QStringLiteral("Kod")).toLongLong()); !s)
                return s;
        }
        return {};
    });
}

Status ReceiptRules::sendLine(qint64 line)
{
    return eachCode(kLotsOfLine, line, [this](qint64 lot) { return Status::from(lotSend(lot)); });
}

Status ReceiptRules::returnLine(qint64 line)
{
    return eachCode(kLotsOfLine, line, [this](qint64 lot) { return lotReturn(lot); });
}

Status ReceiptRules::sendDocument(qint64 dok)
{
    return eachCode(kLinesOfDocument, dok, [this](qint64 line) { return sendLine(line); });
}

Status ReceiptRules::returnDocument(qint64 dok)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        if (Status s = checkOperator(dok); !s)
            return s;
        if (Status s =
                eachCode(kLinesOfDocument, dok, [this](qint64 line) { return returnLine(line); });
            !s)
            return s;
        return {};
    });
}

// ---- prices ---------------------------------------------------------------------------------

Result<LineNumbers> ReceiptRules::setPurchasePrice(qint64 line, double price)
{
    if (Status s = prepare(m_conn); !s)
        return fail<LineNumbers>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<LineNumbers> {
        auto r = sql::row(m_conn, QStringLiteral("SELECT * FROM Detail WHERE Kod = ?"), {line});
        if (!r)
            return fail<LineNumbers>(r.error());
        if (r->isEmpty())
            return fail<LineNumbers>(QStringLiteral("Строка документа не найдена!"));
        LineInput in;
        in.origPak = num(*r, "Orig_pak");
        in.beginKol = num(*r, "Begin_kol");
        in.purchasePrice = price;
        in.purchaseSum = num(*r, "Sum_SkladN2");
        in.salePrice = num(*r, "Cena_Prodag");
        in.saleSum = num(*r, "Sum_SkladN1");
        in.cenaPokup = num(*r, "Cena_Pokup");
        auto n = recalculateLine(line, in);
        if (!n)
            return n;
        return n;
    });
}

Status ReceiptRules::setSalesLinePrice(qint64 rashod, double price)
{
    const double p = round4(price);
    // Rounded as a decimal: the server rounds only decimals to a number of places.
    auto n = m_conn.write(QStringLiteral("UPDATE Rashod SET Cena = ?, Sum = ROUND(CAST(? * Kol AS "
                                         "NUMERIC), 4) WHERE Kod = ?"),
                          {p, p, rashod});
    if (!n)
        return Status::failure(n.error());
    return *n == 1 ? Status() : Status::failure(QStringLiteral("Строка расхода не найдена!"));
}

Status ReceiptRules::setCardPrice(qint64 card, double price)
{
    const double p = round4(price);
    auto n = m_conn.write(QStringLiteral("UPDATE Karta SET Cena = ?, Sum_All = ROUND(CAST(? * "
                                         "Kol_All AS NUMERIC), 4) WHERE Kod = ?"),
                          {p, p, card});
    if (!n)
        return Status::failure(n.error());
    return *n == 1 ? Status() : Status::failure(StockCards::notFoundError());
}

Result<int> ReceiptRules::recalculateSalesFromLots()
{
    // One statement over the whole database: the store does the walk the old loop did by hand.
    return m_conn.write(QStringLiteral(
        "UPDATE Rashod SET Cena = d.Rashod_Sum_SkladN1, Sum = Rashod.Kol * d.Rashod_Sum_SkladN1 "
        "FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda "
        "WHERE s.Kod = Rashod.KodPrihoda AND d.Kod_Tovar = Rashod.Kod_Tovar1"));
}

Result<int> ReceiptRules::recalculateSalesFromLines()
{
    return m_conn.write(QStringLiteral(
        "UPDATE Rashod SET Cena = d.Rashod_Sum_SkladN1, Sum = Rashod.Kol * d.Rashod_Sum_SkladN1 "
        "FROM Detail d WHERE d.Kod = Rashod.KodPrihoda AND d.Kod_Tovar = Rashod.Kod_Tovar1 "
        "AND NOT EXISTS (SELECT 1 FROM Sklad s WHERE s.KodPrihoda = d.Kod)"));
}

// ---- commissions ----------------------------------------------------------------------------

Result<qint64> ReceiptRules::newCommission()
{
    return sql::insert(m_conn, QStringLiteral("PorucDok"),
                       {{QStringLiteral("Data"), sql::today()},
                        {QStringLiteral("SumSkid"), 0.0},
                        {QStringLiteral("Kod_Klienta"), 0.0}});
}

Status ReceiptRules::deleteCommission(qint64 commission)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto n = sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM Dok WHERE KodPoruch = ?"),
                             {double(commission)});
        if (!n)
            return Status::failure(n.error());
        if (*n > 0)
            return Status::failure(QStringLiteral("В поручении имеются накладные!"));
        if (Status s = sql::exec(m_conn, QStringLiteral("DELETE FROM PorucDok WHERE Kod = ?"),
                                 {commission});
            !s)
            return s;
        return {};
    });
}

Status ReceiptRules::setCommissionAgent(qint64 commission, qint64 agent)
{
    return sql::update(m_conn, QStringLiteral("PorucDok"), commission,
                       {{QStringLiteral("Kod_Klienta"), double(agent)}});
}

Result<qint64> ReceiptRules::commissionOf(qint64 dok)
{
    auto n = sql::number(m_conn, QStringLiteral("SELECT KodPoruch FROM Dok WHERE Kod = ?"), {dok});
    if (!n)
        return fail<qint64>(n.error());
    return qint64(*n);
}

Status ReceiptRules::addToCommission(qint64 dok, qint64 commission)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto d = sql::row(m_conn,
                          QStringLiteral("SELECT KodPoruch, SUM_Sertifikat FROM Dok WHERE Kod = ?"),
                          {dok});
        if (!d)
            return Status::failure(d.error());
        if (d->isEmpty())
            return Status::failure(QStringLiteral("Документ не найден!"));
        const qint64 current = qint64(num(*d, "KodPoruch"));
        if (current == commission)
            return Status::failure(QStringLiteral("Накладная уже находится в этом поручении"));
        const double sum = num(*d, "SUM_Sertifikat");
        const QString move =
            QStringLiteral("UPDATE PorucDok SET SumSkid = COALESCE(SumSkid, 0) + ? WHERE Kod = ?");
        if (current != 0) {
            if (Status s = sql::exec(m_conn, move, {-sum, current}); !s)
                return s;
        }
        auto added = m_conn.write(move, {sum, commission});
        if (!added)
            return Status::failure(added.error());
        if (*added == 0)
            return Status::failure(QStringLiteral("Поручение не найдено!"));
        if (Status s = sql::update(m_conn, QStringLiteral("Dok"), dok,
                                   {{QStringLiteral("KodPoruch"), double(commission)}});
            !s)
            return s;
        return {};
    });
}

Status ReceiptRules::removeFromCommission(qint64 dok)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto d = sql::row(m_conn,
                          QStringLiteral("SELECT KodPoruch, SUM_Sertifikat FROM Dok WHERE Kod = ?"),
                          {dok});
        if (!d)
            return Status::failure(d.error());
        if (d->isEmpty())
            return Status::failure(QStringLiteral("Документ не найден!"));
        const qint64 current = qint64(num(*d, "KodPoruch"));
        if (current == 0)
            return {};
        if (Status s =
                sql::exec(m_conn,
                          QStringLiteral("UPDATE PorucDok SET SumSkid = COALESCE(SumSkid, 0) - ? "
                                         "WHERE Kod = ?"),
                          {num(*d, "SUM_Sertifikat"), current});
            !s)
            return s;
        if (Status s = sql::update(m_conn, QStringLiteral("Dok"), dok,
                                   {{QStringLiteral("KodPoruch"), 0.0}});
            !s)
            return s;
        return {};
    });
}

Status ReceiptRules::addAllToCommission(qint64 commission, const QDate &from, const QDate &to)
{
    const bool period = from.isValid() && to.isValid();
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        QVariantList params{double(commission)};
        if (period)
            params << from.toString(QStringLiteral("yyyy-MM-dd"))
                   << to.toString(QStringLiteral("yyyy-MM-dd"));
        auto docs =
            sql::rows(m_conn,
                      QStringLiteral("SELECT Kod FROM Dok WHERE COALESCE(KodPoruch, 0) <> ?") +
                          (period ? QStringLiteral(" AND Data >= ? AND Data <= ?") : QString()) +
                          QStringLiteral(" ORDER BY Kod"),
                      params);
        if (!docs)
            return Status::failure(docs.error());
        for (const QVariantMap &d : *docs) {
            if (Status s = addToCommission(d.value(QStringLiteral("Kod")).toLongLong(), commission);
                !s)
                return s;
        }
        return {};
    });
}

Status ReceiptRules::removeAllFromCommission(qint64 commission)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto docs = sql::rows(m_conn, QStringLiteral("SELECT Kod FROM Dok WHERE KodPoruch = ?"),
                              {double(commission)});
        if (!docs)
            return Status::failure(docs.error());
        for (const QVariantMap &d : *docs) {
            if (Status s = removeFromCommission(d.value(QStringLiteral("Kod")).toLongLong()); !s)
                return s;
        }
        return {};
    });
}

} // namespace kestrel::stock
