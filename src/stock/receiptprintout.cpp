#include "receiptprintout.h"

#include "goodsreportforms.h"

#include "reports/displayformat.h"
#include "reports/reportelement.h"

#include <QDateTime>
#include <QLocale>

namespace kestrel::stock {

using reports::DisplayFormat;
using reports::ReportElement;
using reports::ReportGroup;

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
    m_report.setSource(&m_source);
    return {};
}

void ReceiptPrintout::build(const QStringList &heading, const QList<Column> &columns,
                            bool landscape)
{
    if (landscape)
        m_report.pageSetup().orientation = reports::PageSetup::Orientation::Landscape;
    const double width = landscape ? 277 : 190;
    m_report.setTitle(m_form);
    reports::ReportBand &t = m_report.titleBand();
    double y = 0;
    for (int i = 0; i < heading.size(); ++i) {
        auto label = ReportElement::label({0, y, width, 6}, heading[i]);
        if (i == 0)
            label.setBold().setFontSize(12).setAlignment(Qt::AlignCenter);
        t.add(label.setName(QStringLiteral("QRLabel%1").arg(i + 1)));
        y += 6.5;
    }
    t.setHeight(y + 2);
    reports::ReportBand &head = m_report.columnHeader();
    reports::ReportBand &detail = m_report.detail();
    reports::ReportBand &summary = m_report.summary();
    // The columns share the page's width in the proportions given.
    double given = 0;
    for (const Column &c : columns)
        given += c.width;
    const double scale = given > 0 ? width / given : 1;
    double x = 0;
    double firstTotal = -1;
    int n = 0;
    for (Column c : columns) {
        c.width *= scale;
        ++n;
        head.add(ReportElement::label({x, 0, c.width, 8}, c.caption)
                     .setName(QStringLiteral("QRLabelHead%1").arg(n))
                     .setBold()
                     .setFrame()
                     .setWordWrap()
                     .setFontSize(8)
                     .setAlignment(Qt::AlignCenter));
        const bool number = c.decimals >= 0;
        const int align =
            number ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (c.field == u"[LINE]")
            detail.add(ReportElement::expression({x, 0, c.width, 5}, c.field)
                           .setName(QStringLiteral("QRSysData%1").arg(n))
                           .setFrame()
                           .setFontSize(8)
                           .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        else
            detail.add(
                ReportElement::field({x, 0, c.width, 5}, c.field,
                                     number ? DisplayFormat::number(c.decimals) : DisplayFormat())
                    .setFrame()
                    .setFontSize(8)
                    .setZeroBlank(number)
                    .setAlignment(align));
        if (c.total) {
            if (firstTotal < 0)
                firstTotal = x;
            summary.add(
                ReportElement::sum({x, 1, c.width, 6}, c.field, DisplayFormat::number(c.decimals))
                    .setBold()
                    .setFontSize(8)
                    .setZeroBlank()
                    .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        }
        x += c.width;
    }
    head.setHeight(8);
    detail.setHeight(5);
    summary.add(
        ReportElement::label({0, 1, firstTotal > 0 ? firstTotal : 40, 6}, QStringLiteral("ИТОГО"))
            .setBold()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    summary.setHeight(9);
    m_report.pageFooter().add(
        ReportElement::expression({width - 40, 0, 40, 5}, QStringLiteral("Стр. № [PAGE]"))
            .setName(QStringLiteral("QRSysDataPage"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setFontSize(8));
    m_report.pageFooter().setHeight(6);
}

namespace {
// The header of the document the warehouse papers print.
const QString kDocumentSql = QStringLiteral(
    "SELECT Dok.Kod AS Kod, Dok.N_nakladnoi AS N, Dok.Data AS Data, K.Kod AS KlientKod, "
    "K.NAME AS Klient FROM Dok LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Dok.Kod_Klienta "
    "WHERE Dok.Kod = :Dok");

QStringList documentLines(qint64 dok)
{
    engine::Query q(QStringLiteral("Vespera"));
    q.setSql(kDocumentSql);
    q.setParam(QStringLiteral("Dok"), double(dok));
    if (!q.open() || q.eof())
        return {};
    return {QStringLiteral("Код накладной %1   № %2   от %3")
                .arg(q.value("Kod").toLongLong())
                .arg(q.value("N").toLongLong())
                .arg(q.value("Data").toDate().toString(QStringLiteral("dd.MM.yyyy"))),
            QStringLiteral("Поставщик: %1 %2")
                .arg(q.value("KlientKod").toLongLong())
                .arg(q.asString("Klient"))};
}
} // namespace

Status ReceiptPrintout::base(qint64 dok)
{
    m_form = QStringLiteral("TQRLPrihod");
    if (Status s = open(QStringLiteral("SELECT NAME, Ci, Kol_All, Cena_Prodag, Sum_SkladN1 FROM "
                                       "Detail WHERE Nakladnaj = :Dok ORDER BY Kod"),
                        {{QStringLiteral("Dok"), double(dok)}});
        !s)
        return s;
    QStringList heading{QStringLiteral("Контрольный лист Агента")};
    heading += documentLines(dok);
    build(heading,
          {{QStringLiteral("N"), QStringLiteral("[LINE]"), 8, 0},
           {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 90},
           {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 14},
           {QStringLiteral("Кол-во"), QStringLiteral("Kol_All"), 20, 0},
           {QStringLiteral("Цена продажи"), QStringLiteral("Cena_Prodag"), 26, 2},
           {QStringLiteral("Сумма"), QStringLiteral("Sum_SkladN1"), 32, 2, true}},
          false);
    return {};
}

Status ReceiptPrintout::turnover(qint64 supplier, const QDate &from, const QDate &to)
{
    m_form = QStringLiteral("TQRLPrihodOborot");
    const bool period = from.isValid() && to.isValid();
    m_query.setDatabaseName(QStringLiteral("Vespera"));
    m_query.setSql(
        QStringLiteral("SELECT Kod, Data, N_nakladnoi, SUM_Sertifikat, Sum_Prodagi, "
                       "Payment, SUM_Pokupki FROM Dok WHERE Kod_Klienta = :K") +
        (period ? QStringLiteral(" AND Data >= :DateBegin AND Data <= :DateEnd") : QString()) +
        QStringLiteral(" ORDER BY Data, Kod"));
    m_query.setParam(QStringLiteral("K"), double(supplier));
    if (period) {
        m_query.setParam(QStringLiteral("DateBegin"), from);
        m_query.setParam(QStringLiteral("DateEnd"), to);
    }
    if (Status s = m_query.open(); !s)
        return s;
    m_report.setSource(&m_source);
    // QRL_Begin and QRL_End: the two dates, or "по всей БД" and nothing.
    auto shortDate = [](const QDate &d) {
        return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
    };
    const QString begin = period ? shortDate(from) : QStringLiteral("по всей БД");
    const QString end = period ? shortDate(to) : QString();
    build({QStringLiteral("Оборот по документам прихода"),
           period ? QStringLiteral("с %1 по %2").arg(begin, end) : begin},
          {{QStringLiteral("Код"), QStringLiteral("Kod"), 16, 0},
           {QStringLiteral("Дата"), QStringLiteral("Data"), 24},
           {QStringLiteral("№ документа"), QStringLiteral("N_nakladnoi"), 22, 0},
           {QStringLiteral("Сумма закупки"), QStringLiteral("SUM_Sertifikat"), 28, 2, true},
           {QStringLiteral("Сумма продажи"), QStringLiteral("Sum_Prodagi"), 28, 2, true},
           {QStringLiteral("Оплата"), QStringLiteral("Payment"), 28, 2, true},
           {QStringLiteral("СУММА"), QStringLiteral("SUM_Pokupki"), 28, 2, true}},
          false);
    if (ReportElement *b = m_report.element(QStringLiteral("QRLabel2")))
        b->setName(QStringLiteral("QRL_Begin"));
    return {};
}

Status ReceiptPrintout::trassa(qint64 dok, int currentWarehouse)
{
    m_form = QStringLiteral("TQRLTrassa");
    if (Status s =
            open(QStringLiteral("SELECT Kod_Tovar, NAME, Ci, Begin_kol, Orig_pak, Kol_All, "
                                "Rashod_Sum_SkladN1 AS Cena, Kol_All * Rashod_Sum_SkladN1 AS "
                                "SumZakup, Cena_Prodag, Sum_SkladN1 FROM Detail WHERE Nakladnaj = "
                                ":Dok ORDER BY Kod"),
                 {{QStringLiteral("Dok"), double(dok)}});
        !s)
        return s;
    QStringList heading{warehouseTitle(currentWarehouse)};
    heading += documentLines(dok);
    heading << QStringLiteral("Отпечатано ") +
                   QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    build(heading,
          {{QStringLiteral("N"), QStringLiteral("[LINE]"), 8, 0},
           {QStringLiteral("Код товара"), QStringLiteral("Kod_Tovar"), 14, 0},
           {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 52},
           {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 10},
           {QStringLiteral("Уп-вок"), QStringLiteral("Begin_kol"), 12, 0, true},
           {QStringLiteral("В уп-вке"), QStringLiteral("Orig_pak"), 12, 0},
           {QStringLiteral("Кол-во"), QStringLiteral("Kol_All"), 14, 0, true},
           {QStringLiteral("Закупка"), QStringLiteral("Cena"), 15, 2},
           {QStringLiteral("Сумма"), QStringLiteral("SumZakup"), 18, 2, true},
           {QStringLiteral("Цена продажи"), QStringLiteral("Cena_Prodag"), 15, 2},
           {QStringLiteral("Сумма"), QStringLiteral("Sum_SkladN1"), 20, 2, true}},
          true);
    m_report.summary().add(
        ReportElement::label({0, 10, 190, 6}, QStringLiteral("Сдал ________________        "
                                                             "Принял ________________")));
    m_report.summary().setHeight(18);
    return {};
}

Status ReceiptPrintout::allWarehouses(qint64 dok, int currentWarehouse)
{
    m_form = QStringLiteral("TQRAllSklad");
    // One row per lot with a quantity, carrying its line; a line without such lots still
    // prints once. The lot view of the data module is left as it is.
    if (Status s = open(
            QStringLiteral("SELECT DENSE_RANK() OVER (ORDER BY d.Kod) AS N, d.Kod AS LineKod, "
                           "d.Kod_Tovar AS Kod_Tovar, d.NAME AS NAME, d.Ci AS Ci, d.Kol_All AS "
                           "Kol_All, d.Rashod_Sum_SkladN1 AS Cena, d.Sum_SkladN2 AS SumZakup, "
                           "d.Cena_Prodag AS Cena_Prodag, d.Sum_SkladN1 AS Sum_SkladN1, B.Name "
                           "AS Sklad, s.Kol AS LotKol, s.CenaProdag AS LotCena, s.Kol * "
                           "s.CenaProdag AS LotSum FROM Detail d LEFT JOIN Sklad s ON "
                           "s.KodPrihoda = d.Kod AND s.Kol > 0 LEFT JOIN :Vado:Box.DB B ON "
                           "B.Kod = s.Sklad WHERE d.Nakladnaj = :Dok ORDER BY d.Kod, s.Kod"),
            {{QStringLiteral("Dok"), double(dok)}});
        !s)
        return s;
    QStringList heading{warehouseTitle(currentWarehouse)};
    heading += documentLines(dok);
    build(heading,
          {{QStringLiteral("N"), QStringLiteral("N"), 8, 0},
           {QStringLiteral("Код товара"), QStringLiteral("Kod_Tovar"), 16, 0},
           {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 70},
           {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 12},
           {QStringLiteral("Количество"), QStringLiteral("Kol_All"), 20, 0},
           {QStringLiteral("Цена покупки"), QStringLiteral("Cena"), 20, 2},
           {QStringLiteral("Сумма покупки"), QStringLiteral("SumZakup"), 24, 2},
           {QStringLiteral("Цена продажи"), QStringLiteral("Cena_Prodag"), 20, 2},
           {QStringLiteral("Сумма продажи"), QStringLiteral("Sum_SkladN1"), 24, 2}},
          false);
    // The line's own cells print once, in its group header; its lots print under it.
    ReportGroup &line = m_report.addGroup(QStringLiteral("LineKod"));
    for (const ReportElement &e : m_report.detail().elements())
        line.header().add(e);
    line.header().setHeight(m_report.detail().height());
    m_report.detail().elements().clear();
    m_report.detail().add(ReportElement::field({60, 0, 50, 4.5}, QStringLiteral("Sklad"))
                              .setName(QStringLiteral("QRDBTextSklad"))
                              .setFontSize(7));
    m_report.detail().add(
        ReportElement::field({110, 0, 25, 4.5}, QStringLiteral("LotKol"), DisplayFormat::number(0))
            .setName(QStringLiteral("QRDBTextLotKol"))
            .setFontSize(7)
            .setZeroBlank()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    m_report.detail().add(
        ReportElement::field({135, 0, 25, 4.5}, QStringLiteral("LotCena"), DisplayFormat::money())
            .setName(QStringLiteral("QRDBTextLotCena"))
            .setFontSize(7)
            .setZeroBlank()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    m_report.detail().add(
        ReportElement::field({160, 0, 30, 4.5}, QStringLiteral("LotSum"), DisplayFormat::money())
            .setName(QStringLiteral("QRDBTextLotSum"))
            .setFontSize(7)
            .setZeroBlank()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    m_report.detail().setHeight(4.5);
    // The totals are the document's, read once: summing the rows would count a line per lot.
    engine::Query totals(QStringLiteral("Vespera"));
    totals.setSql(QStringLiteral("SELECT COALESCE(SUM(Sum_SkladN2), 0) AS Zakup, "
                                 "COALESCE(SUM(Sum_SkladN1), 0) AS Prodag FROM Detail WHERE "
                                 "Nakladnaj = :Dok"));
    totals.setParam(QStringLiteral("Dok"), double(dok));
    if (Status s = totals.open(); !s)
        return s;
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    m_report.summary().add(
        ReportElement::label({120, 1, 30, 6}, ru.toString(totals.asFloat("Zakup"), 'f', 2))
            .setName(QStringLiteral("QRLabelZakup"))
            .setBold()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    m_report.summary().add(
        ReportElement::label({160, 1, 30, 6}, ru.toString(totals.asFloat("Prodag"), 'f', 2))
            .setName(QStringLiteral("QRLabelProdag"))
            .setBold()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

Status ReceiptPrintout::oneWarehouse(qint64 dok, int warehouse)
{
    m_form = QStringLiteral("TQROneSklad");
    if (warehouse < 1)
        return Status::failure(QStringLiteral("Код склада должен быть >0!"));
    if (Status s = open(
            QStringLiteral("SELECT d.Kod_Tovar AS Kod_Tovar, d.NAME AS NAME, d.Ci AS Ci, s.Kol "
                           "AS Kol, d.Rashod_Sum_SkladN1 AS Cena, s.Kol * d.Rashod_Sum_SkladN1 "
                           "AS SumZakup, s.CenaProdag AS CenaProdag, s.Kol * s.CenaProdag AS "
                           "SumProdag, CASE WHEN s.Move_ = 1 THEN '+' ELSE '-' END AS Na "
                           "FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda WHERE "
                           "d.Nakladnaj = :Nkod AND s.Sklad = :NSklad AND s.Kol > 0 "
                           "ORDER BY d.Kod, s.Kod"),
            {{QStringLiteral("Nkod"), double(dok)}, {QStringLiteral("NSklad"), double(warehouse)}});
        !s)
        return s;
    QStringList heading{warehouseTitle(warehouse)};
    heading += documentLines(dok);
    build(heading,
          {{QStringLiteral("N"), QStringLiteral("[LINE]"), 8, 0},
           {QStringLiteral("Код това-ра"), QStringLiteral("Kod_Tovar"), 14, 0},
           {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 56},
           {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 10},
           {QStringLiteral("Количество"), QStringLiteral("Kol"), 16, 0, true},
           {QStringLiteral("Цена покупки"), QStringLiteral("Cena"), 16, 2},
           {QStringLiteral("Сумма покупки"), QStringLiteral("SumZakup"), 20, 2, true},
           {QStringLiteral("Цена продажи"), QStringLiteral("CenaProdag"), 16, 2},
           {QStringLiteral("Сумма продажи"), QStringLiteral("SumProdag"), 22, 2, true},
           {QStringLiteral("на скл аде"), QStringLiteral("Na"), 12}},
          true);
    return {};
}

Status ReceiptPrintout::salesOfDocument(qint64 nakladnaj, qint64 lot)
{
    m_form = QStringLiteral("TQRLPrihRas");
    // One row per line that has sales: what was received, what its lots have sold, what is left.
    if (Status s = open(
            QStringLiteral("SELECT d.NAME AS NAME, d.Kol_All AS Kol_All, d.Rashod_Sum_SkladN1 AS "
                           "Cena, d.Sum_SkladN2 AS Sum_SkladN2, SUM(r.Kol) AS SumRashodKol, "
                           "SUM(r.Kol) * d.Rashod_Sum_SkladN1 AS SumRashod, d.Kol_All - "
                           "SUM(r.Kol) AS Ost, (d.Kol_All - SUM(r.Kol)) * d.Rashod_Sum_SkladN1 "
                           "AS SumOst FROM Detail d JOIN Sklad s ON s.KodPrihoda = d.Kod JOIN "
                           "Rashod r ON r.KodPrihoda = s.Kod WHERE d.Nakladnaj = :NN GROUP BY "
                           "d.Kod, d.NAME, d.Kol_All, d.Rashod_Sum_SkladN1, d.Sum_SkladN2 "
                           "ORDER BY d.Kod"),
            {{QStringLiteral("NN"), double(nakladnaj)}});
        !s)
        return s;
    engine::Query head(QStringLiteral("Vespera"));
    head.setSql(QStringLiteral(
        "SELECT Dok.N_nakladnoi AS N, Dok.Data AS Data, Dok.Payment AS Payment, K.NAME AS Klient, "
        "M.Name AS Met, B.Name AS Sklad FROM Dok LEFT JOIN :Vado:Klient_.DB K ON K.Kod = "
        "Dok.Kod_Klienta LEFT JOIN :Vado:Met.DB M ON M.Kod = Dok.Met LEFT JOIN Sklad S ON S.Kod = "
        ":Lot LEFT JOIN :Vado:Box.DB B ON B.Kod = S.Sklad WHERE Dok.Kod = :NN"));
    head.setParam(QStringLiteral("NN"), double(nakladnaj));
    head.setParam(QStringLiteral("Lot"), double(lot));
    QStringList heading{QStringLiteral("Расход товара")};
    if (head.open() && !head.eof()) {
        heading << QStringLiteral("Клиент %1").arg(head.asString("Klient"))
                << QStringLiteral("№ счета %1   Дата %2   Оплачено %3   Тип счёта %4")
                       .arg(head.value("N").toLongLong())
                       .arg(head.value("Data").toDate().toString(QStringLiteral("dd.MM.yyyy")))
                       .arg(QString::number(head.asFloat("Payment"), 'f', 2).replace(u'.', u','))
                       .arg(head.asString("Met"))
                << QStringLiteral("Код прихода %1   Склад назначения %2")
                       .arg(lot)
                       .arg(head.asString("Sklad"));
    }
    build(heading,
          {{QStringLiteral("Товар"), QStringLiteral("NAME"), 80},
           {QStringLiteral("Кол-во разноски"), QStringLiteral("Kol_All"), 24, 0},
           {QStringLiteral("Цена завода"), QStringLiteral("Cena"), 24, 2},
           {QStringLiteral("Сумма прихода"), QStringLiteral("Sum_SkladN2"), 28, 2, true},
           {QStringLiteral("Кол-во расхода"), QStringLiteral("SumRashodKol"), 24, 0},
           {QStringLiteral("Сумма расхода"), QStringLiteral("SumRashod"), 28, 2, true},
           {QStringLiteral("Кол-во остатка"), QStringLiteral("Ost"), 24, 0},
           {QStringLiteral("Сумма остатка"), QStringLiteral("SumOst"), 28, 2, true}},
          true);
    return {};
}

Status ReceiptPrintout::journal(const QString &period)
{
    m_form = QStringLiteral("TQRBookDok");
    if (Status s = open(
            QStringLiteral("SELECT K.NAME AS Klient, P.Ps AS Ps, Dok.Kod AS Kod, Dok.N_nakladnoi "
                           "AS N, Dok.Data AS Data, Dok.SUM_Sertifikat AS Zakup, "
                           "Dok.Sum_Prodagi AS Prodag, Dok.Sum_Prodagi - Dok.SUM_Sertifikat AS "
                           "Dohod, M.Name AS Met FROM Dok LEFT JOIN :Vado:Klient_.DB K ON K.Kod "
                           "= Dok.Kod_Klienta LEFT JOIN PSDok P ON P.Kod_Shet = Dok.Kod LEFT "
                           "JOIN :Vado:Met.DB M ON M.Kod = Dok.Met ORDER BY Dok.Data, Dok.Kod"),
            {});
        !s)
        return s;
    build({period.isEmpty() ? QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД")
                            : QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ ") + period},
          {{QStringLiteral("Поставщик"), QStringLiteral("Klient"), 60},
           {QStringLiteral("Примечание"), QStringLiteral("Ps"), 50},
           {QStringLiteral("Код док."), QStringLiteral("Kod"), 16, 0},
           {QStringLiteral("№ док."), QStringLiteral("N"), 16, 0},
           {QStringLiteral("Дата"), QStringLiteral("Data"), 20},
           {QStringLiteral("Сумма закупки"), QStringLiteral("Zakup"), 26, 2, true},
           {QStringLiteral("Сумма продажи"), QStringLiteral("Prodag"), 26, 2, true},
           {QStringLiteral("Доход предпологаемый"), QStringLiteral("Dohod"), 28, 2, true},
           {QStringLiteral("Тип оплаты"), QStringLiteral("Met"), 30}},
          true);
    return {};
}

Status ReceiptPrintout::stickers(qint64 dok)
{
    m_form = QStringLiteral("TQRStiker");
    // One sticker per lot of the document: the lot's code where the form reads an invoice
    // line's lot.
    if (Status s = open(QStringLiteral("SELECT s.Kod AS KodPrihoda FROM Sklad s JOIN Detail d ON "
                                       "d.Kod = s.KodPrihoda WHERE d.Nakladnaj = :Dok ORDER BY "
                                       "s.Kod"),
                        {{QStringLiteral("Dok"), double(dok)}});
        !s)
        return s;
    goodsforms::stickers().build(m_report);
    // The seller on the stickers is the firm the document was received for.
    engine::Query firm(QStringLiteral("Vespera"));
    firm.setSql(QStringLiteral("SELECT R.NAME AS NAME FROM Dok LEFT JOIN :Vado:REKVIZ.DB R ON "
                               "R.KOD = Dok.Firm WHERE Dok.Kod = :Dok"));
    firm.setParam(QStringLiteral("Dok"), double(dok));
    if (Status s = firm.open(); !s)
        return s;
    if (ReportElement *e = m_report.element(QStringLiteral("REKVIZ_NAME")))
        e->setText(firm.eof() ? QString() : firm.asString(QStringLiteral("NAME")).trimmed());
    return {};
}

} // namespace kestrel::stock
