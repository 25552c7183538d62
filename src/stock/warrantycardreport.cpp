/*
 * Fills a warranty card from a template row and an invoice, and gathers that invoice from the open
 * tables. `currentInvoice` reads the current `Naklad` row and pages through `Rashod`; the
 * constructor takes over the lines as the report's data, applies the template values, then writes
 * code, date and total into named elements. A `kod` of 0 marks "no invoice" for both.
 */
#include "warrantycardreport.h"

#include "goodsreportforms.h"

#include "base/moneytext.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "reports/displayformat.h"
#include "reports/templaterow.h"

namespace kestrel::stock {

WarrantyCardReport::WarrantyCardReport(const QVariantMap &garantRow, WarrantyInvoice invoice)
    : m_lines(std::move(invoice.lines))
{
    goodsforms::guaranteeCard().build(m_report);
    m_report.setSource(&m_lines);
    QVariantMap row = garantRow;
    // The card's picture element has another name than the field, so the bytes go in again under
    // the element's name.
    row.insert(QStringLiteral("QRImage1"), garantRow.value(QStringLiteral("GarantPict")));
    reports::applyTemplateRow(m_report, row,
                              {QStringLiteral("QRImage1"), QStringLiteral("StrTitle"),
                               QStringLiteral("StrHeader"), QStringLiteral("StrItogo"),
                               QStringLiteral("StrFooter")});
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Without an invoice the code and total must print blank, not 0; an invalid date already
    // formats as an empty string.
    const bool any = invoice.kod != 0;
    const QList<std::pair<QString, QString>> texts = {
        {QStringLiteral("Naklad_Kod"), any ? QString::number(invoice.kod) : QString()},
        {QStringLiteral("Naklad_Data"), invoice.date.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("Naklad_SumSkid"),
         any ? reports::DisplayFormat::money().format(reports::roundMoney(invoice.sum), ru)
             : QString()}};
    for (const auto &[name, text] : texts) {
        if (reports::ReportElement *e = m_report.element(name))
            e->setText(text);
    }
}

WarrantyInvoice WarrantyCardReport::currentInvoice(data::DataModule &dm)
{
    WarrantyInvoice invoice;
    engine::Table *naklad = dm.table(QStringLiteral("Naklad"));
    engine::Table *rashod = dm.table(QStringLiteral("Rashod"));
    if (!naklad || !naklad->isActive() || naklad->isEmpty())
        return invoice;
    invoice.kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    invoice.date = naklad->fieldByName(QStringLiteral("Data")).asDate();
    if (!rashod || !rashod->isActive())
        return invoice;
    const QStringList fields = {QStringLiteral("KodPrihoda"), QStringLiteral("Name"),
                                QStringLiteral("Artikul"),    QStringLiteral("CenaSkid"),
                                QStringLiteral("Kol"),        QStringLiteral("garant")};
    engine::Bookmark from;
    bool inclusive = true;
    constexpr int pageSize = 500;
    for (;;) {
        const QList<engine::Record> page = rashod->page(from, pageSize, true, inclusive);
        for (const engine::Record &r : page) {
            auto valueOf = [&](const QString &field) {
                // A field the table lacks yields a null value, so the line still has every key and
                // a missing sum adds 0.
                const int i = rashod->fieldIndex(field);
                return i >= 0 && i < r.values.size() ? r.values.at(i) : QVariant();
            };
            QVariantMap line;
            for (const QString &f : fields)
                line.insert(f, valueOf(f));
            line.insert(QStringLiteral("N"), invoice.lines.size() + 1);
            // Rounding each line first matters: two lines of 10.004 give 20.00, while rounding
            // only their sum would give 20.01.
            invoice.sum += reports::roundMoney(valueOf(QStringLiteral("SumSkid")).toDouble());
            invoice.lines.append(line);
        }
        // A short page is the last one. 1200 lines read as 500, 500, 200; exactly 500 take a
        // second, empty read, so `last()` below only sees a full page.
        if (page.size() < pageSize)
            break;
        // The next page starts after this row; were it still inclusive, the row would be printed
        // and summed twice.
        from = engine::Bookmark{page.last().rowId};
        inclusive = false;
    }
    invoice.sum = reports::roundMoney(invoice.sum);
    return invoice;
}

} // namespace kestrel::stock
