#pragma once

#include <QDateTime>
#include <QString>

namespace kestrel::sales {

/// The settings and main-window controls one print of a sales paper follows.
struct PaperOptions
{
    /// `CheckBoxDokName`: the document name of the two-column invoices.
    QString documentName = QStringLiteral("НАКЛАДНАЯ");
    /// `CheckBoxLargDok`: the document name of the one-column invoices.
    QString largeDocumentName = QStringLiteral("НАКЛАДНАЯ");
    bool showDiscount = true;        ///< `CheckBoxSkid`
    bool showSalesTax = true;        ///< `CheckBoxNSP`
    bool showVat = true;             ///< `CheckBoxNDS`
    bool showPaymentType = true;     ///< `CheckBoxTip`
    bool certificatesInLines = true; ///< `CheckBoxSertInNakl`
    bool articleInCheck = false;     ///< `CheckBoxKestrelChek`
    /// `EditOsnov`: the basis of the КО-1 receipt order.
    QString basis = QStringLiteral("выручка за товар (услугу) по накладной №");
    bool basisWithNumber = false; ///< `CheckBoxOsnovAddNumDokPO`
    /// `CheckBox2` applies to this print: top 0 / bottom 50 mm when `removeTop`, else 10/10.
    bool applyPrinterMargins = false;
    bool removeTop = false;
    /// `SpinEdit1`: copies of the one-column invoice.
    int copies = 1;
    /// A "Документы" item prints: the forms keep the designed labels the print panel's
    /// commands set from the invoice (the consignee and consignor of the consolidated tax
    /// invoice).
    bool menuPrint = false;
    /// The time printed on the papers; now unless set.
    QDateTime printTime;
};

} // namespace kestrel::sales
