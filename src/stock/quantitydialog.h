#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace kestrel::stock {

/// The quantity dialog of a write-off ("Текущая позиция товара на складе"): the quantity to
/// take from a card, or a number of packages when the option "Выписка в упаковках" is on.
/// "Выбор" accepts only 0 < quantity ≤ the card's remainder, read afresh at that moment;
/// otherwise "Ошибка в кол-ве товара!" and the quantity goes back to 0. It writes nothing: the
/// caller writes the card off (StockCards::writeOff, which checks again inside its commit).
class QuantityDialog : public QDialog
{
    Q_OBJECT
public:
    /// `remainder` reads the card's current remainder; `packageSize` is the card's `Orig_pak`.
    QuantityDialog(const QString &goodsName, std::function<double()> remainder, bool inPackages,
                   double packageSize, QWidget *parent = nullptr);

    /// The quantity to write off (packages × package size in package mode).
    double quantity() const { return m_quantity; }
    /// The packages typed in package mode, else 0.
    double packages() const { return m_packages; }

    /// "Выбор": true when the quantity was accepted.
    bool choose();

private:
    std::function<double()> m_remainder;
    bool m_inPackages;
    double m_packageSize;
    QLineEdit *m_edit;
    QLabel *m_left;
    double m_quantity = 0;
    double m_packages = 0;
};

} // namespace kestrel::stock
