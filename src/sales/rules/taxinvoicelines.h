#pragma once

#include "base/result.h"
#include "data/linetaxes.h"

#include <QList>

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// The lines of the tax invoice of a sale, with their taxes, as its papers print them.
class TaxInvoiceLines
{
public:
    /// `QueryRashod` of the current invoice of `Naklad`, with its `Oplata` and the
    /// "Настройка" option (`Installations`) of the current row of `system`; none without an
    /// invoice.
    static Result<QList<data::TaxInvoiceLine>> ofCurrentInvoice(data::DataModule &dm);
    /// `QueryPoruch`: the agent lines of commission `kodPoruch` with their taxes.
    static Result<QList<data::TaxInvoiceLine>> ofCommission(qint64 kodPoruch);
};

} // namespace kestrel::sales
