#pragma once

#include "engine/query.h"
#include "reports/formdefinition.h"
#include "reports/querysource.h"
#include "reports/report.h"

#include <QDate>
#include <QString>

namespace kestrel::stock {

/// The printed papers of a receipt document, each a form of `receiptforms` (the sticker
/// excepted) over one query of the working database: "Склад" (`TQRLTrassa`), "По складу №"
/// (`TQROneSklad`), "Расход товара"
/// (`TQRLPrihRas`), the receipt journal (`TQRBookDok`) and the lot stickers (`TQRStiker`).
/// The queries read their own rows and never re-link or filter the data module's views.
class ReceiptPrintout
{
public:
    ReceiptPrintout() = default;
    ReceiptPrintout(const ReceiptPrintout &) = delete;
    ReceiptPrintout &operator=(const ReceiptPrintout &) = delete;

    /// The heading of the warehouse papers: the central warehouse for 1, "склад N" with the
    /// number less one otherwise.
    static QString warehouseTitle(int warehouse);

    /// "&База": the purchase control list of a document (`TQRLPrihod`).
    Status base(qint64 dok);
    /// "Обо&рот": the supplier's documents with their sums (`TQRLPrihodOborot`), within the
    /// period when both dates are valid, else over the whole database.
    Status turnover(qint64 supplier, const QDate &from, const QDate &to);
    Status trassa(qint64 dok, int currentWarehouse);
    /// "&Общая": every line with its lots under it (`TQRAllSklad`); lots with a quantity only.
    Status allWarehouses(qint64 dok, int currentWarehouse);
    /// Refuses a warehouse code below 1 with "Код склада должен быть >0!".
    Status oneWarehouse(qint64 dok, int warehouse);
    /// The sales of the lines of document `nakladnaj`; `lot` names the current lot.
    Status salesOfDocument(qint64 nakladnaj, qint64 lot);
    /// Every receipt document by date, within `from`..`to` when both are valid (the window's
    /// period filter), else over the whole database.
    Status journal(const QDate &from = {}, const QDate &to = {});
    /// The lot codes of a document on the stickers form (`goodsforms::stickers()`), ten
    /// across, with the name of the firm the document was received for.
    Status stickers(qint64 dok);

    QString formName() const { return m_form; }
    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }
    int rowCount() const { return m_query.recordCount(); }

private:
    Status open(const QString &sql, const QVariantMap &params);
    /// Declares `form` on the report and opens its statement with `params` (dates as dates).
    Status start(const reports::FormDefinition &form, const QVariantMap &params);
    /// The text of a label of the form, found by name.
    void setText(const QString &label, const QString &text);
    /// The document and supplier lines under the heading (`QRLabel2`, `QRLabel3`).
    void setDocumentLines(qint64 dok);

    QString m_form;
    engine::Query m_query;
    reports::QuerySource m_source{m_query};
    reports::Report m_report;
};

} // namespace kestrel::stock
