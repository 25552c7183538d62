#pragma once

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QSpinBox;

namespace kestrel::stock {

/// The foot of the receipt window, in two lines so that the window fits a 1024-pixel screen:
/// the papers of the current document and the exit, then the period filter of the documents.
class ReceiptBottomBar : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptBottomBar(QWidget *parent = nullptr);

    /// The period as picked while `CheckBoxPeriod` is ticked; invalid dates when it is not.
    QDate periodFrom() const;
    QDate periodTo() const;

    QPushButton *turnover = nullptr;      ///< `ButtonOborot`
    QPushButton *base = nullptr;          ///< `ButtonBase`
    QPushButton *trassa = nullptr;        ///< `ButtonTrassa`
    QPushButton *allWarehouses = nullptr; ///< `ButtonAllSklad`
    QPushButton *oneWarehouse = nullptr;  ///< `ButtonOneSklad`, for the warehouse of `warehouse`
    QSpinBox *warehouse = nullptr;        ///< `SpinEditSklad`
    QPushButton *stickers = nullptr;      ///< `ButtonStiker`
    QPushButton *exit = nullptr;          ///< `ButtonExit`
    QCheckBox *period = nullptr;          ///< `CheckBoxPeriod`
    QDateEdit *from = nullptr;            ///< `DateTimePicker1`
    QDateEdit *to = nullptr;              ///< `DateTimePicker2`
};

} // namespace kestrel::stock
