#pragma once

#include "base/result.h"
#include "sales/salesapi.h"
#include "ui/commandregistry.h"
#include "ui/persistcontrols.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <memory>

class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}

namespace kestrel::ui {
class ClickLabel;
class CommandMenus;
class DBGrid;
} // namespace kestrel::ui

namespace kestrel::shell {

using sales::InvoiceFilterBuilder;
using sales::InvoiceHeaderPanel;
using sales::InvoiceLinesPanel;
using sales::RemaindersPanel;
using sales::SalesByCategory;

class CatalogueLink;
class LogoPage;
class StartUpSequence;

/// The application's main window: the frame that holds the pages of the sales counter, clients
/// and accounts, chart, diagram, agents and purchase requests (each a class of the area it
/// shows); the main menu from which every other window is reached; the status line with the
/// operator, the clock and the keyboard indicator; the once-a-second timer that keeps the
/// caption current; the closing checks.
///
/// It is created before the data module and bound to it by `attach()`. When first shown it runs
/// the `StartUpSequence` (the login and the firm name) and journals the login, the logout and
/// database switches. It owns only the skeleton of its menus and pop-ups and its own commands;
/// every area registers its commands and windows into the registry (see `registerAreaCommands`).
/// Other windows are opened by name through a `ui::WindowOpener`, which tests replace. The
/// established window name: TMainForm.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    // The working period as other windows read and write it (the goods directory's pickers).
    Q_PROPERTY(QDate periodStart READ periodStart WRITE setPeriodStart)
    Q_PROPERTY(QDate periodEnd READ periodEnd WRITE setPeriodEnd)
    // The print panel's "кол-во накладных", which "По складу распределение " reads as the
    // warehouse code.
    Q_PROPERTY(int printCopies READ printCopies)
public:
    /// Key of the window's control values and of its own settings.
    static QString registryKey()
    {
        return QStringLiteral("Software\\Brindle\\Kestrel-2000+\\MainForm");
    }
    /// The telephone named in the caption's remark at the hours without a remark of their own.
    static QString supportPhone();
    static QString defaultSupportPhone() { return QStringLiteral("+7 (495) 000-00-00"); }
    static QString designCaption() { return QStringLiteral("Kestrel - 2003+XP"); }
    static QString firmPlaceholder() { return QStringLiteral("ВАША ДОРОГО ЛЮБИМАЯ ФИРМА"); }

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    /// Binds the pages to the data module and the catalogue; both outlive the window.
    void attach(data::DataModule &dm, CatalogueLink *catalogue);
    data::DataModule *dataModule() const { return m_dm; }

    /// The opener of every other window and program; the program's own until a test puts its
    /// own in place (not owned; nullptr goes back to the program's).
    void setWindowOpener(ui::WindowOpener *opener) { m_windows = opener; }
    /// The invoice header of the shop page and its filter builder.
    InvoiceHeaderPanel *invoiceHeader() const;
    InvoiceFilterBuilder *filterBuilder() const;
    /// The invoice lines of the shop page.
    InvoiceLinesPanel *invoiceLines() const;
    /// The remainders of the shop page.
    RemaindersPanel *remainders() const;
    /// The "&Магазин" page.
    sales::ShopPage *shopPage() const { return m_shop; }
    ui::WindowOpener &windows() const;
    /// The commands and windows the areas registered, and the menus built from them.
    const ui::CommandRegistry &commands() const { return m_registry; }
    ui::CommandMenus &menus() const { return *m_menus; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// `CurrentWarehouse`: the catalogue code of the working database.
    int currentWarehouse() const { return m_tag; }

    QDate periodStart() const { return m_periodStart; }
    int printCopies() const;
    QDate periodEnd() const { return m_periodEnd; }
    void setPeriodStart(const QDate &d) { m_periodStart = d; }
    void setPeriodEnd(const QDate &d) { m_periodEnd = d; }

    /// `OperationLabel`: the operation in progress, for the journal (the data module writes it).
    QString operationLabel() const { return m_operationLabel; }
    void setOperationLabel(const QString &text);
    /// A journalled change of the current invoice header: `OperationLabel` := `label`, the
    /// journal tag of `Naklad` 1 while `change` edits the row, then the row is posted (or
    /// cancelled when anything failed) and the tag cleared, so the data module writes the old
    /// and new header to `Gurnal` when the journal option is on.
    Status changeInvoice(const QString &label,
                         const std::function<Status(engine::Table &)> &change);

    /// True when the document's operator is the current user; otherwise tells the operator
    /// "Документ введен другим оператором!".
    bool checkOperator(double documentOperator, double currentUser);
    /// Moves the focus as the option "SpinEditSeek" says.
    void focusSearchTarget();
    /// Brings the date pickers tagged 1 and 2 to the working period, when the option says so.
    /// Invokable by name: the settings window asks its owner for it when it is activated.
    Q_INVOKABLE void syncPeriodPickers();
    /// Restores or saves the window's edit, spin and check boxes.
    void persistControls(ui::PersistDirection direction);

    /// The start-up sequence run when the window is first shown (see `StartUpSequence`).
    /// False when the login failed (the window closes).
    bool startUp();
    bool isLoggedIn() const { return m_lastLoginOk; }
    QString typedPassword() const { return m_typedPassword; }

    /// One tick of the timer at the given moment.
    void timerTick(const QDateTime &now);
    QTimer *timer() const { return m_timer; }

    /// The menu commands that other code and tests start directly.
    void changeDatabase();
    void archive();
    void changeUser();
    void stickerSearch();
    void showInformation();
    void toggleCalendar();
    void showAbout();
    void toggleInvoiceList();
    void toggleLook();
    void toggleKeyboard();
    void openDirectory(const QString &dataSource, const QString &caption);
    void startCalculator();
    /// Shows the "&Магазин" page.
    void showShop();
    /// The box "вкл/выкл баланса по клиенту": the balance of the current invoice's client up to
    /// today, or "[баланс клиента]" while the box is clear or the invoice has no client.
    void showClientBalance();
    /// The shop page on invoice `kod` (a double-click on the client page's invoices).
    void openInvoiceOnShop(qint64 kod);
    /// "SQL" of the chart page: the period's sales per category, then the chart repaints.
    void runChartQuery();
    /// Shows value series `index` of the chart (0 the pie of the sales sums, 1 to 6 bars).
    void showChartSeries(int index);
    const QList<SalesByCategory::Row> &chartRows() const;

    bool invoiceListShown() const;
    /// Brings the window to the front, restoring it when minimised.
    void bringToFront();

    QTabWidget *pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class StartUpSequence;

    void buildPages();
    void buildCorner();
    void registerCommands();
    void buildMenu();
    void bindPages();
    /// Binds `page` to the data module if it has waited for that since the last `bindPages`.
    void bindPage(QWidget *page);
    void bindWaitingPages();

    /// Opens the window an area registered as `window` over the window's context.
    ui::WindowResult open(const QString &window, const QVariant &argument = {});
    ui::CommandContext commandContext();
    /// The current user's access string; empty before a user is known.
    QString currentAccess() const;

    bool closeRequest();
    void closing();
    void journal(const QString &text);
    QString now() const;
    QString databaseCaption() const;
    void setOperatorText();
    void applyOptionsAtLogin();
    void applyQuantityFormat();
    void showLogo();
    void error(const QString &text);

    data::DataModule *m_dm = nullptr;
    CatalogueLink *m_catalogue = nullptr;
    ui::CommandRegistry m_registry;
    std::unique_ptr<ui::CommandMenus> m_menus;
    std::unique_ptr<ui::WindowOpener> m_programWindows;
    ui::WindowOpener *m_windows = nullptr;

    int m_tag = 0;
    QDate m_periodStart;
    QDate m_periodEnd;
    QString m_operationLabel;
    QString m_typedPassword;
    bool m_lastLoginOk = false;
    bool m_startUpDone = false;
    bool m_closeWithoutQuestion = false;
    bool m_closed = false;
    bool m_flatLook = true;

    QTimer *m_timer = nullptr;
    QTabWidget *m_pages = nullptr;
    LogoPage *m_logoPage = nullptr;
    sales::ShopPage *m_shop = nullptr;
    sales::ClientAccountsPage *m_clientPage = nullptr;
    sales::SalesCategoryChartPage *m_chart = nullptr;
    ui::ClickLabel *m_clock = nullptr;
    QLabel *m_operator = nullptr;
    ui::ClickLabel *m_keyboard = nullptr;

    QList<ui::DBGrid *> m_boundGrids;
    /// The grids of each page and the view each shows.
    QHash<QWidget *, QHash<ui::DBGrid *, QString>> m_pageGrids;
    /// Pages not yet bound to the data module opened last: each is bound when it is first
    /// shown, or once the event loop is idle, whichever comes first.
    QSet<QWidget *> m_waitingPages;
};

} // namespace kestrel::shell
