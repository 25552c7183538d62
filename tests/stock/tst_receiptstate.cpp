// The editability rules of the receipt window, read from the current document and line alone:
// no window, no store.
#include "stock/rules/receiptrules.h"

#include <QtTest>

using namespace kestrel::stock;

// The data tables below carry these types through QVariant, so Qt's meta-type system has to know
// them. The macro specialises a template and therefore stands at global scope with fully qualified
// names.
Q_DECLARE_METATYPE(kestrel::stock::ReceiptDocumentFacts)
Q_DECLARE_METATYPE(kestrel::stock::ReceiptLineFacts)
Q_DECLARE_METATYPE(kestrel::stock::ReceiptState::Monitor)

class TestReceiptState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void state_data();
    void state();
    void commissionLists_data();
    void commissionLists();
};

namespace {

// A document of supplier 7 entered by user 3, which user 3 works on; `line` 0 for none.
ReceiptDocumentFacts document(qint64 kod)
{
    // Fields not set here keep the struct's defaults. operatorKod equals currentUser, so a row
    // that changes operatorKod alone shows what depends on who entered the document.
    ReceiptDocumentFacts d;
    d.supplier = 7;
    d.kod = kod;
    d.operatorKod = 3;
    d.currentUser = 3;
    return d;
}

} // namespace

void TestReceiptState::state_data()
{
    // Each row streams its values in exactly this column order, and each value must have its
    // column's type, hence qint64(0) and QString() in place of plain 0 and "".
    QTest::addColumn<ReceiptDocumentFacts>("dok");
    QTest::addColumn<ReceiptLineFacts>("line");
    QTest::addColumn<bool>("hasDocument");
    QTest::addColumn<bool>("newDocument");
    QTest::addColumn<bool>("paymentList");
    QTest::addColumn<bool>("methodEditable");
    QTest::addColumn<bool>("lineCommands");
    QTest::addColumn<bool>("lineEditable");
    QTest::addColumn<bool>("distributed");
    QTest::addColumn<bool>("received");
    QTest::addColumn<qint64>("commission");
    QTest::addColumn<ReceiptState::Monitor>("monitor");
    QTest::addColumn<QString>("info");

    using M = ReceiptState::Monitor;
    ReceiptDocumentFacts none;
    QTest::newRow("nothing current")
        << none << ReceiptLineFacts{} << false << false << false << false << false << false << false
        << false << qint64(0) << M::NoLine << QString();

    // A supplier alone is enough to start a document: newDocument is true while hasDocument stays
    // false.
    ReceiptDocumentFacts supplierOnly;
    supplierOnly.supplier = 7;
    QTest::newRow("a supplier without documents")
        << supplierOnly << ReceiptLineFacts{} << false << true << false << false << false << false
        << false << false << qint64(0) << M::NoLine << QString();

    QTest::newRow("an empty document")
        << document(10) << ReceiptLineFacts{} << true << true << false << true << false << false
        << false << false << qint64(0) << M::NoLine << QString();

    // The first number is the line's key, the flag says whether it is distributed. With {20,
    // false} the line is editable and the monitor asks to distribute; with {20, true} lineEditable
    // turns false, but lineCommands stays true.
    QTest::newRow("a line to distribute")
        << document(10) << ReceiptLineFacts{20, false} << true << true << false << true << true
        << true << false << false << qint64(0) << M::Distribute << QStringLiteral("<ПРИХОД>");

    QTest::newRow("a distributed line")
        << document(10) << ReceiptLineFacts{20, true} << true << true << false << true << true
        << false << true << false << qint64(0) << M::Distributed << QStringLiteral("<СКЛАД>");

    // The lines view may still hold a row when no document is current: no line then.
    QTest::newRow("a line without its document")
        << supplierOnly << ReceiptLineFacts{20, true} << false << true << false << false << false
        << false << false << false << qint64(0) << M::NoLine << QString();

    // User 3 looks at a document entered by user 4. Only methodEditable falls; the line can still
    // be edited.
    ReceiptDocumentFacts other = document(10);
    other.operatorKod = 4;
    QTest::newRow("another operator's document")
        << other << ReceiptLineFacts{20, false} << true << true << false << false << true << true
        << false << false << qint64(0) << M::Distribute << QStringLiteral("<ПРИХОД>");

    // A non-zero source warehouse sets received and closes the line for editing, though it is not
    // distributed yet and the monitor still says so.
    ReceiptDocumentFacts received = document(10);
    received.sourceWarehouse = 2;
    QTest::newRow("a document from another warehouse")
        << received << ReceiptLineFacts{20, false} << true << true << false << true << true << false
        << false << true << qint64(0) << M::Distribute << QStringLiteral("<ПРИХОД>");

    // Payments open the payment list and change nothing else: the method stays editable.
    ReceiptDocumentFacts paid = document(10);
    paid.hasPayments = true;
    QTest::newRow("a paid document")
        << paid << ReceiptLineFacts{} << true << true << true << true << false << false << false
        << false << qint64(0) << M::NoLine << QString();

    // The commission's key comes through unchanged (5 in, 5 out), and the other expectations equal
    // those of the empty document.
    ReceiptDocumentFacts inCommission = document(10);
    inCommission.commission = 5;
    QTest::newRow("a document in a commission")
        << inCommission << ReceiptLineFacts{} << true << true << false << true << false << false
        << false << false << qint64(5) << M::NoLine << QString();
}

void TestReceiptState::state()
{
    QFETCH(ReceiptDocumentFacts, dok);
    QFETCH(ReceiptLineFacts, line);
    const ReceiptState st = ReceiptRules::state(dok, line);
    QTEST(st.hasDocument, "hasDocument");
    QTEST(st.newDocument, "newDocument");
    // These two have no column of their own, because they must equal another result in every row.
    // For a supplier without documents newPayment is false and supplierCard is true.
    QCOMPARE(st.newPayment, st.hasDocument);
    QCOMPARE(st.supplierCard, st.newDocument);
    QTEST(st.paymentList, "paymentList");
    QTEST(st.methodEditable, "methodEditable");
    QTEST(st.lineCommands, "lineCommands");
    QTEST(st.lineEditable, "lineEditable");
    QTEST(st.distributed, "distributed");
    QTEST(st.received, "received");
    QTEST(st.commission, "commission");
    QTEST(st.monitor, "monitor");
    QTEST(st.info, "info");
}

void TestReceiptState::commissionLists_data()
{
    // The four rows are all the combinations of the two flags, so a button that followed the wrong
    // list or both lists would fail in one of them.
    QTest::addColumn<bool>("free");
    QTest::addColumn<bool>("inside");
    QTest::newRow("both empty") << false << false;
    QTest::newRow("free documents") << true << false;
    QTest::newRow("documents inside") << false << true;
    QTest::newRow("both") << true << true;
}

void TestReceiptState::commissionLists()
{
    QFETCH(bool, free);
    QFETCH(bool, inside);
    // The commission buttons follow the lists, whatever the current document.
    for (const qint64 kod : {qint64(0), qint64(10)}) {
        // With kod 0 the facts still name supplier 7, which is the case of a supplier without a
        // document.
        ReceiptDocumentFacts dok = document(kod);
        dok.freeDocuments = free;
        dok.commissionDocuments = inside;
        const ReceiptState st = ReceiptRules::state(dok, {});
        QCOMPARE(st.addToCommission, free);
        QCOMPARE(st.removeFromCommission, inside);
    }
}

// The rules work on plain structs, so the test runs without creating an application object.
QTEST_APPLESS_MAIN(TestReceiptState)
#include "tst_receiptstate.moc"
