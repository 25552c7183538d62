#pragma once

#include "reports/memorysource.h"
#include "reports/report.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// The invoice a warranty card is written for: its code, date, total and lines (rows with
/// `N`, `KodPrihoda`, `Name`, `Artikul`, `CenaSkid`, `Kol`, `garant`).
struct WarrantyInvoice
{
    qint64 kod = 0;
    QDate date;
    double sum = 0;
    QList<QVariantMap> lines;
};

/// The warranty card of an invoice (form TQRGarant, `goodsforms::guaranteeCard()`): the
/// seller's picture and four formatted texts of its `garant` row around the invoice's lines.
/// The established form name: TQRGarant.
class WarrantyCardReport
{
public:
    /// `garantRow` holds `GarantPict` (picture bytes), `StrTitle`, `StrHeader`, `StrItogo`,
    /// `StrFooter`; missing values print nothing. Without an invoice the card prints its
    /// headings only.
    explicit WarrantyCardReport(const QVariantMap &garantRow, WarrantyInvoice invoice = {});

    /// The current invoice of the data module (`Naklad`, its `Rashod` lines read by page so the
    /// lines grid keeps its row); empty when none is selected. The total adds the lines' sums
    /// rounded to the kopeck, as every paper of the invoice does.
    static WarrantyInvoice currentInvoice(data::DataModule &dm);

    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }

private:
    reports::Report m_report;
    reports::MemorySource m_lines;
};

} // namespace kestrel::stock
