#pragma once

#include "base/result.h"
#include "reports/document.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace kestrel::engine {
class DataSource;
class Table;
} // namespace kestrel::engine

namespace kestrel::ui {
class DBGrid;
class DBLabel;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::dbutil {

class StructureRepository;

/// Runs the table utility window modally; returns the dialog's result.
int runTableUtility(QWidget *parent);

/// The table utility: the administrator's window over the tables of a database directory.
///
/// The left panel chooses a directory and a table file (the work table `Table1`, always
/// opened exclusively) and shows it in a grid; the buttons list its structure and indexes,
/// regenerate indexes, pack and give master passwords, for one table or the whole directory.
/// The page "Хранилище БД" keeps table structures in the repository and creates tables from
/// it. The window binds controls and reports results; the rules live in TableTools and
/// StructureRepository. A typed master password stays in the masked box and the engine's
/// run-time list; it is never written anywhere or shown.
/// The established window name: TFormDbUtil.
class TableUtilityWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto StartDirectory = "C:\\Dazud.db";
    static constexpr auto RepositoryDirectory = "C:\\Dazud.db\\Stru";
    static constexpr auto CreateQuestion =
        "Создать БД(ВНИМАНИЕ - если в текущей директории будут находится одноименные файлы "
        "они будут переписаны и информация из них будет обнулена!!!)?";

    /// Shows a laid-out printout; the default opens the preview window modally.
    using PreviewHandler = std::function<void(const reports::Document &document)>;

    explicit TableUtilityWindow(QWidget *parent = nullptr);
    ~TableUtilityWindow() override;

    /// The directory of the directory list (native path).
    QString directory() const { return m_dir; }
    /// Moves the directory list to `nativeDir` and lists its files.
    void setDirectory(const QString &nativeDir);
    /// The file-type mask of the filter ("*.DB" or "*.DBF").
    QString mask() const;
    /// Selects a file of the list as the work table (closing the one open); false when the
    /// list has no such file.
    bool selectFile(const QString &fileName);

    engine::Table *workTable() const { return m_table1; }
    StructureRepository *repository() const { return m_repo.get(); }
    void setPreviewHandler(PreviewHandler handler) { m_preview = std::move(handler); }

private:
    void buildControls();
    QWidget *buildLeftPanel();
    QWidget *buildToolPanel();
    QWidget *buildRepositoryPage();
    QPushButton *button(const QString &name, const QString &caption,
                        void (TableUtilityWindow::*slot)());

    void fillDrives();
    void fillDirectories();
    void fillFiles();
    QString programPath(const QString &nativeDir) const;
    void fileChosen();
    void fileOpened();
    bool openWorkTable();
    bool requireWorkTable();
    void listStructure();
    void listIndexes();
    void setStatus(const QString &text);
    bool report(const Status &s);
    bool requireRepository();
    bool requireDatabase();
    bool requireRepositoryTable();
    void showDocument(const reports::Document &document);
    bool loadWorkTableStructure();
    bool isRepositoryTable(const QString &fileName) const;
    void closeWorkTableIf(const QString &directory, const QString &tableName);

    // The left panel and its buttons.
    void showStructure();     // СТРУКТУРА
    void showIndexes();       // INDEX
    void regenerateIndexes(); // Регенерация индексов
    void regenerateAllIndexes();
    void packTable(); // Упаковать
    void packAllTables();
    void protectTable(); // Пароль
    void protectAllTables();
    // The repository.
    void connectDbClick();
    void createDbClick();
    void printDbClick();
    void loadAllClick();
    void createAllClick();
    void delAllClick();
    void delClick();
    void printTablesClick();
    void structureIndexesAllClick();
    void loadClick();
    void createClick();
    void printStructureClick();
    void structureIndexesClick();
    void printIndexesClick();

    QString m_dir;
    engine::Table *m_table1 = nullptr;
    engine::DataSource *m_dataSource1 = nullptr;
    std::unique_ptr<StructureRepository> m_repo;
    PreviewHandler m_preview;

    QComboBox *m_drives = nullptr;
    QLabel *m_dirLabel = nullptr;
    QListWidget *m_directories = nullptr;
    QListWidget *m_files = nullptr;
    QComboBox *m_filter = nullptr;
    ui::DBGrid *m_grid1 = nullptr;
    ui::DBNavigator *m_navigator1 = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QComboBox *m_tableType = nullptr;
    QTabWidget *m_pages = nullptr;
    QListWidget *m_structure = nullptr;
    QTableWidget *m_indexGrid = nullptr;
    QTabWidget *m_repoPages = nullptr;
    QLabel *m_repoDirLabel = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace kestrel::dbutil
