#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrel::stock {

/// The current document of the receipt window, as the editability rules read it.
struct ReceiptDocumentFacts
{
    qint64 supplier = 0;              ///< the current supplier (`Klient_.Kod`), 0 for none
    qint64 kod = 0;                   ///< `Dok.Kod`, 0 without a document
    int operatorKod = 0;              ///< `Dok.Operator`: who entered the document
    int currentUser = 0;              ///< who works the window
    double sourceWarehouse = 0;       ///< `Dok.Kod_Prodavca`: > 0 when sent by another warehouse
    double commission = 0;            ///< `Dok.KodPoruch`: the commission it is in, 0 for none
    bool hasPayments = false;         ///< the document's payments (`History`) list a row
    bool freeDocuments = false;       ///< the documents to choose for a commission list a row
    bool commissionDocuments = false; ///< the current commission holds a document
};

/// The current line of the document.
struct ReceiptLineFacts
{
    qint64 kod = 0;           ///< `Detail.Kod`, 0 without a line
    bool distributed = false; ///< `Detail.Old`: the line is distributed into its lots
};

/// What the receipt window lets the operator do with the current document and line.
struct ReceiptState
{
    /// What the distribution monitor says of the line.
    enum class Monitor { NoLine, Distributed, Distribute };

    bool hasDocument = false; ///< the contents and line pages, delete, change of supplier, view
    bool newDocument = false; ///< a supplier is current
    bool newPayment = false;  ///< a payment can be entered for the document
    bool paymentList = false; ///< the document has payments to list
    bool supplierCard = false;
    bool methodEditable = false; ///< the payment method, by the operator who entered it
    bool lineCommands = false;   ///< send, return, delete, "Строку в PS" and the lot buttons
    bool lineEditable = false;   ///< the line editor: a line neither distributed nor received
    bool distributed = false;
    bool received = false; ///< the document came from another warehouse
    bool addToCommission = false;
    bool removeFromCommission = false;
    qint64 commission = 0; ///< the commission the document is in, 0 for none
    Monitor monitor = Monitor::NoLine;
    QString info; ///< `LabelInfo`: "<СКЛАД>" for a distributed line, "<ПРИХОД>" else
};

} // namespace kestrel::stock
