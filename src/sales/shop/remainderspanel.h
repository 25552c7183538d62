#pragma once

#include "cardpaneldelegate.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBLabel;
class DBNavigator;
class WindowOpener;
} // namespace kestrel::ui

namespace kestrel::sales {

class CardPanelGrid;
class GoodsRemaindersModel;

/// The remainders of the "&Магазин" page: the stock cards as panels (`DBCtrlGrid1` over
/// `KartaOborot`) or the remainders per goods (`DBGridOst`), switched by "&Карта"/"Прай&с";
/// the goods-code and name searches, the name filter, the category positioning, the panel
/// size switch "[-]", the firm of the current card's receipt, and what the card panels do on
/// a double-click: the card's information (`TFormInfo`) and the reserve report of the
/// reserving account; the whole-card write-off and the price warning are the lines' commands,
/// asked for by signals. "++" writes a quantity of the current goods into the invoice
/// through `TFOborotPrais`.
///
/// The tool-bar parts ("++", the code box, "[-]", the firm text) belong to the panel; the main
/// window places them in its line tool bar.
class RemaindersPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RemaindersPanel(QWidget *parent = nullptr);
    ~RemaindersPanel() override;

    /// Binds the views to the data module; `windows` shows the panel's windows (not owned),
    /// `databaseName` names the working database in report headings.
    void attach(data::DataModule &dm, ui::WindowOpener &windows, const QString &databaseName);

    /// The "+" of the invoice lines, which "++" stands in for while the goods are shown.
    void setAddButton(QAbstractButton *plus);

    CardPanelGrid *cards() const { return m_cards; }
    QTableView *goodsGrid() const { return m_goods; }
    GoodsRemaindersModel *goodsModel() const { return m_model; }
    QLineEdit *codeBox() const { return m_editKod; }
    QLineEdit *nameBox() const { return m_editName; }
    QToolButton *addGoodsButton() const { return m_addGoods; }
    /// "вкл/выкл фильтр по имени" (`ButtonFilterName`).
    QPushButton *filterButton() const { return m_filterButton; }
    QToolButton *sizeButton() const { return m_sizeButton; }
    /// The firm of the current card's receipt, shown under the name search.
    QLabel *firmText() const;
    ui::DBNavigator *navigator() const { return m_navigator; }

    /// The view on show: the goods grid in the per-goods mode, else the card panels.
    QWidget *currentView() const;
    bool perGoods() const { return m_perGoods; }
    /// "&Карта"/"Прай&с": the remainders per goods (true) or per card.
    void showPerGoods(bool on);
    /// The name-filter button: "Выкл." ↔ "Вкл.".
    void toggleNameFilter();
    /// "[-]": 14 small panels or 7 tall ones.
    void toggleSize();
    /// The shown view moves to the first goods of the category.
    void showCategory(double category);
    /// The shown view read again and moved to the first row of the goods code (after a line
    /// went back to its card).
    void showGoods(double goods);
    /// The goods code of the current per-goods row; 0 while the cards are shown or no row is
    /// current.
    double currentGoods() const;
    /// "++": a quantity of the current goods into the current invoice.
    void addGoods();
    /// Reads the per-goods rows again, standing on the same goods position.
    void refreshGoods();

Q_SIGNALS:
    /// A double-click on the current card's remainder: the whole card into the invoice.
    void wholeCardRequested();
    /// A double-click on the current card's "цз>=цп": the price warning.
    void priceWarningRequested();
    /// Enter on a row of the goods grid.
    void goodsRowEntered();
    /// The view switched; Ctrl+M serves the card panels only.
    void perGoodsChanged(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchCode(const QString &text);
    void searchName(const QString &text);
    void cardPartDoubleClicked(CardPanelDelegate::Part part);
    void showCardInformation();
    void printReserve();
    void toggleKey();
    void fitNameColumn();
    void updateAddGoods();
    void standOnGoods(double goods);
    void error(const QString &text);
    engine::Table *cardView() const;
    qint64 currentInvoice() const;

    data::DataModule *m_dm = nullptr;
    ui::WindowOpener *m_windows = nullptr;
    QString m_databaseName;
    bool m_perGoods = false;
    bool m_filterOn = false;

    QStackedWidget *m_stack;
    CardPanelGrid *m_cards;
    QTableView *m_goods;
    GoodsRemaindersModel *m_model;
    QLineEdit *m_editKod;
    QLineEdit *m_editName;
    QPushButton *m_filterButton;
    QCheckBox *m_switch;
    ui::DBNavigator *m_navigator;
    QToolButton *m_addGoods;
    QToolButton *m_sizeButton;
    ui::DBLabel *m_firm;
    QAbstractButton *m_plus = nullptr;
};

} // namespace kestrel::sales
