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
///
/// Seller 1 prints `TQRSF1`; every other seller `TQRSF2`, which names the price column in full
/// and closes with "ВЫДАЛ" and the accountant. Both refer to the account's goods invoice
/// "РасходнаяКредит №РНк-".
class AccountTaxInvoiceForm
{
public:
    enum class Layout {
        First, ///< seller 1
        Other, ///< every other seller
    };
    static Layout layoutFor(double seller);
    static QString formId(Layout layout = Layout::First);
    static reports::FormDefinition form(Layout layout = Layout::First);

    explicit AccountTaxInvoiceForm(Layout layout = Layout::First);
    void fill(const AccountPaper &paper);
    reports::Report &report() { return m_report; }

private:
    reports::MemorySource m_source;
    reports::Report m_report;
};

} // namespace kestrel::sales
