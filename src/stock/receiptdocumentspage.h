#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// The "Доку&менты" page of the receipt window: the header commands of the current document
/// (number, dates, new, delete, note, change of supplier), the journal of receipts, the lead
/// of suppliers or documents, and the documents with their lines.
class ReceiptDocumentsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptDocumentsPage(data::DataModule &dm, QWidget *parent = nullptr);

    QPushButton *number = nullptr;      ///< `ButtonNumber`
    QPushButton *date = nullptr;        ///< `ButtonDate`
    QPushButton *createDate = nullptr;  ///< `ButtonCreateDate`
    QPushButton *newDocument = nullptr; ///< `ButtonNewDok`
    QPushButton *deleteDocument = nullptr;
    QPushButton *note = nullptr;        ///< `ButtonPS`
    QPushButton *book = nullptr;        ///< `ButtonBook`: the journal of receipts
    QCheckBox *supplierLeads = nullptr; ///< `CheckBoxKlientDok`
    QPushButton *changeSupplier = nullptr;
    /// `CheckBox`: a new line gets a lot of the current warehouse ("Склад") or of every one.
    QCheckBox *oneWarehouse = nullptr;
};

} // namespace kestrel::stock
