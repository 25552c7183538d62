#pragma once

#include "reports/formdefinition.h"
#include "reports/memorysource.h"
#include "reports/report.h"
#include "sales/rules/accountpaper.h"

namespace kestrel::reports {
class FormRegistry;
}

namespace kestrel::sales {

/// `TQRSchetZakaz`: the account form. The seller and its bank details, the title
/// "С Ч Ё Т  № " with the number as the "Код/Дробь" box chooses, the payer, the lines with
/// their sums rounded to the kopeck, "Итого", the VAT and "Всего к оплате" added from the
/// rounded lines, the sum in words, the note and the signatures. With "вкл. 3-и цифры
/// большие на Р/СЧ" the settlement account's last three digits stand apart in large type;
/// otherwise that label is hidden for the print. An account without lines prints nothing.
///
/// Sellers 1 and 2 have arrangements of their own (`TQRSchetZakaz1`, `TQRSchetZakaz2`): the
/// seller's heading or a block of labelled requisites instead of the bank box, the whole
/// settlement account, the VAT caption with its rate, the sum in words after "Сумма к
/// оплате:" or "Сумма:" and signature lines; the lines, money and title are the same.
class AccountForm
{
public:
    enum class Layout {
        General, ///< every seller but 1 and 2
        First,   ///< seller 1
        Second,  ///< seller 2
    };
    /// The arrangement the account's seller prints.
    static Layout layoutFor(double seller);
    static QString formId(Layout layout = Layout::General);
    static reports::FormDefinition form(Layout layout = Layout::General);

    explicit AccountForm(Layout layout = Layout::General);
    /// Sets the texts and the rows of one print.
    void fill(const AccountPaper &paper, bool fraction, bool bigDigits);
    reports::Report &report() { return m_report; }
    /// "Счет 12 от 05.03.2024".
    static QString documentTitle(const AccountPaper &paper);

private:
    Layout m_layout;
    reports::MemorySource m_source;
    reports::Report m_report;
};

/// Adds the account forms to `registry`.
Status registerAccountForms(reports::FormRegistry &registry);

} // namespace kestrel::sales
