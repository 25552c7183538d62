// The editability rules of the receipt window, from the current document and line alone.
#include "receiptrules.h"

namespace kestrel::stock {

ReceiptState ReceiptRules::state(const ReceiptDocumentFacts &dok, const ReceiptLineFacts &line)
{
    ReceiptState st;
    const bool hasDok = dok.kod != 0;
    // A line counts only under a document: the lines view may still hold the last one's rows.
    const bool hasLine = hasDok && line.kod != 0;
    st.hasDocument = hasDok;
    st.newDocument = dok.supplier != 0;
    st.newPayment = hasDok;
    st.paymentList = hasDok && dok.hasPayments;
    st.supplierCard = dok.supplier != 0;
    st.methodEditable = hasDok && dok.operatorKod == dok.currentUser;
    st.distributed = hasLine && line.distributed;
    st.received = hasDok && dok.sourceWarehouse > 0;
    st.lineCommands = hasLine;
    st.lineEditable = hasLine && !st.distributed && !st.received;
    // Documents are added while the free list has one, removed while the commission holds one.
    st.addToCommission = dok.freeDocuments;
    st.removeFromCommission = dok.commissionDocuments;
    st.commission = hasDok && dok.commission > 0 ? qint64(dok.commission) : 0;
    st.monitor = !hasLine         ? ReceiptState::Monitor::NoLine
                 : st.distributed ? ReceiptState::Monitor::Distributed
                                  : ReceiptState::Monitor::Distribute;
    st.info = !hasLine         ? QString()
              : st.distributed ? QStringLiteral("<СКЛАД>")
                               : QStringLiteral("<ПРИХОД>");
    return st;
}

} // namespace kestrel::stock
