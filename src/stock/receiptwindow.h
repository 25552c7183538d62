#pragma once

#include "receiptrules.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace kestrel::data {
class TDM_DB;
}
namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine
namespace kestrel::ui {
class DBGrid;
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
        /// The payer window: true with a sum, date and text when it was closed with "ОК".
        std::function<bool(QWidget *parent, QDate *date, double *sum, QString *text)> payer;
        /// The note window: true with the edited text when closed with "ОК".
        std::function<bool(QWidget *parent, QString *text)> note;
    };

    ReceiptWindow(data::TDM_DB &dm, int catalogueKod, QWidget *parent = nullptr);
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
    void updateStates();
    void setMonitor(const QString &text);

    data::TDM_DB &m_dm;
    int m_catalogueKod;
    Hooks m_hooks;
    QTabWidget *m_pages = nullptr;
    QHash<QString, QLineEdit *> m_lineEdits;
    QHash<QString, QString> m_loaded; ///< editor texts as loaded, to see what was changed
    QLabel *m_monitor = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_lock = nullptr;
    QLabel *m_docLabel = nullptr;
    QLabel *m_sums = nullptr;
    QCheckBox *m_oneWarehouse = nullptr;
    QCheckBox *m_noteQuantity = nullptr;
    QCheckBox *m_notePrice = nullptr;
    QCheckBox *m_noteSum = nullptr;
    ui::DBNavigator *m_lotNavigator = nullptr;
    bool m_saleBySum = false;
    bool m_purchaseBySum = false;
    bool m_loading = false;
};

} // namespace kestrel::stock
