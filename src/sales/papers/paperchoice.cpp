/*
 * Maps print settings and invoice flags to form ids, copy counts and print options, keeping no
 * state between calls.
 */
#include "sales/papers/paperchoice.h"

#include <algorithm>

namespace kestrel::sales::paperchoice {

QStringList invoiceForms(int setting, bool oneColumn, bool legal, bool tare)
{
    // Settings 2 and 3 return before the flags are read; any other value, not just 1, goes on to
    // them.
    switch (setting) {
    case 2:
        return {QStringLiteral("TQNakladSum")};
    case 3:
        return {QStringLiteral("TQRNakLarg")};
    default:
        break;
    }
    if (oneColumn)
        return {legal ? QStringLiteral("TQNakladStan") : QStringLiteral("TQNakladBlack")};
    if (legal)
        return {QStringLiteral("TQRNaklLeg")};
    if (tare)
        return {QStringLiteral("TQRNaklad"), QStringLiteral("TQRTara")};
    return {QStringLiteral("TQRNaklad")};
}

int invoiceCopies(int setting, bool oneColumn, int copies)
{
    // Has to match the order of choices in `invoiceForms`. With setting 1, one column and 0 copies
    // the result is 1; with setting 3 and 5 copies it is also 1.
    const bool oneColumnForm = oneColumn && setting != 2 && setting != 3;
    return oneColumnForm ? std::max(1, copies) : 1;
}

QString taxInvoiceForm(int setting)
{
    switch (setting) {
    case 2:
        return QStringLiteral("TQRLQueryShet");
    case 3:
        return QStringLiteral("TQRSFLarg");
    default:
        return QStringLiteral("TQRShet");
    }
}

PaperOptions menuOptions(const QString &command, const InvoicePaper &paper)
{
    PaperOptions o;
    o.menuPrint = true;
    if (command == QLatin1String("NNakladTwoOut") || command == QLatin1String("NChekOut")) {
        o.documentName = command == QLatin1String("NChekOut") ? QString() : o.documentName;
        // Other commands keep the default of this option.
        o.showSalesTax = paper.method == 1;
    }
    return o;
}

} // namespace kestrel::sales::paperchoice
