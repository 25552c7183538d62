#pragma once

#include "reports/formdefinition.h"
#include "reports/memorysource.h"
#include "reports/report.h"
#include "sales/rules/accountpaper.h"

namespace kestrel::sales {

/// `TQRZNaklad1` (seller 1) and `TQRZNaklad2` (every other seller): the goods invoice of an
/// account, "Расходная накладная № РНк-" + the number + " от " + the date. The supplier and
/// the buyer, the lines as the account prints them, "Итого:", the VAT caption (seller 1 "включая
/// НДС", the others "в том числе НДС") with its rate, "Сумма:" with the sum in words and the
/// lines for who gave and who took the goods. Unlike the account, an account without lines
/// prints an empty form.
class AccountWaybillForm
{
public:
    enum class Layout {
        First, ///< seller 1
        Other, ///< every other seller
    };
    static Layout layoutFor(double seller);
    static QString formId(Layout layout);
    static reports::FormDefinition form(Layout layout);

    explicit AccountWaybillForm(Layout layout);
    void fill(const AccountPaper &paper);
    reports::Report &report() { return m_report; }
    /// "Расходная накладная № РНк-45 от 05.03.2024".
    static QString title(const AccountPaper &paper);

private:
    Layout m_layout;
    reports::MemorySource m_source;
    reports::Report m_report;
};

} // namespace kestrel::sales
