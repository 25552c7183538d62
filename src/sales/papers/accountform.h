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
class AccountForm
{
public:
    static QString formId() { return QStringLiteral("TQRSchetZakaz"); }
    static reports::FormDefinition form();

    AccountForm();
    /// Sets the texts and the rows of one print.
    void fill(const AccountPaper &paper, bool fraction, bool bigDigits);
    reports::Report &report() { return m_report; }
    /// "Счет 12 от 05.03.2024".
    static QString documentTitle(const AccountPaper &paper);

private:
    reports::MemorySource m_source;
    reports::Report m_report;
};

/// Adds the account forms to `registry`.
Status registerAccountForms(reports::FormRegistry &registry);

} // namespace kestrel::sales
