#pragma once

#include "base/result.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::sales {
struct PriceOutcome;
}
namespace kestrel::ui {
class CommandRegistry;
class DBGrid;
class WindowOpener;
} // namespace kestrel::ui

namespace kestrel::sales {

class InvoiceLineDelegate;

/// The lines of the current sales invoice on the "&Магазин" page: the lines grid `DBGrid2`
/// and the line tool bar ("+", "-", "$", "Завод", "Группа", the line's price box and the
/// percent box with its sign), with the commands that write cards off into the invoice and
/// return its lines.
///
/// A command refuses what it can tell before a dialog (another operator's invoice, a locked
/// one, one in production), asks its question or quantity, then runs one command of
/// `sales::InvoicePosting` or `sales::InvoicePricing` (one transaction, which checks again),
/// refreshes the views and only then shows what the command answered. It reads the current
/// card from the data module's `KartaOborot` view, whichever widget shows it. No line is held
/// inserted while a dialog is open, so an abandoned quantity leaves nothing to clean up.
class InvoiceLinesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit InvoiceLinesPanel(QWidget *parent = nullptr);

    /// The page's commands of the lines: F4, F5, F8, Ctrl+F3, Ctrl+M and the items of the card
    /// and return menus. `panel` gives the page's panel at the moment one runs.
    static void registerCommands(ui::CommandRegistry &registry,
                                 std::function<InvoiceLinesPanel *()> panel);

    /// Binds to the data module; `windows` shows the quantity dialog.
    void attach(data::DataModule &dm, ui::WindowOpener &windows);
    /// Lets go of the data module's views (they outlive the panel).
    void detach();

    ui::DBGrid *grid() const { return m_grid; }
    /// The panel's controls of the line tool bar, for the page to place in its tool row.
    QWidget *toolBar() const { return m_tools; }
    /// "+" of the tool bar: adds the current card to the invoice.
    QToolButton *addButton() const { return m_add; }
    /// The page's remainders: the table on show (cards or goods) and the main window's
    /// `FocusSearchTarget`.
    void setPageHooks(std::function<engine::Table *()> shownRemainders,
                      std::function<void()> focusSearchTarget);
    /// The page's goods: the goods code of the current per-goods row (0 while the cards are
    /// shown), and the remainders view read again and standing on a goods code.
    void setGoodsHooks(std::function<double()> currentGoods, std::function<void(double)> showGoods);

    /// What of its page and window the lines use: the window's commands by id (the wizard's
    /// and the markdown window's, which decide whether their buttons may run), the remainders'
    /// name filter and "++", and the card panel with its pop-up (Ctrl+M).
    struct PageControls
    {
        std::function<QAction *(const QString &)> action;
        QAbstractButton *nameFilter = nullptr;
        QAbstractButton *addGoods = nullptr;
        QWidget *cards = nullptr;
        QMenu *cardsMenu = nullptr;
    };
    void setPageControls(PageControls controls) { m_page = std::move(controls); }

    // The commands, as their buttons, keys and menus run them.
    void add(); ///< F4: "++" in the per-goods view, else "+"
    /// What F4 tells the operator when the invoice list is empty (no invoice of today yet).
    static QString noInvoiceToAddTo();
    bool addFromCard();      ///< "+": a quantity of the current card
    void writeOffCard();     ///< double-click on "остаток", "Списать": the whole card
    void writeOffAll();      ///< "Списать все": every card in the view
    void deleteLine();       ///< "-", F5, "Вернуть"
    void returnAll();        ///< "Вернуть все"
    void reprice();          ///< "$"
    void changeByPercent();  ///< the percent box or its sign changed
    void runManufacturing(); ///< "Завод"
    void runGroup();         ///< "Группа"
    void focusPriceBox();    ///< Ctrl+F3 "Переход в скидку по строке"
    /// Double-click on a card's "цз>=цп": the current card's sale and purchase prices.
    void showPriceWarning();

    /// Follows the invoice and its lines: the line controls are enabled exactly when the
    /// invoice has lines and is not locked; "+" and "Завод" while there is an invoice that is
    /// not locked ("++" belongs to the per-goods view, which follows the same rule).
    void updateLineControls();
    /// The controls that follow the lines (grid, price box, "$", "-", percent box and sign).
    QList<QWidget *> lineControls() const { return m_lineControls; }
    /// The controls the invoice's lock disables besides the line controls.
    QList<QWidget *> addControls() const;

Q_SIGNALS:
    /// A command changed the invoice, its lines or the cards.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class LineReturn { Returned, Declined, Refused };

    /// Sizes the price box from its font.
    void fitPriceBox();

    /// "-" on the current line: the question, then the return; tells "Вернуть все" whether to
    /// go on.
    LineReturn returnCurrentLine();
    qint64 currentInvoice() const;
    qint64 currentLine() const;
    qint64 currentCard() const;
    bool invoiceLocked() const;
    /// "+" or the whole-card write-off of the current card; false when nothing was written.
    bool writeOff(bool wholeCard, bool focusAfter);
    void rateEdited(int column, const QString &text);
    /// Stores the price typed into the price box through "$".
    void applyTypedPrice();
    void enterPriceBox();
    void showLinePrice();
    void afterPricing(const Result<sales::PriceOutcome> &outcome);
    void refreshViews(qint64 line);
    void focusSearchTarget();
    /// The cash-limit warning after a line command changed the invoice's sums.
    void warnCashLimit();
    bool refuse(const Status &s);

    data::DataModule *m_dm = nullptr;
    ui::WindowOpener *m_windows = nullptr;
    ui::DBGrid *m_grid = nullptr;
    InvoiceLineDelegate *m_delegate = nullptr;
    QWidget *m_tools = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_reprice = nullptr;
    QToolButton *m_zavod = nullptr;
    QToolButton *m_group = nullptr;
    QLineEdit *m_price = nullptr;
    QSpinBox *m_percent = nullptr;
    QCheckBox *m_sign = nullptr;
    QList<QWidget *> m_lineControls;
    std::function<engine::Table *()> m_shownRemainders;
    std::function<void()> m_focusSearchTarget;
    std::function<double()> m_currentGoods;
    std::function<void(double)> m_showGoods;
    PageControls m_page;
    QAction *windowAction(const char *id) const
    {
        return m_page.action ? m_page.action(QLatin1String(id)) : nullptr;
    }
    bool m_priceTyped = false; ///< the price box holds a price not stored yet
    bool m_running = false;    ///< a command is refreshing the views
};

} // namespace kestrel::sales
