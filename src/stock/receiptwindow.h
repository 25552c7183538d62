#pragma once

#include "stock/rules/receiptrules.h"
#include "workingperiod.h"

#include "ui/windowopener.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine
namespace kestrel::ui {
class DBGrid;
class DBLookupCombo;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::stock {

/// The goods receipt window (`TFPrihod`): suppliers, their documents, the lines and the lots
/// the lines are distributed into, payments to the supplier and the service recalculations.
/// It binds grids to the data module's views and runs every change through `ReceiptRules`
/// and `StockCards`, refreshing the views after the command has committed; questions are
/// asked before a command, messages shown after it.
class ReceiptPrintout;

class ReceiptWindow : public QDialog
{
    Q_OBJECT
public:
    /// What the window asks of other windows; every hook has a working default except
    /// `pickSupplier`, which the main window provides (the client directory lives above).
    struct Hooks
    {
        std::function<bool(QWidget *parent, qint64 current, qint64 *kod)> pickSupplier;
        std::function<bool(QWidget *parent, bool multi, QList<qint64> *goods)> pickGoods;
        std::function<bool(QWidget *parent)> supervisorPassword;
        std::function<bool(QWidget *parent)> changePassword;
        std::function<bool(QWidget *parent, const QString &title, const QString &label,
                           QString *text)>
            askText;
        std::function<bool(QWidget *parent, QDate *date)> askDate;
        /// Opens a window another area registers by its established name: the payment
        /// windows "TFPlatPrihod" and "TFHistory", the client card "Tf_Klient". The main
        /// window's opener provides it; without one those buttons stay disabled.
        std::function<ui::WindowResult(QWidget *parent, const QString &window,
                                       const QVariant &argument)>
            openWindow;
        /// The control window after the purchase price edit: the lot's sales lines and cards.
        std::function<void(QWidget *parent, qint64 lot, qint64 goods, double price,
                           const QString &name)>
            priceControl;
        /// The note window: true with the edited text when closed with "ОК".
        std::function<bool(QWidget *parent, QString *text)> note;
    };

    ReceiptWindow(data::DataModule &dm, int catalogueKod, QWidget *parent = nullptr);
    ~ReceiptWindow() override;

    Hooks &hooks() { return m_hooks; }

    // Commands of the buttons, public for the window tests.
    void newDocument();
    void deleteDocument();
    void newLine();
    void deleteLine();
    void lotSend();
    void lotReturn();
    void sendLine();
    void returnLine();
    void sendDocument();
    void returnDocument();
    void postLot();
    void undistribute();
    void changeSupplier();
    void newPayment();
    void paymentList();
    /// The main window's working period: with "Синхронизация индикаторов выбора периода"
    /// the period pickers follow it when the window is shown and write back a picked date.
    void setWorkingPeriod(WorkingPeriod *period);
    /// "Клиент+Документ": ticked, the documents of the current supplier; cleared
    /// ("Клиент><Документ"), every document by date with the supplier following it.
    void setSupplierLeads(bool on);
    /// "&О клиенте": the client card on the current supplier.
    void supplierCard();
    /// `LabelSeek`: ">>Имя==>" → ">>Код==>" → ">>ИНН==>" → ">>Имя==>".
    void cycleSupplierSearch();
    /// `E_Locate`: the supplier by the search label; the text is the shared client search.
    void locateSupplier(const QString &text);
    /// `Button28`: the word filter of the suppliers on and off ("Вкл."/"Выкл.").
    void toggleWordFilter();
    /// `EditSeek`: a line of the document by name or goods code (`LabelDetSeek`).
    void locateLine(const QString &text);
    void lineToNote();
    void editNote();
    void recalculateDocument();
    void recalculateSales(bool fromLots);
    void editPurchasePrice();
    void documentDateClicked(bool createDate);
    void numberClicked();
    void changePassword();

    qint64 currentSupplier() const;
    qint64 currentDocument() const;
    qint64 currentLine() const;
    qint64 currentLot() const;
    QString monitorText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSupplierPage();
    QWidget *buildDocumentsPage();
    QWidget *buildContentsPage();
    QWidget *buildLinePage();
    QWidget *buildAgentPage();
    QWidget *buildBottom();
    void buildMenu(QVBoxLayout *layout);
    ui::DBGrid *documentsGrid(QWidget *parent, const QString &name);
    ui::DBGrid *linesGrid(QWidget *parent, const QString &name);
    /// A button whose command comes with a later window: shown, disabled.
    static QPushButton *pending(QPushButton *b);
    QPushButton *button(const QString &text, const QString &name, QWidget *parent,
                        void (ReceiptWindow::*slot)(), const QString &hint = {});

    ReceiptRules rules() const;
    engine::Table *view(const char *name) const;
    engine::Connection *connection() const;
    /// Shows a refusal; true when the command went through.
    bool report(const Status &s);
    void refreshViews(qint64 dok = 0, qint64 line = 0);
    void print(const std::function<Status(ReceiptPrintout &)> &fill);
    void loadLine();
    void lineFieldLeft();
    LineInput lineInput() const;
    /// Writes the country chosen in the line editor's combo into the current line.
    void countryChosen(int index);
    void updateStates();
    void setMonitor(const QString &text);
    void followWorkingPeriod();
    void periodPicked();
    /// The period filter of `Dok` from the pickers, on while "фильтр за период  с" is ticked.
    void applyPeriod();

    data::DataModule &m_dm;
    int m_catalogueKod;
    Hooks m_hooks;
    QTabWidget *m_pages = nullptr;
    QHash<QString, QLineEdit *> m_lineEdits;
    QHash<QString, QString> m_loaded; ///< editor texts as loaded, to see what was changed
    QLabel *m_seekLabel = nullptr;
    QLabel *m_lineSeekLabel = nullptr;
    QLineEdit *m_locate = nullptr;
    QPushButton *m_wordFilter = nullptr;
    QPushButton *m_viewToggle = nullptr;
    ui::DBLookupCombo *m_method = nullptr;
    ui::DBLookupCombo *m_country = nullptr; ///< the line's country of origin
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    WorkingPeriod *m_workingPeriod = nullptr;
    bool m_syncingPeriod = false;
    QLabel *m_monitor = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_lock = nullptr;
    QLabel *m_supplierLabel = nullptr;
    QLabel *m_docLabel = nullptr;
    QLabel *m_operatorLabel = nullptr;
    QLabel *m_sums = nullptr;
    QCheckBox *m_oneWarehouse = nullptr;
    QCheckBox *m_supplierLeads = nullptr;
    QCheckBox *m_commissionFilter = nullptr;
    QDateEdit *m_commissionFrom = nullptr;
    QDateEdit *m_commissionTo = nullptr;
    QCheckBox *m_freeFilter = nullptr;
    QDateEdit *m_freeFrom = nullptr;
    QDateEdit *m_freeTo = nullptr;
    QCheckBox *m_noteQuantity = nullptr;
    QCheckBox *m_notePrice = nullptr;
    QCheckBox *m_noteSum = nullptr;
    ui::DBNavigator *m_lotNavigator = nullptr;
    qint64 m_openedOn = 0;          ///< the document current when the window opened
    bool m_documentChanged = false; ///< another document has been current since
    bool m_saleBySum = false;
    bool m_purchaseBySum = false;
    bool m_loading = false;
};

} // namespace kestrel::stock
