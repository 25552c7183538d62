#pragma once

#include "sales/salesbycategory.h"

#include <QList>
#include <QWidget>

class QChartView;
class QCheckBox;
class QDate;
class QDateEdit;
class QSpinBox;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBCheckBox;
}

namespace kestrel::sales {

/// The "Гра&фик" page: the sales of a period per goods category as a pie of the sales sums or
/// as bars of one of the other value series, with the period's pickers beside the chart and the
/// box "Настройка" of the working database's settings row.
class SalesCategoryChartPage : public QWidget
{
    Q_OBJECT
public:
    explicit SalesCategoryChartPage(QWidget *parent = nullptr);
    ~SalesCategoryChartPage() override;

    /// Binds "Настройка" to the settings row (`DSsystem`).
    void attach(data::DataModule &dm);
    void detach();

    /// "SQL": the period's sales per category, then the chart repaints.
    void runQuery();
    /// Shows value series `index` (0 the pie of the sales sums, 1 to 6 bars).
    void showSeries(int index);
    const QList<SalesByCategory::Row> &rows() const { return m_rows; }
    /// Leaving the page closes its query.
    void clearRows() { m_rows.clear(); }

    /// "Настройка": the look of the window and the quantity format of the card grid.
    ui::DBCheckBox *installations() const { return m_installations; }
    /// "Клиент": while ticked the period picked here is not brought to the other pickers.
    bool clientChosen() const;

signals:
    /// The operator picked the period's start (`tag` 1) or end (2).
    void periodPicked(int tag, const QDate &date);

private:
    QCheckBox *m_client = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QSpinBox *m_series = nullptr;
    ui::DBCheckBox *m_installations = nullptr;
    QChartView *m_chartView = nullptr;
    QList<SalesByCategory::Row> m_rows;
};

} // namespace kestrel::sales
