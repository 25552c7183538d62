#pragma once

#include "reports/formdefinition.h"
#include "reports/memorysource.h"
#include "reports/report.h"
#include "sales/rules/accountreserves.h"

namespace kestrel::sales {

/// `TQRRezerv`: "РЕЗЕРВ ТОВАРА ПО КЛИЕНТУ" with the client's name and the print time; the
/// lots reserved for the client's accounts, each group with its code, account number and
/// article, name, unit, the date the reserve holds until, quantity, purchase and sale prices
/// and sums; "ИТОГО" adds the rounded sums; "Стр. № " on every page.
class ReserveForm
{
public:
    static QString formId() { return QStringLiteral("TQRRezerv"); }
    static reports::FormDefinition form();

    ReserveForm();
    void fill(const ClientReserves &reserves);
    reports::Report &report() { return m_report; }

private:
    reports::MemorySource m_source;
    reports::Report m_report;
};

} // namespace kestrel::sales
