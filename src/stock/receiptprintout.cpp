/*
 * Prepares the printed papers of receipts: it fills one report with a form, binds it to the rows
 * of one query and then writes the heading texts into labels found by name. The form papers go
 * through `start`, which declares the form and opens its statement; the stickers open their own
 * SQL and build their form afterwards. Query, source and report are members shared by the papers,
 * so a later paper replaces the query of the one before. Labels live in the report, so their texts
 * are set after the form is built. Extra headings come from short separate queries that leave the
 * row query alone.
 */
#include "receiptprintout.h"

#include "goodsreportforms.h"
#include "receiptforms.h"

#include "reports/displayformat.h"
#include "reports/reportelement.h"

#include <QDateTime>
#include <QLocale>

namespace kestrel::stock {

using reports::DisplayFormat;
using reports::ReportElement;
using reports::ReportGroup;

// Warehouse 1 is the central one; the others are printed with their code less one, so code 3 gives
// "склад N 2".
QString ReceiptPrintout::warehouseTitle(int warehouse)
{
    return warehouse == 1
               ? QStringLiteral("Приложение \"Приход товара на Центральный склад\"")
               : QStringLiteral("Приложение \"Приход товара на склад N %1\"").arg(warehouse - 1);
}

Status ReceiptPrintout::open(const QString &sql, const QVariantMap &params)
{
    m_query.setDatabaseName(QStringLiteral("Vespera"));
    m_query.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query.setParam(it.key(), it.value().toDouble());
    if (Status s = m_query.open(); !s)
        return s;
    // The source wraps `m_query`, so the report reads the rows of the statement just opened. It is
    // attached after a successful open; a failed one returns before this.
    m_report.setSource(&m_source);
    return {};
}

// The common opening of the form papers: build the elements, set the statement, bind the
// parameters, open, attach the source. Callers write their label texts after it returns, since the
// labels come from the form.
Status ReceiptPrintout::start(const reports::FormDefinition &form, const QVariantMap &params)
{
    // Set before anything can fail, so `formName()` names the paper asked for even when its query
    // does not open.
    m_form = form.id;
    form.build(m_report);
    m_query.setDatabaseName(form.source.name);
    m_query.setSql(form.source.sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QDate)
            m_query.setParam(it.key(), it.value().toDate());
        else
            m_query.setParam(it.key(), it.value().toDouble());
    }
    if (Status s = m_query.open(); !s)
        return s;
    m_report.setSource(&m_source);
    return {};
}

// A name the form does not have is passed over without an error, so a misspelt label shows up as a
// text that does not change on paper.
void ReceiptPrintout::setText(const QString &label, const QString &text)
{
    if (ReportElement *e = m_report.element(label))
        e->setText(text);
}

namespace {
// The header of the document the warehouse papers print.
const QString kDocumentSql = QStringLiteral(
    "SELECT Dok.Kod AS Kod, Dok.N_nakladnoi AS N, Dok.Data AS Data, K.Kod AS KlientKod, "
    "K.NAME AS Klient FROM Dok LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Dok.Kod_Klienta "
    "WHERE Dok.Kod = :Dok");

// Gives two lines, the document and then its supplier, or an empty list when the query fails or
// finds no document. The order matters, as `setDocumentLines` numbers the labels by position.
QStringList documentLines(qint64 dok)
{
    engine::Query q(QStringLiteral("Vespera"));
    q.setSql(kDocumentSql);
    q.setParam(QStringLiteral("Dok"), double(dok));
    if (!q.open() || q.eof())
        return {};
    // The supplier's name is put in by the last `arg`, so a percent sign with a digit in it is not
    // taken for a place to fill.
    return {QStringLiteral("Код накладной %1   № %2   от %3")
                .arg(q.value("Kod").toLongLong())
                .arg(q.value("N").toLongLong())
                .arg(q.value("Data").toDate().toString(QStringLiteral("dd.MM.yyyy"))),
            QStringLiteral("Поставщик: %1 %2")
                .arg(q.value("KlientKod").toLongLong())
                .arg(q.asString("Klient"))};
}
} // namespace

void ReceiptPrintout::setDocumentLines(qint64 dok)
{
    const QStringList lines = documentLines(dok);
    for (int i = 0; i < lines.size(); ++i)
        setText(QStringLiteral("QRLabel%1").arg(i + 2), lines[i]);
}

Status ReceiptPrintout::base(qint64 dok)
{
    if (Status s = start(receiptforms::base(), {{QStringLiteral("Dok"), double(dok)}}); !s)
        return s;
    setDocumentLines(dok);
    return {};
}

// Both dates must be valid for a period to apply; one alone counts as none. The same flag then
// decides the parameters and the heading, so the two agree.
Status ReceiptPrintout::turnover(qint64 supplier, const QDate &from, const QDate &to)
{
    const bool period = from.isValid() && to.isValid();
    // `All` is 0 with a period and 1 without. The dates are bound in both cases, and 1 January
    // 2000 merely fills the place when there is no period.
    if (Status s = start(receiptforms::turnover(),
                         {{QStringLiteral("K"), double(supplier)},
                          {QStringLiteral("All"), period ? 0.0 : 1.0},
                          {QStringLiteral("DateBegin"), period ? from : QDate(2000, 1, 1)},
                          {QStringLiteral("DateEnd"), period ? to : QDate(2000, 1, 1)}});
        !s)
        return s;
    // QRL_Begin and QRL_End: the two dates, or "по всей БД" and nothing.
    auto shortDate = [](const QDate &d) {
        // Day and month are printed without leading zeros: 5 March 2024 becomes "5.3.2024".
        return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
    };
    setText(QStringLiteral("QRL_Begin"), period ? shortDate(from) : QStringLiteral("по всей БД"));
    setText(QStringLiteral("QRL_End"), period ? shortDate(to) : QString());
    // The words beside the two dates are blanked too, else they would stand around "по всей БД".
    if (!period) {
        setText(QStringLiteral("QRLabelFrom"), QString());
        setText(QStringLiteral("QRLabelTo"), QString());
    }
    return {};
}

// The heading names the current warehouse, which does not take part in the query: the rows are
// chosen by document alone.
Status ReceiptPrintout::trassa(qint64 dok, int currentWarehouse)
{
    if (Status s = start(receiptforms::trassa(), {{QStringLiteral("Dok"), double(dok)}}); !s)
        return s;
    setText(QStringLiteral("QRLSklad"), warehouseTitle(currentWarehouse));
    setDocumentLines(dok);
    return {};
}

// Like `trassa`, with the document's purchase and sale totals added from a second query over its
// lines.
Status ReceiptPrintout::allWarehouses(qint64 dok, int currentWarehouse)
{
    if (Status s = start(receiptforms::allWarehouses(), {{QStringLiteral("Dok"), double(dok)}}); !s)
        return s;
    setText(QStringLiteral("QRLSklad"), warehouseTitle(currentWarehouse));
    setDocumentLines(dok);
    // Totals are summed from `Detail`, not from the printed rows. COALESCE turns the NULL sum of a
    // document without lines into 0. A failure here fails the paper, though its rows are already
    // open.
    engine::Query totals(QStringLiteral("Vespera"));
    totals.setSql(QStringLiteral("SELECT COALESCE(SUM(Sum_SkladN2), 0) AS Zakup, "
                                 "COALESCE(SUM(Sum_SkladN1), 0) AS Prodag FROM Detail WHERE "
                                 "Nakladnaj = :Dok"));
    totals.setParam(QStringLiteral("Dok"), double(dok));
    if (Status s = totals.open(); !s)
        return s;
    // The Russian locale groups thousands and uses a decimal comma, so 1234.5 is printed as 1
    // 234,50.
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    setText(QStringLiteral("QRLabelZakup"), ru.toString(totals.asFloat("Zakup"), 'f', 2));
    setText(QStringLiteral("QRLabelProdag"), ru.toString(totals.asFloat("Prodag"), 'f', 2));
    return {};
}

Status ReceiptPrintout::oneWarehouse(qint64 dok, int warehouse)
{
    // Named before the check, because a refused code returns ahead of `start`, which would
    // otherwise set it.
    m_form = QStringLiteral("TQROneSklad");
    if (warehouse < 1)
        return Status::failure(QStringLiteral("Код склада должен быть >0!"));
    if (Status s =
            start(receiptforms::oneWarehouse(), {{QStringLiteral("Nkod"), double(dok)},
                                                 {QStringLiteral("NSklad"), double(warehouse)}});
        !s)
        return s;
    setText(QStringLiteral("QRLSklad"), warehouseTitle(warehouse));
    setDocumentLines(dok);
    return {};
}

// Prints the sales rows of one document; `lot` affects the heading only, where it gives the
// receipt code and the warehouse.
Status ReceiptPrintout::salesOfDocument(qint64 nakladnaj, qint64 lot)
{
    if (Status s =
            start(receiptforms::salesOfDocument(), {{QStringLiteral("NN"), double(nakladnaj)}});
        !s)
        return s;
    // The lot is matched in the join and not in WHERE, so an unknown lot leaves the warehouse name
    // empty but keeps the document's row.
    engine::Query head(QStringLiteral("Vespera"));
    head.setSql(QStringLiteral(
        "SELECT Dok.N_nakladnoi AS N, Dok.Data AS Data, Dok.Payment AS Payment, K.NAME AS Klient, "
        "M.Name AS Met, B.Name AS Sklad FROM Dok LEFT JOIN :Vado:Klient_.DB K ON K.Kod = "
        "Dok.Kod_Klienta LEFT JOIN :Vado:Met.DB M ON M.Kod = Dok.Met LEFT JOIN Sklad S ON S.Kod = "
        ":Lot LEFT JOIN :Vado:Box.DB B ON B.Kod = S.Sklad WHERE Dok.Kod = :NN"));
    head.setParam(QStringLiteral("NN"), double(nakladnaj));
    head.setParam(QStringLiteral("Lot"), double(lot));
    // The heading is optional: if this query fails or finds nothing, the labels stay as the form
    // made them and the paper is still a success.
    if (head.open() && !head.eof()) {
        setText(QStringLiteral("QRLabel2"),
                QStringLiteral("Клиент %1").arg(head.asString("Klient")));
        setText(QStringLiteral("QRLabel3"),
                QStringLiteral("№ счета %1   Дата %2   Оплачено %3   Тип счёта %4")
                    .arg(head.value("N").toLongLong())
                    .arg(head.value("Data").toDate().toString(QStringLiteral("dd.MM.yyyy")))
                    .arg(QString::number(head.asFloat("Payment"), 'f', 2).replace(u'.', u','))
                    .arg(head.asString("Met")));
        setText(QStringLiteral("QRLabel4"), QStringLiteral("Код прихода %1   Склад назначения %2")
                                                .arg(lot)
                                                .arg(head.asString("Sklad")));
    }
    return {};
}

// Uses the same period rule as `turnover`: two valid dates limit the journal, anything else covers
// the whole database and says so in the title.
Status ReceiptPrintout::journal(const QDate &from, const QDate &to)
{
    const bool period = from.isValid() && to.isValid();
    if (Status s = start(receiptforms::journal(),
                         {{QStringLiteral("All"), period ? 0.0 : 1.0},
                          {QStringLiteral("DateBegin"), period ? from : QDate(2000, 1, 1)},
                          {QStringLiteral("DateEnd"), period ? to : QDate(2000, 1, 1)}});
        !s)
        return s;
    auto shortDate = [](const QDate &d) {
        return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
    };
    setText(QStringLiteral("QRL"),
            period ? QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ с %1 по %2")
                         .arg(shortDate(from), shortDate(to))
                   : QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД"));
    return {};
}

Status ReceiptPrintout::stickers(qint64 dok)
{
    // Set by hand, since `open` does not know which form it serves.
    m_form = QStringLiteral("TQRStiker");
    // One sticker per lot of the document: the lot's code where the form reads an invoice
    // line's lot.
    if (Status s = open(QStringLiteral("SELECT s.Kod AS KodPrihoda FROM Sklad s JOIN Detail d ON "
                                       "d.Kod = s.KodPrihoda WHERE d.Nakladnaj = :Dok ORDER BY "
                                       "s.Kod"),
                        {{QStringLiteral("Dok"), double(dok)}});
        !s)
        return s;
    // Built only once the lots have been read, so a failed query leaves the report without this
    // form.
    goodsforms::stickers().build(m_report);
    // The seller on the stickers is the firm the document was received for.
    engine::Query firm(QStringLiteral("Vespera"));
    firm.setSql(QStringLiteral("SELECT R.NAME AS NAME FROM Dok LEFT JOIN :Vado:REKVIZ.DB R ON "
                               "R.KOD = Dok.Firm WHERE Dok.Kod = :Dok"));
    firm.setParam(QStringLiteral("Dok"), double(dok));
    if (Status s = firm.open(); !s)
        return s;
    // No row means the document was not found, and the name is blanked rather than left with the
    // form's own text.
    if (ReportElement *e = m_report.element(QStringLiteral("REKVIZ_NAME")))
        e->setText(firm.eof() ? QString() : firm.asString(QStringLiteral("NAME")).trimmed());
    return {};
}

} // namespace kestrel::stock
