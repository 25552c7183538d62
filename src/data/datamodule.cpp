/*
 * Builds the program's views as closed tables with a data source each, points the database names
 * at directories, brings the stores up to date, and opens, relinks and closes the views. The
 * constructor creates the views and lets the helper objects install their fields and handlers.
 * After that connectDatabases() has to succeed before openAll() is called; reopenAll() runs the
 * whole cycle for another pair of directories. Tables and sources are kept by component name, and
 * the declaration order is remembered so that closing can run backwards. A view that fails to open
 * is reported and journalled while the others go on.
 */
#include "datamodule.h"

#include "fieldformats.h"

#include "calcfields.h"
#include "datamodulemessages.h"
#include "deleterules.h"
#include "documentjournal.h"
#include "lookupfields.h"
#include "newsellernumbering.h"
#include "options.h"
#include "refreshchains.h"
#include "rowdefaults.h"
#include "rowstates.h"
#include "schemaupgrades.h"
#include "viewfilters.h"

#include "data/names.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/settingsstore.h"

#include <QDateTime>

namespace kestrel::data {

namespace {

// openAll() leaves this view closed, so code that needs it has to open it itself.
const QString kTempChartTable = QStringLiteral("graf");

QStringList databaseParams(const QString &dir)
{
    return {QStringLiteral("PATH=") + dir.trimmed(), QStringLiteral("ENABLE BCD=TRUE"),
            QStringLiteral("DEFAULT DRIVER=PARADOX")};
}

} // namespace

// The helpers are constructed before any view exists, so their constructors can do no more than
// keep the reference. Whatever touches a table belongs in install(), which runs after
// createViews().
DataModule::DataModule(QObject *parent)
    : QObject(parent)
    , m_lookups(std::make_unique<LookupFields>(*this))
    , m_calcFields(std::make_unique<CalcFields>(*this))
    , m_defaults(std::make_unique<RowDefaults>(*this))
    , m_refreshes(std::make_unique<RefreshChains>(*this))
    , m_sellerNumbering(std::make_unique<NewSellerNumbering>(*this))
    , m_deleteRules(std::make_unique<DeleteRules>(*this))
    , m_journal(std::make_unique<DocumentJournal>(*this))
    , m_filters(std::make_unique<ViewFilters>(*this))
    , m_rowStates(std::make_unique<RowStates>(*this))
{
    setObjectName(QStringLiteral("DM_DB"));
    createViews();
    // Needs createViews() to have run; before it table() would give a null pointer.
    m_session = WorkSession(table(names::view::User));
    // Calculated and lookup fields must exist before a view opens.
    m_lookups->install();
    m_calcFields->install();
    m_defaults->install();
    // The seller's link goes before the refreshes of its posts, the texts of the delete rules
    // after those of their deletes.
    m_refreshes->install();
    m_sellerNumbering->install();
    m_deleteRules->install();
    m_journal->install();
    m_filters->install();
    m_rowStates->install();
}

DataModule::~DataModule()
{
    // Closing in the destructor's body happens while the helpers and their handlers still exist.
    // The members are destroyed after it, and the tables, being children of this object, last of
    // all.
    closeAll();
}

QString DataModule::fileNameOf(const ViewDef &view)
{
    return view.table + QStringLiteral(".DB");
}

void DataModule::createViews()
{
    const QList<ViewDef> &views = dataModuleViews();
    for (const ViewDef &v : views) {
        auto *t = new engine::Table(this);
        t->setObjectName(v.component);
        t->setDatabaseName(dbName(v.db));
        t->setTableName(fileNameOf(v));
        // A view that was never open only records its order; open() checks it.
        if (!v.indexName.isEmpty())
            (void)t->setIndexName(v.indexName);
        else if (!v.indexFields.isEmpty())
            (void)t->setIndexFieldNames(v.indexFields);
        // Formats are chosen by the stored table, not by the component, so several views of one
        // table look alike.
        applyDisplayFormats(*t, v.table);
        auto *ds = new engine::DataSource(t, this);
        ds->setObjectName(QStringLiteral("DS") + v.component);
        // Both maps use the component name as key, although the source object itself is named with
        // the "DS" prefix.
        m_tables.insert(v.component, t);
        m_sources.insert(v.component, ds);
        m_order.append(v.component);
    }
    // Links go in once every source exists: a view may follow a master declared after it.
    for (const ViewDef &v : views) {
        if (v.masterSource.isEmpty())
            continue;
        engine::Table *t = m_tables.value(v.component);
        // `masterSource` of a definition is a component name, hence the direct lookup. The fields
        // are set first, so that a source is not attached while the link has no fields.
        t->setMasterFields(v.masterFields);
        t->setMasterSource(m_sources.value(v.masterSource));
    }
}

Status DataModule::connectDatabases(const QString &workingDir, const QString &referenceDir,
                                    OpenProgress *progress)
{
    engine::Session &session = engine::Session::instance();
    m_workingDir = workingDir;
    m_referenceDir = referenceDir;
    // The names may still point at the directories of an earlier call, so each is removed before
    // it is defined again. Views should be closed by then, as reopenAll() does.
    session.removeAlias(QStringLiteral("Vespera"));
    session.defineAlias(QStringLiteral("Vespera"), databaseParams(workingDir));
    session.removeAlias(QStringLiteral("Vado"));
    session.defineAlias(QStringLiteral("Vado"), databaseParams(referenceDir));
    session.closeUnused();
    for (const QString &db : {QStringLiteral("Vespera"), QStringLiteral("Vado")}) {
        // Both connections are tried before any upgrade starts, so an unreachable directory is
        // reported while the stores are still untouched by this call.
        auto c = session.connection(db);
        if (!c)
            return Status::failure(c.error());
    }
    return upgradeStores(progress);
}

// Stops at the first store that fails and returns its error; stores handled before it in the list
// keep their upgrades.
Status DataModule::upgradeStores(OpenProgress *progress)
{
    engine::Session &session = engine::Session::instance();
    for (const Db db : {Db::Vespera, Db::Vado, Db::BuhBRD, Db::Account}) {
        const QString name = dbName(db);
        // BuhBRD and Account are reached only once an installation has named them.
        if (!session.isAliasDefined(name))
            continue;
        auto c = session.connection(name);
        if (!c)
            return Status::failure(c.error());
        // `progress` may be null, in which case the upgrade runs without showing its steps.
        const auto say = [progress](const QString &what) {
            if (progress)
                progress->setLabel(what);
        };
        if (Status s = upgradeStore(**c, db, say); !s)
            return s;
    }
    return {};
}

// Returns nothing: failures go to `progress`, if there is one, and to the journal, and the loop
// continues with the next view.
void DataModule::openAll(OpenProgress *progress, int catalogueKod)
{
    m_session.setCatalogueKod(catalogueKod);
    for (const ViewDef &v : dataModuleViews()) {
        if (v.component == kTempChartTable)
            continue;
        engine::Table *t = m_tables.value(v.component);
        if (progress) {
            progress->setLabel(QStringLiteral("Открывается таблица ") + v.component +
                               QStringLiteral(" из БД ") + t->databaseName());
            // Advances before the attempt, so the indicator counts failed views as well as opened
            // ones.
            progress->advance();
        }
        if (Status s = t->open(); !s) {
            const QString text = QStringLiteral("Ошибка открытия таблицы ") + v.component +
                                 QStringLiteral(" из файла ") + t->tableName();
            if (progress)
                progress->error(text);
            journalOpenFailure(text);
        }
    }
    // Comes after the loop because the certificate views are attached to masters that should be
    // open by now.
    linkCertificates(catalogueKod);
}

Status DataModule::reopenAll(const QString &workingDir, const QString &referenceDir,
                             OpenProgress *progress, int catalogueKod)
{
    // The views let go of their connections before the names are pointed at other directories.
    closeAll();
    Status s = connectDatabases(workingDir, referenceDir);
    // A store this program may not use (written by a newer one) stays closed.
    if (!s)
        return s;
    // The returned status covers connecting and upgrading alone; a view that could not be opened
    // does not turn it into a failure.
    openAll(progress, catalogueKod);
    return s;
}

void DataModule::closeAll()
{
    // Details first, so that closing a master does not make them re-read.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        if (engine::Table *t = m_tables.value(*it))
            t->close();
    }
    // Only now are the connections of the views above free to be dropped.
    engine::Session::instance().closeUnused();
}

void DataModule::journalOpenFailure(const QString &text)
{
    // The entry reads: text{date and time}[user]<working directory>. The result is not checked, so
    // a failed journal entry does not interrupt the opening of views.
    journalSingle(
        text + u'{' + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
        QStringLiteral("}[") + m_session.userName() + QStringLiteral("]<") + m_workingDir + u'>');
}

bool DataModule::certificatesByLot(int catalogueKod)
{
    return Options(catalogueKod).checkedIfStored(QStringLiteral("CheckBoxSertif"));
}

// Ties both certificate views either to a lot or to a product, as the option of this catalogue
// says. They always switch together.
void DataModule::linkCertificates(int catalogueKod)
{
    const bool byLot = certificatesByLot(catalogueKod);
    struct Link
    {
        QString view, indexFields, masterFields, masterSource;
    };
    // The last column holds data source names with the "DS" prefix, resolved by source(). By lot,
    // `Sertif_Rashod` matches its Kod_Prihod with Kod of the lot view; otherwise its Kod_Tovar
    // follows Kod_Tovar1 of the invoice line.
    const Link links[] = {
        byLot ? Link{names::view::Sertif_Detail, "Kod_Prihod", "Kod", "DSTableDetail"}
              : Link{names::view::Sertif_Detail, "Kod_Tovar", "Kod_Tovar", "DSDetail"},
        byLot ? Link{names::view::Sertif_Rashod, "Kod_Prihod", "Kod", "DSTableDetailR"}
              : Link{names::view::Sertif_Rashod, "Kod_Tovar", "Kod_Tovar1", "DSRashod"},
    };
    for (const Link &l : links) {
        engine::Table *t = m_tables.value(l.view);
        if (!t)
            continue;
        t->close();
        // The old master is detached before the fields change, so the new field names are not
        // looked up in the old master.
        t->setMasterSource(nullptr);
        t->setMasterFields(l.masterFields);
        t->setMasterSource(source(l.masterSource));
        // The order goes in once the view is open again: the engine takes the field order of
        // a closed view that was open before as its primary key on the next open.
        Status s = t->open();
        if (s)
            s = t->setIndexFieldNames(l.indexFields);
        // A failed opening and a failed ordering are reported with the same text, and the second
        // view is still handled.
        if (!s)
            journalOpenFailure(QStringLiteral("Ошибка открытия таблицы ") + l.view +
                               QStringLiteral(" из файла ") + t->tableName());
    }
}

// Gives null for an unknown name, and callers here test for it. The component name has to match in
// letter case too.
engine::Table *DataModule::table(const QString &component) const
{
    return m_tables.value(component);
}

// Takes the data source's name, such as "DSRashod", while sourceOf() takes the bare component
// name.
engine::DataSource *DataModule::source(const QString &dataSourceName) const
{
    return m_sources.value(viewOfDataSource(dataSourceName));
}

engine::DataSource *DataModule::sourceOf(const QString &component) const
{
    return m_sources.value(component);
}

void DataModule::tell(const QString &text)
{
    // With no receiver set, the text is dropped silently.
    if (m_messages)
        m_messages->message(text);
}

QStringList DataModule::ruledDeleteViews()
{
    return DeleteRules::ruledViews();
}

void DataModule::setDeleteRule(const QString &view, DeleteRule rule)
{
    m_deleteRules->set(view, std::move(rule));
}

void DataModule::setPostWarning(const QString &view, std::function<void(engine::Table &)> warning)
{
    m_refreshes->setPostWarning(view, std::move(warning));
}

QStringList DataModule::warnedPostViews()
{
    return RefreshChains::warnedPostViews();
}

FilterState &DataModule::filterState()
{
    // The caller edits the state in place; nothing is filtered by this call, that is left to
    // applyFilter().
    return m_filters->state();
}

Status DataModule::applyFilter(const QString &view)
{
    return m_filters->apply(view);
}

Result<QList<QVariantMap>> DataModule::praisRows()
{
    return m_filters->praisRows();
}

void DataModule::setJournalTag(const QString &view, int tag)
{
    m_journal->setTag(view, tag);
}

int DataModule::journalTag(const QString &view) const
{
    return m_journal->tag(view);
}

bool DataModule::journalEnabled() const
{
    return m_journal->enabled();
}

bool DataModule::journalSingle(const QString &infoOld)
{
    return m_journal->single(infoOld);
}

RowState *DataModule::rowState(const QString &dataSource) const
{
    return m_rowStates->of(dataSource);
}

} // namespace kestrel::data
