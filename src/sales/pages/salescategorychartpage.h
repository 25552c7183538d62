#pragma once

#include "sales/salesbycategory.h"

#include "base/result.h"
#include "reports/document.h"

#include <QList>
#include <QPointF>
#include <QWidget>

class QChartView;
class QCheckBox;
class QDate;
class QDateEdit;
class QLabel;
class QPushButton;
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

    /// "Печать" (and Отчеты › "График продаж"): the chart as it is shown, on a landscape
    /// page in the preview, titled with the period.
    void printChart();
    /// The page "Печать" previews.
    reports::Document chartPaper() const;
    /// "Выгрузить в dbf": the rows of the chart into the dBase III table `path`.
    Status exportDbf(const QString &path) const;
    /// "Клиент": the chart limited to the invoices of client `kod` named `name` (0: every
    /// client).
    void setClient(qint64 kod, const QString &name);
    qint64 client() const { return m_clientKod; }
    /// "Увеличить" (factor 1.2), "Уменьшить" (0.8) and "Исходное" (undoes zoom and scroll).
    void zoom(double factor);
    void resetZoom();
    /// The scroll buttons: a tenth of the plot's width or height.
    void scrollBy(int dx, int dy);
    /// "3D": the chart drawn raised (shadow, slices apart) or flat.
    void setRaised(bool on);

    /// "Настройка": the look of the window and the quantity format of the card grid.
    ui::DBCheckBox *installations() const { return m_installations; }
    /// "Клиент": while ticked the period picked here is not brought to the other pickers.
    bool clientChosen() const;

signals:
    /// The operator picked the period's start (`tag` 1) or end (2).
    void periodPicked(int tag, const QDate &date);

private:
    void chooseClient();
    void clientToggled(bool on);
    void exportDbfAsked();
    /// Applies zoom and scroll to the pie, which has no axes to zoom.
    void placePie();

    data::DataModule *m_dm = nullptr;
    qint64 m_clientKod = 0;
    QCheckBox *m_client = nullptr;
    QLabel *m_clientName = nullptr;
    QPushButton *m_clientMore = nullptr;
    QPushButton *m_zoomReset = nullptr;
    double m_pieScale = 1.0;
    QPointF m_pieShift;
    bool m_raised = false;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QSpinBox *m_series = nullptr;
    ui::DBCheckBox *m_installations = nullptr;
    QChartView *m_chartView = nullptr;
    QList<SalesByCategory::Row> m_rows;
};

} // namespace kestrel::sales
