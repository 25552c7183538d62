#pragma once

#include "stock/rules/receiptrules.h"
#include "workingperiod.h"

#include "ui/windowopener.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine

namespace kestrel::stock {

class ReceiptAgentPage;
class ReceiptBottomBar;
class ReceiptContentsPage;
class ReceiptDocumentsPage;
class ReceiptLinePage;
class ReceiptPrintout;
class ReceiptSupplierPage;

/// The goods receipt window (`TFPrihod`): suppliers, their documents, the lines and the lots
/// the lines are distributed into, payments to the supplier and the service recalculations.
/// It hosts its pages (one class each, holding their controls), binds their controls to its
/// commands and to `ReceiptRules::state`, and runs every change through `ReceiptRules` and
/// `StockCards`, refreshing the views after the command has committed; questions are asked
/// before a command, messages shown after it. The commands live in receiptwindowcommands.cpp.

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
        /// The number entry window (`TForm_Num`) over `number`: true with the number chosen,
        /// false when it was cancelled.
        std::function<bool(QWidget *parent, qint64 *number)> askNumber;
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
    void buildMenu(QVBoxLayout *layout);
    void buildTop(QVBoxLayout *layout);
    /// Binds the pages' and the foot's controls to the window's commands.
    void connectSupplierPage();
    void connectDocumentsPage();
    void connectContentsPage();
    void connectLinePage();
    void connectAgentPage();
    void connectBottomBar();

    ReceiptRules rules() const;
    engine::Table *view(const QString &name) const;
    engine::Connection *connection() const;
    /// Shows a refusal; true when the command went through.
    bool report(const Status &s);
    void refreshViews(qint64 dok = 0, qint64 line = 0);
    void print(const std::function<Status(ReceiptPrintout &)> &fill);
    void loadLine();
    void lineFieldLeft();
    /// The payment method chosen in the combo, written into the current document.
    void methodChosen(int index);
    /// Writes the country chosen in the line editor's combo into the current line.
    void countryChosen(const QVariant &code);
    /// A payment of the supplier's list activated: its document becomes current.
    void paymentActivated();
    /// The current document and line as the editability rules read them, and their verdict.
    ReceiptState currentState() const;
    /// Binds every control to `currentState()` and shows the current supplier and document.
    void updateStates();
    void setMonitor(const QString &text);
    void followWorkingPeriod();
    void periodPicked();
    /// The period filter of `Dok` from the pickers, on while "фильтр за период  с" is ticked.
    void applyPeriod();

    // The agent page's commands.
    void addCommission();
    void setCommissionAgent();
    void deleteCommission();
    void addDocumentToCommission();
    void removeDocumentFromCommission();
    void addAllToCommission();
    void removeAllFromCommission();

    data::DataModule &m_dm;
    int m_catalogueKod;
    Hooks m_hooks;
    QTabWidget *m_pages = nullptr;
    ReceiptSupplierPage *m_supplierPage = nullptr;
    ReceiptDocumentsPage *m_documentsPage = nullptr;
    ReceiptContentsPage *m_contentsPage = nullptr;
    ReceiptLinePage *m_linePage = nullptr;
    ReceiptAgentPage *m_agentPage = nullptr;
    ReceiptBottomBar *m_bottom = nullptr;
    QLabel *m_lineSeekLabel = nullptr;
    WorkingPeriod *m_workingPeriod = nullptr;
    bool m_syncingPeriod = false;
    QLabel *m_supplierLabel = nullptr;
    QLabel *m_docLabel = nullptr;
    QLabel *m_operatorLabel = nullptr;
    QLabel *m_sums = nullptr;
    qint64 m_openedOn = 0;          ///< the document current when the window opened
    bool m_documentChanged = false; ///< another document has been current since
};

} // namespace kestrel::stock
