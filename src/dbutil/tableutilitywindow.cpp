/*
 * Shows a dialog that browses folders, opens and maintains the tables found there, and exchanges
 * table structures with a repository. Two things are shared by nearly all handlers: m_dir, the
 * current folder, and m_table1, the single work table that file selection and the directory-wide
 * passes point at one file or another. Changing the folder refills the drive, folder and file
 * lists in that order; choosing a file only aims m_table1, and activating it opens it. Repository
 * pages follow the data sources of m_repo, which has to be open before its buttons do anything.
 * Handlers check their preconditions first, then hand the work to TableTools or the repository and
 * show a returned error through report() or a message box.
 */
#include "tableutilitywindow.h"

#include "structureprint.h"
#include "structurerepository.h"
#include "structuretext.h"
#include "tabletools.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "reports/reportpreview.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrel::dbutil {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

/// The hourglass for the length of a scope.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each construction must be matched by exactly one
    // restore. Copying is deleted because a copy would restore once too often.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Brings a path to one absolute form without "..", doubled separators or a trailing slash, so that
// folders can be compared as plain strings. The comparisons in programPath(), fillDrives() and
// isRepositoryTable() depend on both sides passing through here. Symbolic links are not resolved.
QString nativeClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

int runTableUtility(QWidget *parent)
{
    // The form lives on the stack for the length of the modal loop, so its destructor closes the
    // work table and the repository before this function returns.
    TableUtilityWindow form(parent);
    return form.exec();
}

TableUtilityWindow::TableUtilityWindow(QWidget *parent)
    : QDialog(parent)
    , m_repo(std::make_unique<StructureRepository>())
{
    setObjectName(QStringLiteral("FormDbUtil"));
    setWindowTitle(QStringLiteral("Табличная утилита"));
    // Printing goes through this replaceable function rather than calling the preview directly;
    // showDocument() does nothing when it is empty. The preview is modal, so the document
    // reference stays valid while it is shown.
    m_preview = [this](const reports::Document &document) {
        reports::ReportPreview preview(document, this);
        preview.exec();
    };

    // The work table and its data source must exist before buildControls(), which attaches the
    // grid and the navigator to them. The repository is made even earlier, in the initializer
    // list, because its page takes the data sources from it.
    m_table1 = new engine::Table(this);
    m_table1->setObjectName(QStringLiteral("Table1"));
    m_table1->setExclusive(true);
    m_dataSource1 = new engine::DataSource(m_table1, this);
    m_dataSource1->setObjectName(QStringLiteral("DataSource1"));

    buildControls();
    resize(1040, 700);

    // The start directory, or the nearest folder above it that exists.
    QString start = platform::Paths::map(QString::fromLatin1(StartDirectory));
    // Climbs one parent at a time. If "/data/A/B" and "/data/A" are both missing, the walk ends at
    // the data root "/data", which is accepted without the folder test so that the loop stops
    // there.
    while (!QFileInfo(start).isDir() && start != platform::Paths::dataRoot())
        start = QFileInfo(start).absolutePath();
    setDirectory(start);

    // The usual repository is connected only if it is already there; existsIn() is asked before
    // open(). A failed open shows no message at start-up, and the label keeps its "не подключено"
    // text.
    const QString repoDir = platform::Paths::map(QString::fromLatin1(RepositoryDirectory));
    if (QFileInfo(repoDir).isDir() && StructureRepository::existsIn(repoDir)) {
        if (Status s = m_repo->open(repoDir); s)
            m_repoDirLabel->setText(programPath(repoDir));
    }
}

TableUtilityWindow::~TableUtilityWindow()
{
    // Closed by hand because m_table1 is a child object that QObject deletes only after the
    // members of this class, m_repo included, are gone.
    m_table1->close();
    m_repo->close();
}

// ---- building -------------------------------------------------------------------------------

QPushButton *TableUtilityWindow::button(const QString &name, const QString &caption,
                                        void (TableUtilityWindow::*slot)())
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // edit fields would then click one of them.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

void TableUtilityWindow::buildControls()
{
    // The order of the addTab() calls below matters: showStructure() and showIndexes() switch to
    // pages 0 and 1 by number.
    auto *root = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);
    body->addWidget(buildLeftPanel(), 0);

    auto *right = new QVBoxLayout;
    body->addLayout(right, 1);
    right->addWidget(buildToolPanel());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    right->addWidget(m_pages, 1);

    m_structure = new QListWidget(this);
    m_structure->setObjectName(QStringLiteral("ListBox1"));
    m_pages->addTab(m_structure, QStringLiteral("Структура"));

    m_indexGrid = new QTableWidget(0, 4, this);
    m_indexGrid->setObjectName(QStringLiteral("StringGrid1"));
    // The four headings stand in the same order as the cells that listIndexes() writes: name,
    // fields, expression, options.
    m_indexGrid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Fields"),
                                            QStringLiteral("Expression"),
                                            QStringLiteral("Options")});
    const int widths[] = {100, 100, 100, 150};
    for (int i = 0; i < 4; ++i)
        m_indexGrid->setColumnWidth(i, widths[i]);
    m_indexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_indexGrid->verticalHeader()->setDefaultSectionSize(22);
    m_pages->addTab(m_indexGrid, QStringLiteral("Индекс"));

    m_pages->addTab(buildRepositoryPage(), QStringLiteral("Хранилище БД"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);
    root->addWidget(m_status);
}

QWidget *TableUtilityWindow::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(330);
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);

    m_drives = new QComboBox(panel);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    l->addWidget(m_drives);
    // activated() is emitted for a user's choice only. fillDrives() sets the current drive from
    // inside setDirectory(), and with currentIndexChanged() that would call setDirectory() again.
    connect(m_drives, &QComboBox::activated, this,
            [this](int i) { setDirectory(m_drives->itemData(i).toString()); });

    m_dirLabel = new QLabel(panel);
    m_dirLabel->setObjectName(QStringLiteral("DirLabel"));
    QFont bold = m_dirLabel->font();
    bold.setBold(true);
    m_dirLabel->setFont(bold);
    l->addWidget(m_dirLabel);

    m_directories = new QListWidget(panel);
    m_directories->setObjectName(QStringLiteral("DirectoryListBox1"));
    l->addWidget(m_directories, 2);
    // toString() yields a separate string, so the path stays valid while setDirectory() clears
    // this list and deletes the activated item.
    connect(m_directories, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setDirectory(item->data(Qt::UserRole).toString()); });

    m_files = new QListWidget(panel);
    m_files->setObjectName(QStringLiteral("FileListBox1"));
    l->addWidget(m_files, 2);
    // Moving through the list only aims the work table at a file; opening it waits for activation
    // by a double click or Enter, so browsing does not open one table after another.
    connect(m_files, &QListWidget::currentRowChanged, this, [this] { fileChosen(); });
    connect(m_files, &QListWidget::itemActivated, this, [this] { fileOpened(); });

    m_filter = new QComboBox(panel);
    m_filter->setObjectName(QStringLiteral("FilterComboBox1"));
    // The items are added before the signal is connected, since the first one moves the index from
    // -1 to 0 and would fill the file list before a folder is set. The second argument is the mask
    // that mask() returns.
    m_filter->addItem(QStringLiteral("DB (*.DB)"), QStringLiteral("*.DB"));
    m_filter->addItem(QStringLiteral("DBF(*.DBF)"), QStringLiteral("*.DBF"));
    l->addWidget(m_filter);
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { fillFiles(); });

    m_grid1 = new ui::DBGrid(panel);
    m_grid1->setObjectName(QStringLiteral("DBGrid1"));
    // Grid and navigator share one data source, so both follow m_table1 whenever it is closed,
    // moved to another file or opened.
    m_grid1->setDataSource(m_dataSource1);
    l->addWidget(m_grid1, 3);

    m_navigator1 = new ui::DBNavigator(panel);
    m_navigator1->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator1->setDataSource(m_dataSource1);
    l->addWidget(m_navigator1);
    return panel;
}

QWidget *TableUtilityWindow::buildToolPanel()
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(box);
    // In the first column regeneration and packing act on the work table; the "ВСЕ" button beside
    // each runs the same operation over the files of the current folder that match the filter.
    g->addWidget(button(QStringLiteral("Button2"), QStringLiteral("СТРУКТУРА"),
                        &TableUtilityWindow::showStructure),
                 0, 0);
    g->addWidget(button(QStringLiteral("Button3"), QStringLiteral("INDEX"),
                        &TableUtilityWindow::showIndexes),
                 0, 1);
    g->addWidget(button(QStringLiteral("Button1"), QStringLiteral("&Регенерация индексов"),
                        &TableUtilityWindow::regenerateIndexes),
                 1, 0);
    g->addWidget(button(QStringLiteral("Button11"), QStringLiteral("ВСЕ"),
                        &TableUtilityWindow::regenerateAllIndexes),
                 1, 1);
    g->addWidget(button(QStringLiteral("Button9"), QStringLiteral("Упаковать"),
                        &TableUtilityWindow::packTable),
                 2, 0);
    g->addWidget(button(QStringLiteral("Button12"), QStringLiteral("ВСЕ"),
                        &TableUtilityWindow::packAllTables),
                 2, 1);

    auto *pwLabel = new QLabel(QStringLiteral("Пароль:"), box);
    pwLabel->setObjectName(QStringLiteral("LabelPassword"));
    g->addWidget(pwLabel, 0, 2);
    // protectTable() and protectAllTables() both read the password from this field at the moment
    // of the click.
    m_password = new QLineEdit(box);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    g->addWidget(m_password, 0, 3, 1, 2);
    auto *passwordButtons = new QHBoxLayout;
    passwordButtons->addWidget(button(QStringLiteral("Button4"), QStringLiteral("Пароль"),
                                      &TableUtilityWindow::protectTable));
    passwordButtons->addWidget(button(QStringLiteral("Button13"), QStringLiteral("ВСЕ"),
                                      &TableUtilityWindow::protectAllTables));
    passwordButtons->addStretch(1);
    g->addLayout(passwordButtons, 1, 3, 1, 2);

    auto *nameLabel = new QLabel(QStringLiteral("Имя:"), box);
    nameLabel->setObjectName(QStringLiteral("LabelName"));
    g->addWidget(nameLabel, 2, 2);
    m_edit1 = new QLineEdit(box);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    g->addWidget(m_edit1, 2, 3);
    m_tableType = new QComboBox(box);
    m_tableType->setObjectName(QStringLiteral("ComboBox1"));
    m_tableType->addItems({QStringLiteral("ttDefault"), QStringLiteral("ttParadox"),
                           QStringLiteral("ttDBase"), QStringLiteral("ttASCII")});
    g->addWidget(m_tableType, 2, 4);
    g->setColumnStretch(3, 1);
    return box;
}

QWidget *TableUtilityWindow::buildRepositoryPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetStore"));
    auto *l = new QVBoxLayout(page);

    auto *head = new QGridLayout;
    l->addLayout(head);
    const auto caption = [page](const QString &name, const QString &t) {
        auto *c = new QLabel(t, page);
        c->setObjectName(name);
        return c;
    };
    // Builds a bold label bound to one field of a data source, so the head of the page shows the
    // current database and table without any handler updating it.
    const auto dbLabel = [page](const QString &name, engine::DataSource *source,
                                const QString &field) {
        auto *d = new ui::DBLabel(page);
        d->setObjectName(name);
        d->setDataSource(source);
        d->setField(field);
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        d->setMinimumWidth(120);
        return d;
    };
    head->addWidget(caption(QStringLiteral("LabelDb"), QStringLiteral("БД:")), 0, 0);
    head->addWidget(
        dbLabel(QStringLiteral("DBTextDbName"), m_repo->dbSource(), QStringLiteral("Name")), 0, 1);
    head->addWidget(caption(QStringLiteral("LabelDbPs"), QStringLiteral("Описание:")), 0, 2);
    head->addWidget(dbLabel(QStringLiteral("DBTextDbPs"), m_repo->dbSource(), QStringLiteral("PS")),
                    0, 3);
    head->addWidget(caption(QStringLiteral("LabelTable"), QStringLiteral("Таблица:")), 1, 0);
    head->addWidget(
        dbLabel(QStringLiteral("DBTextTableName"), m_repo->tableSource(), QStringLiteral("Name")),
        1, 1, 1, 3);
    head->addWidget(caption(QStringLiteral("LabelStore"), QStringLiteral("Хранилище:")), 2, 0);
    // This text stands until a repository is opened; the constructor and connectDbClick() then
    // replace it with the program path of its folder.
    m_repoDirLabel = caption(QStringLiteral("LabelStoreDir"), QStringLiteral("не подключено"));
    head->addWidget(m_repoDirLabel, 2, 1, 1, 2);
    head->addWidget(button(QStringLiteral("ButtonConnectDb"), QStringLiteral("Подключить БД"),
                           &TableUtilityWindow::connectDbClick),
                    2, 3, Qt::AlignLeft);
    head->setColumnStretch(3, 1);

    m_repoPages = new QTabWidget(page);
    m_repoPages->setObjectName(QStringLiteral("PageControl2"));
    l->addWidget(m_repoPages, 1);

    // Makes one repository page: a grid, a navigator on the same source and a row of buttons. The
    // buttons arrive as children of the window, and adding their row to the page's layout gives
    // them the page as parent.
    const auto tab = [this](const QString &title, const QString &gridName, const QString &navName,
                            engine::DataSource *source, const QList<QPushButton *> &buttons) {
        auto *w = new QWidget(m_repoPages);
        auto *v = new QVBoxLayout(w);
        auto *grid = new ui::DBGrid(w);
        grid->setObjectName(gridName);
        grid->setDataSource(source);
        v->addWidget(grid, 1);
        auto *nav = new ui::DBNavigator(w);
        nav->setObjectName(navName);
        nav->setDataSource(source);
        v->addWidget(nav);
        auto *row = new QHBoxLayout;
        for (QPushButton *b : buttons)
            row->addWidget(b);
        row->addStretch(1);
        v->addLayout(row);
        m_repoPages->addTab(w, title);
    };
    tab(QStringLiteral("Имя БД"), QStringLiteral("DBGrid2"), QStringLiteral("DBNavigator2"),
        m_repo->dbSource(),
        {button(QStringLiteral("ButtonCreateDb"), QStringLiteral("Создать БД"),
                &TableUtilityWindow::createDbClick),
         button(QStringLiteral("ButtonPrintDb"), QStringLiteral("Печать"),
                &TableUtilityWindow::printDbClick)});
    // Made ahead of the list because it needs a tooltip, which button() has no parameter for.
    QPushButton *del =
        button(QStringLiteral("ButtonDel"), QStringLiteral("Del>"), &TableUtilityWindow::delClick);
    del->setToolTip(QStringLiteral("Удалить"));
    tab(QStringLiteral("Имена таблиц"), QStringLiteral("DBGrid3"), QStringLiteral("DBNavigator3"),
        m_repo->tableSource(),
        {button(QStringLiteral("ButtonLoadAll"), QStringLiteral("=>>Загрузить структуры"),
                &TableUtilityWindow::loadAllClick),
         button(QStringLiteral("ButtonCreateAll"), QStringLiteral("Создать таблицы =>>"),
                &TableUtilityWindow::createAllClick),
         button(QStringLiteral("ButtonDelAll"), QStringLiteral("Del>>"),
                &TableUtilityWindow::delAllClick),
         del,
         button(QStringLiteral("ButtonPrintTables"), QStringLiteral("Печать"),
                &TableUtilityWindow::printTablesClick),
         button(QStringLiteral("ButtonStruIdxAll"), QStringLiteral("Структура+Индексы"),
                &TableUtilityWindow::structureIndexesAllClick)});
    tab(QStringLiteral("Структура таблицы"), QStringLiteral("DBGrid4"),
        QStringLiteral("DBNavigator4"), m_repo->struSource(),
        {button(QStringLiteral("ButtonLoad"), QStringLiteral("=>Загрузить структуру"),
                &TableUtilityWindow::loadClick),
         button(QStringLiteral("ButtonCreate"), QStringLiteral("Создать таблицу =>"),
                &TableUtilityWindow::createClick),
         button(QStringLiteral("ButtonPrintStru"), QStringLiteral("Печать"),
                &TableUtilityWindow::printStructureClick),
         button(QStringLiteral("ButtonStruIdx"), QStringLiteral("Структура+Индексы"),
                &TableUtilityWindow::structureIndexesClick)});
    tab(QStringLiteral("Индексы"), QStringLiteral("DBGrid5"), QStringLiteral("DBNavigator5"),
        m_repo->indexSource(),
        {button(QStringLiteral("ButtonPrintIndex"), QStringLiteral("Печать"),
                &TableUtilityWindow::printIndexesClick)});
    return page;
}

// ---- directory and files --------------------------------------------------------------------

QString TableUtilityWindow::programPath(const QString &nativeDir) const
{
    // Turns a native folder into the drive-style path shown to the user. With the root "/data",
    // "/data" gives "C:\", "/data/Kl/Box" gives "C:\Kl\Box", and "/data/d/Box" gives "D:\Box". A
    // folder outside the root keeps its own path, with native separators.
    const QString root = nativeClean(platform::Paths::dataRoot());
    const QString dir = nativeClean(nativeDir);
    if (dir == root)
        return QStringLiteral("C:\\");
    // The slash is part of the test so that a sibling such as "/data2" is not taken for a folder
    // inside "/data".
    if (dir.startsWith(root + u'/')) {
        QString rel = dir.mid(root.size() + 1);
        QString drive = QStringLiteral("C:");
        // Other drive letters live in one-letter folders of the root.
        const QString first = rel.section(u'/', 0, 0);
        // A folder named "c" is left out because C: is the root itself, so "/data/c/X" stays
        // "C:\c\X".
        if (first.size() == 1 && first.at(0).isLetter() && first.toLower() != u"c") {
            drive = first.toUpper() + u':';
            // Drops the drive folder from the path. For "/data/d" nothing remains, and the result
            // is "D:\".
            rel = rel.section(u'/', 1);
        }
        return drive + u'\\' + QString(rel).replace(u'/', u'\\');
    }
    return QDir::toNativeSeparators(dir);
}

void TableUtilityWindow::fillDrives()
{
    m_drives->clear();
    const QString root = nativeClean(platform::Paths::dataRoot());
    // The root comes first and becomes the current item as soon as it is added, so it stays
    // selected when no drive matches the folder. The one-letter folders below follow the same rule
    // as in programPath().
    m_drives->addItem(QStringLiteral("c:"), root);
    for (const QFileInfo &fi :
         QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString n = fi.fileName();
        if (n.size() == 1 && n.at(0).isLetter() && n.toLower() != u"c")
            m_drives->addItem(n.toLower() + u':', fi.absoluteFilePath());
    }
    const QString dir = nativeClean(m_dir);
    // Searched from the end because the root is a prefix of the other drives' folders as well:
    // "/data/d/Box" fits both "/data" and "/data/d", and the more specific drive has to win.
    for (int i = m_drives->count() - 1; i >= 0; --i) {
        const QString d = m_drives->itemData(i).toString();
        if (dir == d || dir.startsWith(d + u'/')) {
            m_drives->setCurrentIndex(i);
            break;
        }
    }
}

// The one way to change the folder. fillDrives() must run before fillDirectories(), which reads
// the current drive to know where the tree starts, and all three fill methods work from m_dir, so
// it is set first.
void TableUtilityWindow::setDirectory(const QString &nativeDir)
{
    m_dir = nativeClean(nativeDir);
    m_dirLabel->setText(programPath(m_dir));
    fillDrives();
    fillDirectories();
    fillFiles();
}

void TableUtilityWindow::fillDirectories()
{
    m_directories->clear();
    // Collects the folders from m_dir up to the root of the drive, outermost first because each
    // parent is prepended. A folder outside the drive never meets driveRoot; the climb then ends
    // at the top of the file system, where a path is its own parent.
    const QString driveRoot = m_drives->currentData().toString();
    QStringList chain;
    for (QString d = m_dir;; d = QFileInfo(d).absolutePath()) {
        chain.prepend(d);
        if (d == driveRoot || d == QFileInfo(d).absolutePath())
            break;
    }
    int depth = 0;
    for (const QString &d : chain) {
        // Only the first entry is shown as a drive, by the three leading characters of its program
        // path. For "/data/d/Box" the list starts with "D:\" and then has "Box" indented by two
        // spaces.
        const QString title = depth == 0 ? programPath(d).left(3) : QFileInfo(d).fileName();
        auto *item = new QListWidgetItem(QString(depth * 2, u' ') + QStringLiteral("▾ ") + title);
        // The native path travels with the item, since the visible title is only a folder name and
        // is not enough for setDirectory().
        item->setData(Qt::UserRole, d);
        m_directories->addItem(item);
        ++depth;
    }
    // Selects the current folder, the last entry of the chain. This must come before the
    // subfolders are added, or the last row would be one of them.
    m_directories->setCurrentRow(m_directories->count() - 1);
    for (const QFileInfo &fi : QDir(m_dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                         QDir::Name | QDir::IgnoreCase)) {
        if (fi.fileName().startsWith(u'.'))
            continue;
        // depth is now one more than that of the current folder, so all subfolders appear one step
        // below it.
        auto *item =
            new QListWidgetItem(QString(depth * 2, u' ') + QStringLiteral("▸ ") + fi.fileName());
        item->setData(Qt::UserRole, fi.absoluteFilePath());
        m_directories->addItem(item);
    }
}

QString TableUtilityWindow::mask() const
{
    return m_filter->currentData().toString();
}

void TableUtilityWindow::fillFiles()
{
    // Clearing and refilling the list would otherwise emit currentRowChanged and run fileChosen().
    // With the signals blocked, the work table keeps its file until the user picks another.
    const QSignalBlocker block(m_files);
    m_files->clear();
    m_files->addItems(TableTools::directoryFiles(m_dir, mask()));
    m_files->setCurrentRow(-1);
}

bool TableUtilityWindow::selectFile(const QString &fileName)
{
    // MatchFixedString compares whole names ignoring case, so "klient.db" finds "KLIENT.DB".
    // Making the item current then aims the work table at it through fileChosen().
    const auto found = m_files->findItems(fileName, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    m_files->setCurrentItem(found.first());
    return true;
}

void TableUtilityWindow::fileChosen()
{
    // There is no current item when the selection is lost; the work table then stays as it is.
    QListWidgetItem *item = m_files->currentItem();
    if (!item)
        return;
    // The table is closed before its directory and name change, because an open table belongs to
    // the old ones. It is left closed here.
    m_table1->close();
    m_table1->setDatabaseName(m_dir);
    m_table1->setTableName(item->text());
    m_edit1->setText(item->text());
    setStatus(programPath(m_dir) + u'\\' + item->text());
}

void TableUtilityWindow::fileOpened()
{
    // Activating the row that is already current emits no row change, and a directory-wide pass
    // may have moved the work table meanwhile, so it is aimed at the item again before opening.
    fileChosen();
    openWorkTable();
}

bool TableUtilityWindow::requireWorkTable()
{
    // The name is empty until a file has been chosen. A "*.DBF" entry of the list can be chosen
    // too, and is turned away by the second test with its own message.
    if (m_table1->tableName().isEmpty()) {
        ui::showError(this, QStringLiteral("Выберите таблицу в списке файлов"));
        return false;
    }
    if (!TableTools::isStoreTableFile(m_table1->tableName())) {
        ui::showError(this, TableTools::unsupportedFileText(m_table1->tableName()));
        return false;
    }
    return true;
}

// Shows its own error message on every failing path, so callers simply return on false.
bool TableUtilityWindow::openWorkTable()
{
    if (!requireWorkTable())
        return false;
    m_table1->setExclusive(true);
    return report(m_table1->open());
}

void TableUtilityWindow::setStatus(const QString &t)
{
    m_status->setText(t);
}

// Returns whether the operation succeeded after showing any error, which lets handlers write the
// success text as the body of an if.
bool TableUtilityWindow::report(const Status &s)
{
    if (!s)
        ui::showError(this, s.error());
    return s.ok();
}

// ---- structure and indexes ------------------------------------------------------------------

void TableUtilityWindow::listStructure()
{
    // Callers open the work table first, so definition() describes the file chosen last. Fields
    // are numbered from 1 in the lines, while the list index starts at 0.
    m_structure->clear();
    const engine::TableDef &def = m_table1->definition();
    for (int i = 0; i < def.fields.size(); ++i)
        m_structure->addItem(structureLine(i + 1, def.fields[i]));
}

void TableUtilityWindow::listIndexes()
{
    const QList<IndexText> list = indexTexts(m_table1->definition());
    // Going through zero rows deletes the cells of the previous table; setting the new count alone
    // would keep those in the rows that remain. The grid takes ownership of the items added below.
    m_indexGrid->setRowCount(0);
    m_indexGrid->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const IndexText &ix = list[r];
        const QStringList cells{ix.name, ix.fields, ix.expression, ix.options};
        for (int c = 0; c < cells.size(); ++c)
            m_indexGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TableUtilityWindow::showStructure()
{
    if (!openWorkTable())
        return;
    // The list is filled only after a successful opening, so a refused file leaves the previous
    // structure on the page.
    listStructure();
    m_pages->setCurrentIndex(0);
}

void TableUtilityWindow::showIndexes()
{
    if (!openWorkTable())
        return;
    listIndexes();
    m_pages->setCurrentIndex(1);
}

// ---- maintenance ----------------------------------------------------------------------------

void TableUtilityWindow::regenerateIndexes()
{
    if (!requireWorkTable())
        return;
    // The hourglass starts after requireWorkTable(), so the message about a missing or unsupported
    // file appears under the normal cursor.
    WaitCursor wait;
    if (report(TableTools::regenerateIndexes(*m_table1)))
        setStatus(QStringLiteral("Индексы таблицы %1 регенерированы").arg(m_table1->tableName()));
}

void TableUtilityWindow::packTable()
{
    // There is no requireWorkTable() here: pack() does not open the table itself and refuses one
    // that is closed or shared, and report() shows that text. The file has to be opened first, by
    // activating it or by one of the structure buttons.
    WaitCursor wait;
    if (report(TableTools::pack(*m_table1)))
        setStatus(QStringLiteral("Таблица %1 упакована").arg(m_table1->tableName()));
}

void TableUtilityWindow::protectTable()
{
    if (!requireWorkTable())
        return;
    WaitCursor wait;
    // The table need not be open beforehand, because setPasswordReopening() opens it exclusively.
    // An empty field is refused there before the table is closed.
    if (report(TableTools::setPasswordReopening(*m_table1, m_password->text())))
        setStatus(QStringLiteral("Таблице %1 дан пароль").arg(m_table1->tableName()));
}

void TableUtilityWindow::regenerateAllIndexes()
{
    WaitCursor wait;
    const auto progress = [this](const QString &f) {
        setStatus(QStringLiteral("Регенерация индексов: ") + f);
    };
    // On success this text replaces the last progress text; on failure the status keeps the file
    // the pass stopped at. Either way m_table1 stays on the last file handled, not on the one
    // selected in the list.
    if (report(TableTools::regenerateAll(*m_table1, m_dir, mask(), progress)))
        setStatus(QStringLiteral("Индексы всех таблиц каталога регенерированы"));
}

void TableUtilityWindow::packAllTables()
{
    WaitCursor wait;
    const auto progress = [this](const QString &f) { setStatus(QStringLiteral("Упаковка: ") + f); };
    if (report(TableTools::packAll(*m_table1, m_dir, mask(), progress)))
        setStatus(QStringLiteral("Все таблицы каталога упакованы"));
}

void TableUtilityWindow::protectAllTables()
{
    WaitCursor wait;
    const auto progress = [this](const QString &f) { setStatus(QStringLiteral("Пароль: ") + f); };
    // The same password goes to all matching tables; setPasswordAll() refuses an empty one before
    // it touches the first.
    if (report(TableTools::setPasswordAll(*m_table1, m_dir, mask(), m_password->text(), progress)))
        setStatus(QStringLiteral("Всем таблицам каталога дан пароль"));
}

// ---- repository -----------------------------------------------------------------------------

bool TableUtilityWindow::requireRepository()
{
    // The three require methods build on each other: a table needs a database, and a database
    // needs an open repository. A handler calls just the strongest one it needs, and the first
    // unmet condition gives the only message.
    if (m_repo->isOpen())
        return true;
    ui::showError(this, QStringLiteral("Хранилище структур не подключено: выберите его каталог "
                                       "и нажмите \"Подключить БД\""));
    return false;
}

bool TableUtilityWindow::requireDatabase()
{
    if (!requireRepository())
        return false;
    // A key of zero or less is taken to mean that there is no current database; currentTable() is
    // tested in the same way.
    if (m_repo->currentDatabase() > 0)
        return true;
    ui::showError(this, QStringLiteral("Выберите или добавьте БД на закладке \"Имя БД\""));
    return false;
}

bool TableUtilityWindow::requireRepositoryTable()
{
    if (!requireDatabase())
        return false;
    if (m_repo->currentTable() > 0)
        return true;
    ui::showError(this, QStringLiteral("В хранилище нет таблиц выбранной БД"));
    return false;
}

void TableUtilityWindow::showDocument(const reports::Document &document)
{
    if (m_preview)
        m_preview(document);
}

// True for the repository's own tables, which loadAllClick() must not load as if they were user
// data. This holds only while the repository's folder is the current one; a table of the same name
// elsewhere is treated as an ordinary table.
bool TableUtilityWindow::isRepositoryTable(const QString &fileName) const
{
    if (!m_repo->isOpen() || nativeClean(m_repo->directory()) != nativeClean(m_dir))
        return false;
    // completeBaseName() cuts only the last extension, so "A.B.DB" is compared as "A.B".
    const QString base = QFileInfo(fileName).completeBaseName();
    for (const engine::TableDef &d : StructureRepository::definitions()) {
        if (d.name.compare(base, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The work table is opened exclusively, so it must let go of a table that is about to be created
// anew. Directory and name both have to match, the name ignoring case; otherwise the work table is
// left alone.
void TableUtilityWindow::closeWorkTableIf(const QString &directory, const QString &tableName)
{
    if (nativeClean(m_table1->databaseName()) == nativeClean(directory) &&
        m_table1->storedName().compare(tableName, Qt::CaseInsensitive) == 0)
        m_table1->close();
}

void TableUtilityWindow::connectDbClick()
{
    // The folder shown in the left panel is the one connected, so the user goes to it before
    // pressing the button.
    if (report(m_repo->open(m_dir)))
        m_repoDirLabel->setText(programPath(m_dir));
    else
        m_repoDirLabel->setText(QStringLiteral("не подключено"));
}

void TableUtilityWindow::createDbClick()
{
    if (!ui::confirm(this, text(CreateQuestion)))
        return;
    // The repository lets go of its tables before they are created, and the work table is closed
    // if it stands on one of them. Both follow the confirmation, so a refusal changes nothing.
    m_repo->close();
    for (const engine::TableDef &d : StructureRepository::definitions())
        closeWorkTableIf(m_dir, d.name);
    WaitCursor wait;
    if (!report(StructureRepository::create(m_dir)))
        return;
    fillFiles();
    // Connects the repository just created in the current folder; the label is updated there too.
    connectDbClick();
}

bool TableUtilityWindow::loadWorkTableStructure()
{
    // Opens the work table, refreshes both structure pages from it and stores its definition under
    // the current database. The callers have checked that a database is selected.
    if (!openWorkTable())
        return false;
    listStructure();
    listIndexes();
    auto kod = m_repo->loadStructure(m_repo->currentDatabase(), m_table1->tableName(),
                                     m_table1->definition(), QStringLiteral("ttParadox"));
    if (!kod) {
        ui::showError(this, kod.error());
        return false;
    }
    // Moves the repository's table list to the stored entry, so that the label and the buttons
    // working on the current table refer to what was just loaded. The dereferenced value is the
    // key; the test above looks for an error, not for zero.
    m_repo->tableView()->locate(QStringLiteral("Kod"), *kod);
    return true;
}

void TableUtilityWindow::loadClick()
{
    if (!requireDatabase() || !requireWorkTable())
        return;
    WaitCursor wait;
    if (loadWorkTableStructure())
        setStatus(QStringLiteral("Структура таблицы %1 загружена в хранилище")
                      .arg(m_table1->tableName()));
}

void TableUtilityWindow::loadAllClick()
{
    if (!requireDatabase())
        return;
    WaitCursor wait;
    int loaded = 0;
    for (const QString &file : TableTools::directoryFiles(m_dir, mask())) {
        // The catalogue and the repository's own tables are left out, and they do not count as
        // loaded either.
        if (file.toUpper() == QLatin1String(TableTools::CatalogueFile) || isRepositoryTable(file))
            continue;
        m_table1->close();
        m_table1->setDatabaseName(m_dir);
        m_table1->setTableName(file);
        // The error has been shown already. Structures stored before it remain in the repository,
        // but no count is reported.
        if (!loadWorkTableStructure())
            return;
        ++loaded;
    }
    setStatus(QStringLiteral("Загружено структур таблиц: %1").arg(loaded));
}

void TableUtilityWindow::createClick()
{
    if (!requireRepositoryTable())
        return;
    const qint64 kod = m_repo->currentTable();
    // The stored definition is read first because its name is needed both for the question and for
    // releasing the work table.
    auto def = m_repo->storedDefinition(kod);
    if (!def) {
        ui::showError(this, def.error());
        return;
    }
    // The question is asked only when a table would be replaced; a new one is created without
    // asking.
    if (m_repo->targetExists(kod, m_dir) &&
        !ui::confirm(this, QStringLiteral("Таблица %1 уже есть в каталоге %2. Заменить ее пустой "
                                          "таблицей? Все данные таблицы будут потеряны!")
                               .arg(def->name, programPath(m_dir))))
        return;
    closeWorkTableIf(m_dir, def->name);
    WaitCursor wait;
    auto created = m_repo->createTable(kod, m_dir);
    if (!created) {
        ui::showError(this, created.error());
        return;
    }
    // Reads the folder again so that the new table appears in the file list.
    fillFiles();
    setStatus(QStringLiteral("Таблица %1 создана").arg(*created));
}

void TableUtilityWindow::createAllClick()
{
    if (!requireRepositoryTable())
        return;
    // Asked once for the whole run; existing tables are not confirmed one by one as in
    // createClick().
    if (!ui::confirm(this, text(CreateQuestion)))
        return;
    WaitCursor wait;
    const qint64 from = m_repo->currentTable();
    bool started = false;
    int created = 0;
    for (const QVariantMap &t : m_repo->tables(m_repo->currentDatabase())) {
        const qint64 kod = t.value(QStringLiteral("Kod")).toLongLong();
        // Creation begins at the current table and runs to the end of the list. With keys 3, 5 and
        // 8 and the current table 5, tables 5 and 8 are created and 3 is passed over.
        started = started || kod == from;
        if (!started)
            continue;
        // A definition that cannot be read only skips the closing; createTable() still runs, and
        // its result decides whether the loop goes on.
        if (auto def = m_repo->storedDefinition(kod); def)
            closeWorkTableIf(m_dir, def->name);
        auto r = m_repo->createTable(kod, m_dir);
        if (!r) {
            ui::showError(this, r.error());
            // Leaves the loop rather than the method, so the tables created before the failure
            // still show in the file list and in the count.
            break;
        }
        ++created;
    }
    fillFiles();
    setStatus(QStringLiteral("Создано таблиц: %1").arg(created));
}

void TableUtilityWindow::delClick()
{
    if (!requireRepositoryTable())
        return;
    if (!ui::confirm(this, QStringLiteral("Удалить таблицу, структуру и индексы?"),
                     QStringLiteral("Подтверждение")))
        return;
    // The result is not used further: a failure is shown, while success leaves the status line
    // unchanged.
    report(m_repo->removeTable(m_repo->currentTable()));
}

void TableUtilityWindow::delAllClick()
{
    // A selected database is enough here; unlike delClick(), no current table is required.
    if (!requireDatabase())
        return;
    if (!ui::confirm(this, QStringLiteral("Удалить БД(таблицы, структуры и индексы)?"),
                     QStringLiteral("Подтверждение")))
        return;
    report(m_repo->removeDatabaseTables(m_repo->currentDatabase()));
}

void TableUtilityWindow::printDbClick()
{
    if (requireDatabase())
        showDocument(printTables(*m_repo, m_repo->currentDatabase()));
}

void TableUtilityWindow::printTablesClick()
{
    // The database page and the tables page print the same document, the tables of the current
    // database.
    printDbClick();
}

void TableUtilityWindow::printStructureClick()
{
    if (requireRepositoryTable())
        showDocument(printStructure(*m_repo, m_repo->currentTable()));
}

void TableUtilityWindow::printIndexesClick()
{
    if (requireRepositoryTable())
        showDocument(printIndexes(*m_repo, m_repo->currentTable()));
}

void TableUtilityWindow::structureIndexesClick()
{
    // The printout takes a list of keys, so one table is passed as a list of one.
    if (requireRepositoryTable())
        showDocument(printStructureAndIndexes(*m_repo, {m_repo->currentTable()}));
}

void TableUtilityWindow::structureIndexesAllClick()
{
    if (!requireRepositoryTable())
        return;
    // Takes the tables of the current database in the order tables() returns them, from the first
    // one on, whichever is current; createAllClick() starts at the current table instead.
    QList<qint64> kods;
    for (const QVariantMap &t : m_repo->tables(m_repo->currentDatabase()))
        kods.append(t.value(QStringLiteral("Kod")).toLongLong());
    showDocument(printStructureAndIndexes(*m_repo, kods));
}

} // namespace kestrel::dbutil
