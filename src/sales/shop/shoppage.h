#pragma once

#include "sales/papers/salesprinting.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class CommandMenus;
class DBGrid;
class DBNavigator;
class WindowOpener;
} // namespace kestrel::ui

namespace kestrel::sales {

class CardPanelGrid;
class InvoiceFilterBuilder;
class InvoiceHeaderPanel;
class InvoiceLinesPanel;
class RemaindersPanel;

/// The "&Магазин" page of the main window, the sales counter: the category column with the
/// invoice filter and the header extras, the invoice header, the invoice lines or the invoice
/// list, the remainders and the print panel. It owns its panels and wires them to each other;
/// Enter walks its search boxes and grids, and the grid in focus shows it in its title.
///
/// The commands of the page's pop-up and its buttons come from the main window's menus; the
/// working database (`CurrentWarehouse`) is asked of the main window each time it counts.
class ShopPage : public QWidget
{
    Q_OBJECT
public:
    ShopPage(ui::CommandMenus &menus, std::function<int()> catalogueKod, QWidget *parent = nullptr);
    ~ShopPage() override;

    /// Binds the panels to the data module; again after a switch of database.
    void attach(data::DataModule &dm, ui::WindowOpener &windows, const QString &databaseName);
    /// Unbinds what follows the shared views, which outlive the page.
    void detach();

    /// What the print panel says for the next print: preview, "Убрать верх", copies.
    PrintPanelState printPanelState() const;
    /// The print panel of the shop page that holds `w` or that `w` holds (the main window);
    /// the defaults when there is none.
    static PrintPanelState printPanelStateOf(const QWidget *w);

    /// The page's grids that show a data module view as they are, with the view's name.
    const QHash<ui::DBGrid *, QString> &gridSources() const { return m_gridSources; }

    InvoiceHeaderPanel *invoiceHeader() const { return m_invoiceHeader; }
    InvoiceFilterBuilder *filterBuilder() const { return m_filterBuilder; }
    InvoiceLinesPanel *invoiceLines() const { return m_lines; }
    RemaindersPanel *remainders() const { return m_remainders; }
    ui::DBGrid *linesGrid() const { return m_gridLines; }
    CardPanelGrid *cards() const { return m_cards; }

    /// Moves the focus as the option "SpinEditSeek" says.
    void focusSearchTarget();
    void focusCodeBox();
    void focusNameBox();
    void focusCategories();
    /// "Н/[Р]": the invoice list in the place of the lines and back.
    void toggleInvoiceList();
    bool invoiceListShown() const { return m_invoiceListShown; }
    /// The balance of the current invoice's client up to today, or "[баланс клиента]" while
    /// the box "вкл/выкл баланса по клиенту" is clear or the invoice has no client.
    void showClientBalance();
    /// Positions the invoice views on the invoice that took the lot `lot` and its line (the
    /// sticker search); nothing moves when no invoice took it.
    /// Shows the invoice that sold receipt lot `lot`; tells the operator when none did.
    void showInvoiceOfLot(double lot);
    /// The persisted captions of the print panel's boxes come back alone: their ticks follow.
    void restorePrintTicks();

signals:
    /// The page's pop-up menu is about to show (the main window brings the page forward).
    void popupShowing();
    /// The operator set a period picker of the page (tag 1: the start, 2: the end).
    void periodPicked(int tag, const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The print panel's buttons, boxes and "X Выход", in two columns.
    QLayout *buildPrintPanel(QWidget *parent);
    void wirePanels();

    void printPaper(QAbstractButton *button, const QString &command);
    void error(const QString &text);
    void categoryMoved();
    void cardMoved();
    void categoryTitleClicked();
    void markFocus(QWidget *grid, bool focused);
    QWidget *remaindersView() const;
    void focusNextInChain(QObject *from);

    ui::CommandMenus &m_menus;
    std::function<int()> m_catalogueKod;
    data::DataModule *m_dm = nullptr;
    bool m_invoiceListShown = false;
    bool m_categoryByName = false;

    InvoiceFilterBuilder *m_filterBuilder = nullptr;
    ui::DBGrid *m_gridKateg = nullptr;
    QToolButton *m_switchNR = nullptr;
    InvoiceHeaderPanel *m_invoiceHeader = nullptr;
    QLabel *m_lockText = nullptr;
    QLabel *m_balance = nullptr;
    QCheckBox *m_balanceBox = nullptr;
    QStackedWidget *m_middle = nullptr;
    InvoiceLinesPanel *m_lines = nullptr;
    ui::DBGrid *m_gridLines = nullptr;
    ui::DBGrid *m_gridInvoices = nullptr;
    RemaindersPanel *m_remainders = nullptr;
    CardPanelGrid *m_cards = nullptr;
    QTableView *m_gridOst = nullptr;
    QLineEdit *m_editKod = nullptr;
    QLineEdit *m_editName = nullptr;
    QToolButton *m_printSettings = nullptr; ///< "PS/&%"
    QHash<QString, QPushButton *> m_printButtons;
    QCheckBox *m_preview = nullptr;
    QCheckBox *m_removeTop = nullptr;
    QSpinBox *m_copies = nullptr;
    QHash<ui::DBGrid *, QString> m_gridSources;
};

} // namespace kestrel::sales
