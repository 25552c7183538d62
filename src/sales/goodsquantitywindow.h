#pragma once

#include "sales/rules/goodsremainders.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kestrel::sales {

/// The quantity of one goods row of the remainders per goods to write into the invoice: the
/// row (code, name, remainder and packages, unit and pack size, price, category) and the box
/// "Штук". "&Выбор" accepts a quantity above 0 and not above the row's remainder; anything
/// else says "Ошибка в кол-ве товара!" and clears the box. "Вы&ход" abandons.
/// The established window name: TFOborotPrais.
class GoodsQuantityWindow : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsQuantityWindow(const GoodsRemainderRow &row, QWidget *parent = nullptr);

    /// The accepted quantity; 0 until "&Выбор" accepted one.
    double quantity() const { return m_quantity; }
    QLineEdit *quantityBox() const { return m_box; }
    QPushButton *chooseButton() const { return m_choose; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose();

    GoodsRemainderRow m_row;
    QLineEdit *m_box;
    QPushButton *m_choose;
    double m_quantity = 0;
};

} // namespace kestrel::sales
