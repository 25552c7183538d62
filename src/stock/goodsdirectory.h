#pragma once

#include "workingperiod.h"

#include "base/result.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::stock {

class PriceColourDelegate;

/// The goods directory "Товар": browses the goods by category, searches, edits through
/// `GoodsEditor`, recomputes prices, refreshes remainders, prints the goods reports and serves
/// as the goods picker ("ВЫБОР ТОВАРА" sets the pick flag; the caller then reads `Tovar`'s
/// current row or the selected codes).
/// The established window name: TFTovar.
class GoodsDirectory : public QDialog
{
    Q_OBJECT
public:
    /// How the category list and the goods list follow each other.
    enum class LinkMode { Independent, GoodsFollowCategory, CategoryFollowsGoods };

    GoodsDirectory(data::DataModule &dm, int catalogueKod, WorkingPeriod *period,
                   QWidget *parent = nullptr);
    ~GoodsDirectory() override;

    bool picked() const { return m_picked; }
    /// Lets the operator mark several rows (Ctrl/Shift-click) before picking.
    void setMultiSelect(bool on);
    /// The codes of the marked rows in multi-selection, else of the current row.
    QList<qint64> selectedCodes() const;

    LinkMode linkMode() const { return m_mode; }
    void setLinkMode(LinkMode mode);
    static QString linkCaption(LinkMode mode);

    ui::DBGrid *goodsGrid() const { return m_grid; }
    ui::DBGrid *categoryGrid() const { return m_categoryGrid; }
    ui::DBNavigator *navigator() const { return m_navigator; }
    PriceColourDelegate *priceDelegate() const { return m_delegate; }

    // The commands, as the buttons run them.
    void choose();
    void copyRow();
    void recalcPrices();
    void refreshRemainders();
    void toggleWordFilter();
    void showCertificates();
    void printReceipts();
    void printSales();
    void printCard();
    void toggleCategoryOrder();
    void editCategories();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void loadSettings();
    void saveSettings();
    void openEditor();
    void searchName(const QString &text);
    void searchCode(int kod);
    void searchCategory(int category);
    void periodChanged();
    void followGoods();

    Status applyWordFilter(bool on, const QString &text);

    data::DataModule &m_dm;
    int m_catalogueKod;
    WorkingPeriod *m_period;
    engine::Table *m_tovar;
    engine::Table *m_category;
    bool m_picked = false;
    bool m_wordFilter = false;
    LinkMode m_mode = LinkMode::GoodsFollowCategory;
    bool m_loading = false;

    ui::DBGrid *m_grid = nullptr;
    ui::DBGrid *m_categoryGrid = nullptr;
    ui::DBNavigator *m_navigator = nullptr;
    PriceColourDelegate *m_delegate = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_rateEdit = nullptr;
    QSpinBox *m_categorySpin = nullptr;
    QSpinBox *m_codeSpin = nullptr;
    QSpinBox *m_priceSpin = nullptr;
    QSpinBox *m_percent[3] = {};
    QPushButton *m_wordButton = nullptr;
    QCheckBox *m_groupBox = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_linkLabel = nullptr;
};

} // namespace kestrel::stock
