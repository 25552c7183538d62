#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBNavigator;
}

namespace kestrel::stock {

/// Edits one goods row of `Tovar` (the current one, or the one being inserted): every field of
/// the directory, the code and the remainder read-only, the discount mark and "Пересчет".
/// Closing stores a pending change.
/// The established window name: TFTovarEdit.
class GoodsEditor : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsEditor(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBNavigator *navigator() const { return m_navigator; }
    /// "Скидки": flips the discount mark and posts.
    void toggleDiscount();
    /// "Пересчет": the price levels from the currency price with the goods window's rate and
    /// percents (the defaults when opened alone).
    void recalc();
    /// The rate as typed in the goods window ("30,50") and its three percents; the rate is
    /// read when "Пересчет" is pressed, so a bad one is reported there.
    void setRate(const QString &rateText, int p1, int p2, int p3);

    void done(int result) override;

private:
    void updateDiscount();

    engine::Table *m_tovar;
    ui::DBNavigator *m_navigator;
    QPushButton *m_discount;
    QString m_rateText = QStringLiteral("30,50");
    int m_percent[3] = {100, 110, 120};
};

} // namespace kestrel::stock
