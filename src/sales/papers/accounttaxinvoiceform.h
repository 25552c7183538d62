#pragma once

#include "reports/formdefinition.h"
#include "reports/memorysource.h"
#include "reports/report.h"
#include "sales/rules/accountpaper.h"

namespace kestrel::sales {

/// `TQRSF1`: the tax-invoice form of an account, titled "СЧЕТ - ФАКТУРА № Счф-" + the number +
/// " от " + the date. Seller and buyer with address and INN/KPP, the shipper ("он же") and the
/// consignee, then the lines with the price and cost without VAT, the rate, the VAT and the cost
/// with VAT; each line's sum is rounded to the kopeck, its sum without VAT rounded and the VAT
/// what is left, and "Всего к оплате" adds the rounded lines. An account without lines prints
/// nothing.
class AccountTaxInvoiceForm
{
public:
    static QString formId() { return QStringLiteral("TQRSF1"); }
    static reports::FormDefinition form();

    AccountTaxInvoiceForm();
    void fill(const AccountPaper &paper);
    reports::Report &report() { return m_report; }

private:
    reports::MemorySource m_source;
    reports::Report m_report;
};

} // namespace kestrel::sales
